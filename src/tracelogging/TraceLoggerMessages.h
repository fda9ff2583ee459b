/*
 * Defines the records and messages exchanged with the trace-logger service. Each type names its
 * JSON fields in a Members() table of names and member pointers, and a field missing there does
 * not travel. Routed messages store entries, register a trace point or ask for a snapshot, and the
 * snapshot broadcast brings the settings back. The overloads of FieldToJson and ReadField connect
 * the enum and the lists to their own functions.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "messagelibrary/JsonMessage.h"
#include "messagelibrary/names/TraceLoggerNames.h"

namespace Quorvale::Corvane::CorvaneMessageLibrary::TraceLoggerMessages {

// The service that the routed messages below are addressed to.
inline constexpr std::string_view kTraceLoggerService = "TraceLogger";

// TraceLogEntryTypeToString depends on this order.
enum class TraceLogEntryType : std::int32_t { LOG, ERROR, INFO };

std::string TraceLogEntryTypeToString(const Optional<TraceLogEntryType>& type);
std::string TraceLogEntryTypeToJson(const Optional<TraceLogEntryType>& type);

// One line of the log. ProcessLogger fills it by position in a braced list, so reordering the
// fields would put values in the wrong ones.
struct TraceLogEntry {
  using Self = TraceLogEntry;
  // The flag `valid` is left out on purpose, since it decides whether the record is written at all
  // and is no field of its own.
  static constexpr auto Members() {
    return std::tuple(Member("moduleName", &Self::moduleName), Member("timestamp", &Self::timestamp),
                      Member("tracePointName", &Self::tracePointName), Member("text", &Self::text),
                      Member("type", &Self::type));
  }

  std::string ToJson() const;

  /// The full name of the logger that wrote it.
  OptionalString moduleName;
  // In UTC, set as the entry enters the buffer and not when it is published.
  DateTime timestamp;
  // Left at its default for entries that belong to no trace point.
  OptionalString tracePointName;
  OptionalString text;
  Optional<TraceLogEntryType> type;
  /// A record that is not valid is null in JSON.
  bool valid = false;
};

/// The state that the trace-logger service wants for one trace point.
struct TracePointSetting {
  using Self = TracePointSetting;
  static constexpr auto Members() {
    return std::tuple(Member("name", &Self::name), Member("enabled", &Self::enabled),
                      Member("exceptions", &Self::exceptions), Member("times", &Self::times));
  }

  std::string ToJson() const;
  /// A field reader like those of FieldReaders.h.
  bool FromJson(const JsonValue& value, std::string_view key);
  // Clears `valid` as well, so the record counts as null until it is filled and marked again.
  void Reset() { *this = {}; }

  OptionalString name;
  // Holds for the processes that are not listed below.
  bool enabled = false;
  /// The processes for which the opposite of `enabled` holds.
  Optional<StringList> exceptions;
  /// Carried along, never interpreted.
  OptionalString times;
  /// A record that is not valid is null in JSON.
  bool valid = false;
};

using TraceLogEntries = std::vector<TraceLogEntry>;
using TracePointSettings = std::vector<TracePointSetting>;

std::string TraceLogEntriesToJson(const Optional<TraceLogEntries>& entries);
std::string TracePointSettingsToJson(const Optional<TracePointSettings>& settings);
// Reads the list item by item through TracePointSetting::FromJson.
bool ParseTracePointSettings(Optional<TracePointSettings>& settings, const JsonValue& value, std::string_view key);

// These overloads stand in the namespace of the record types, where argument-dependent lookup can
// find them even from templates defined earlier.
inline std::string FieldToJson(const Optional<TraceLogEntryType>& field) { return TraceLogEntryTypeToJson(field); }
inline std::string FieldToJson(const Optional<TraceLogEntries>& field) { return TraceLogEntriesToJson(field); }
inline std::string FieldToJson(const Optional<TracePointSettings>& field) { return TracePointSettingsToJson(field); }
inline bool ReadField(Optional<TracePointSettings>& field, const JsonValue& value, std::string_view key) {
  return ParseTracePointSettings(field, value, key);
}

// Carries one batch of entries. ProcessLogger moves them out again after publishing, to reuse the
// buffer or to queue the batch once more, so publishing must leave them in place.
struct TraceLoggerStoreEntriesRoutedMessage : JsonMessage<TraceLoggerStoreEntriesRoutedMessage, Bus::RoutedMessage> {
  using Self = TraceLoggerStoreEntriesRoutedMessage;
  static constexpr auto kName = MessageNames::TraceLoggerStoreEntriesRoutedMessage;
  static constexpr auto Members() { return std::tuple(Member("entries", &Self::entries)); }

  // Taken by value and moved on, so a caller that moves its buffer in avoids copying up to 500
  // entries.
  explicit TraceLoggerStoreEntriesRoutedMessage(Optional<TraceLogEntries> entries)
      : JsonMessage(kTraceLoggerService), entries(std::move(entries)) {}

  Optional<TraceLogEntries> entries;
};

// Announces one trace point, so that the service learns of its name.
struct TraceLoggerRegisterTracePointRoutedMessage
    : JsonMessage<TraceLoggerRegisterTracePointRoutedMessage, Bus::RoutedMessage> {
  using Self = TraceLoggerRegisterTracePointRoutedMessage;
  static constexpr auto kName = MessageNames::TraceLoggerRegisterTracePointRoutedMessage;
  static constexpr auto Members() { return std::tuple(Member("tracePointName", &Self::tracePointName)); }

  explicit TraceLoggerRegisterTracePointRoutedMessage(OptionalString tracePointName)
      : JsonMessage(kTraceLoggerService), tracePointName(std::move(tracePointName)) {}

  // The full name, with the logger's name in front, as in "Parent.Logger.Point".
  OptionalString tracePointName;
};

/// Asks the service for a snapshot.
struct TraceLoggerBroadcastTracePointsRoutedMessage
    : JsonMessage<TraceLoggerBroadcastTracePointsRoutedMessage, Bus::RoutedMessage> {
  static constexpr auto kName = MessageNames::TraceLoggerBroadcastTracePointsRoutedMessage;
  // Empty, as the request has no fields of its own.
  static constexpr auto Members() { return std::tuple(); }

  TraceLoggerBroadcastTracePointsRoutedMessage() : JsonMessage(kTraceLoggerService) {}
};

// The one message here that is received. It is built from the header and body that came in, and
// therefore names no service.
struct TraceLoggerSnapshotBroadcast : JsonMessage<TraceLoggerSnapshotBroadcast, Bus::BroadcastMessage> {
  using Self = TraceLoggerSnapshotBroadcast;
  static constexpr auto kName = MessageNames::TraceLoggerSnapshotBroadcast;
  static constexpr auto Members() { return std::tuple(Member("settings", &Self::settings)); }

  TraceLoggerSnapshotBroadcast(const Bus::MessageHeader& header, const Bus::MessageBody& body);

  // The wanted states, which ProcessLogger::ApplySettings takes over one by one.
  Optional<TracePointSettings> settings;
};

}  // namespace Quorvale::Corvane::CorvaneMessageLibrary::TraceLoggerMessages
