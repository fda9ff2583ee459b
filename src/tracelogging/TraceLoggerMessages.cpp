/*
 * Writes entries and settings as JSON and reads settings back, by handing the records' member
 * tables and functions to shared templates. Entries are only written here.
 */
#include "tracelogging/TraceLoggerMessages.h"

#include <functional>

#include "messagelibrary/EnumNames.h"

namespace Quorvale::Corvane::CorvaneMessageLibrary::TraceLoggerMessages {

std::string TraceLogEntryTypeToString(const Optional<TraceLogEntryType>& type) {
  // The names stand in the order of the enumerators, LOG, ERROR, INFO. A new enumerator needs its
  // name at the same position.
  return EnumToString(type, TraceLogEntryType::LOG, {"LOG", "ERROR", "INFO"});
}

std::string TraceLogEntryTypeToJson(const Optional<TraceLogEntryType>& type) {
  return EnumToJson(type, TraceLogEntryTypeToString(type));
}

std::string TraceLogEntry::ToJson() const { return valid ? MembersToJson(*this) : "null"; }

std::string TracePointSetting::ToJson() const { return valid ? MembersToJson(*this) : "null"; }

bool TracePointSetting::FromJson(const JsonValue& value, std::string_view key) {
  return ReadNullable(*this, value, key, [](const JsonValue& member) {
    std::optional<TracePointSetting> setting = ReadRecord<TracePointSetting>(member);
    // The flag is not in the member table, so reading the fields does not set it. Without this
    // line a setting that was read would be written back as null.
    if (setting) setting->valid = true;
    return setting;
  });
}

std::string TraceLogEntriesToJson(const Optional<TraceLogEntries>& entries) {
  return ItemsToJson(entries, '[', ']', std::mem_fn(&TraceLogEntry::ToJson));
}

std::string TracePointSettingsToJson(const Optional<TracePointSettings>& settings) {
  return ItemsToJson(settings, '[', ']', std::mem_fn(&TracePointSetting::ToJson));
}

bool ParseTracePointSettings(Optional<TracePointSettings>& settings, const JsonValue& value, std::string_view key) {
  return ReadList(settings, value, key, std::mem_fn(&TracePointSetting::FromJson));
}

TraceLoggerSnapshotBroadcast::TraceLoggerSnapshotBroadcast(const Bus::MessageHeader& header,
                                                           const Bus::MessageBody& body)
    : JsonMessage(header) {
  // Called here and not in the base constructor, because `settings` does not exist until the base
  // is complete.
  Parse(body);
}

}  // namespace Quorvale::Corvane::CorvaneMessageLibrary::TraceLoggerMessages
