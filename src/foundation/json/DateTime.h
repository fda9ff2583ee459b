#pragma once

#include <boost/date_time/posix_time/ptime.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace Quorvale {

/// A UTC time with microseconds. A fresh one is not-a-date-time.
using DateTime = boost::posix_time::ptime;

DateTime DateTimeFromUnixTime(std::chrono::microseconds sinceEpoch);

DateTime UtcNow();
DateTime UtcNowInWholeSeconds();

/// "2019-11-28T10:05:03.250000Z", without the fraction when it is zero. No date and minus infinity are written
/// "0001-01-01T00:00:00" and plus infinity "9999-12-31T23:59:59.9999999".
std::string DateTimeToString(const DateTime& time);

/// "2019-11-28T10:05:03" of an ordinary time.
std::string DateTimeToZonelessString(const DateTime& time);

/// Reads ISO 8601 with or without separators. Nothing when the text is not a time.
std::optional<DateTime> DateTimeFromString(std::string text);

}  // namespace Quorvale
