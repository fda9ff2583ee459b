/*
 * Converts between Boost times, Unix time and ISO 8601 text. Boost's special values have no
 * calendar fields, so DateTimeToString replaces them with fixed texts before it formats anything.
 */
#include "foundation/json/DateTime.h"

#include <boost/date_time/posix_time/time_parsers.hpp>

namespace Quorvale {
namespace {

constexpr const char* kNoDate = "0001-01-01T00:00:00";
constexpr const char* kNoDateWithZone = "0001-01-01T00:00:00Z";
constexpr const char* kEndOfTime = "9999-12-31T23:59:59.9999999";

// Boost's own formatter goes through streams, which would follow the host's locale.
std::string Padded(std::int64_t number, std::size_t width) {
  const std::string digits = std::to_string(number);
  // The min keeps the subtraction from wrapping: 7 at width 2 gives "07", while 12345 at width 4
  // stays whole.
  return std::string(width - std::min(width, digits.size()), '0') + digits;
}

std::chrono::microseconds UnixTime() {
  return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
}

}  // namespace

DateTime DateTimeFromUnixTime(std::chrono::microseconds sinceEpoch) {
  return DateTime(boost::gregorian::date(1970, 1, 1)) + boost::posix_time::microseconds(sinceEpoch.count());
}

DateTime UtcNow() { return DateTimeFromUnixTime(UnixTime()); }

DateTime UtcNowInWholeSeconds() { return DateTimeFromUnixTime(std::chrono::floor<std::chrono::seconds>(UnixTime())); }

std::string DateTimeToZonelessString(const DateTime& time) {
  const auto date = time.date().year_month_day();
  const auto clock = time.time_of_day();
  return Padded(date.year, 4) + '-' + Padded(date.month, 2) + '-' + Padded(date.day, 2) + 'T' +
         Padded(clock.hours(), 2) + ':' + Padded(clock.minutes(), 2) + ':' + Padded(clock.seconds(), 2);
}

std::string DateTimeToString(const DateTime& time) {
  // Must come before the next test, because plus infinity is special as well.
  if (time.is_pos_infinity()) return kEndOfTime;
  if (time.is_special()) return kNoDate;
  const std::int64_t microseconds = time.time_of_day().fractional_seconds();
  // The fraction is padded to six digits, so 50 microseconds give ".000050".
  return DateTimeToZonelessString(time) + (microseconds == 0 ? "" : '.' + Padded(microseconds, 6)) + 'Z';
}

std::optional<DateTime> DateTimeFromString(std::string text) {
  if (text == kNoDate || text == kNoDateWithZone) return DateTime();
  // Without its separators "2019-11-28T10:05:03Z" becomes "20191128T100503", the form that
  // from_iso_string reads.
  std::erase_if(text, [](char byte) { return byte == ':' || byte == '-' || byte == 'Z'; });
  try {
    return boost::posix_time::from_iso_string(text);
  } catch (const std::exception&) {
    // Boost reports unreadable text by throwing, which ends here as an empty result.
    return std::nullopt;
  }
}

}  // namespace Quorvale
