// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/iso_time.h"

#include <cmath>

#include "ephemeris/leap_seconds.h"
#include "live/shown_number.h"

namespace moontrack {
namespace {

// A fixed number of decimal digits at the front of `s`, consumed.
std::optional<int> digits(std::string_view& s, std::size_t n) {
  // `s` is shortened only once all `n` characters have proved to be digits, so a refusal leaves it
  // untouched. The callers ask for 2 or 4 digits, which cannot overflow an int.
  if (s.size() < n) return std::nullopt;
  int v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  s.remove_prefix(n);
  return v;
}

// Consumes nothing on a mismatch, which lets the parser try one separator after another and treat
// some as optional.
bool take(std::string_view& s, char ch) {
  if (s.empty() || s.front() != ch) return false;
  s.remove_prefix(1);
  return true;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, as it indexes the table; the parser tests the month before it calls this.
int month_days(int y, int m) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

struct Civil {
  int year, month, day, hour, minute, second;
};

// Division truncates toward zero, so an instant before 1970 needs the correction below: -1 gives
// day 0 and remainder -1, which become day -1 and 86399, or 1969-12-31 23:59:59.
Civil civil_from_seconds(long long t) {
  long long days = t / 86400;
  long long rem = t % 86400;
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  // Inverse of days_from_civil (proleptic Gregorian, eras of 400 years).
  days += 719468;
  // An era is 400 years or 146097 days, counted from 1 March so that a leap day falls at the end
  // of its year. The subtraction for negative days makes the division round down.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // `mp` counts months from March as 0, and (153 * mp + 2) / 5 is the days before month `mp`: 0,
  // 31, 61, 92 and so on. For 1970-01-01 `doy` is 306, which gives `mp` 10 and day 1.
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close a year that began in March, so they belong to the next calendar
  // year.
  const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d),
          static_cast<int>(rem / 3600), static_cast<int>(rem % 3600 / 60),
          static_cast<int>(rem % 60)};
}

// Halves round up, before 1970 too, and the result is still in seconds: 90 s to the minute gives
// 120.
long long rounded(double unix_seconds, bool minutes_only) {
  const double unit = minutes_only ? 60.0 : 1.0;
  return static_cast<long long>(std::floor(unix_seconds / unit + 0.5)) *
         static_cast<long long>(unit);
}

}  // namespace

// Does not check its arguments; the month and day must already be valid. For 1970-01-01, `y` is
// 1969, `era` 4, `yoe` 369 and `doy` 306, so `doe` is 135080 and the sum is 584388 + 135080 -
// 719468 = 0.
long long days_from_civil(int year, int month, int day) {
  const long long y = year - (month <= 2 ? 1 : 0);
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long mp = month > 2 ? month - 3 : month + 9;
  const long long doy = (153 * mp + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::optional<double> parse_iso_time(std::string_view s, bool* in_leap_second) {
  // Cleared first, so it is false after a refusal as well.
  if (in_leap_second != nullptr) *in_leap_second = false;
  const auto year = digits(s, 4);
  if (!year || !take(s, '-')) return std::nullopt;
  const auto month = digits(s, 2);
  if (!month || !take(s, '-')) return std::nullopt;
  const auto day = digits(s, 2);
  if (!day) return std::nullopt;
  // The month's range is tested before month_days is called, which would otherwise read outside
  // its table.
  if (*year < first_year || *year > last_year || *month < 1 || *month > 12 || *day < 1 ||
      *day > month_days(*year, *month)) {
    return std::nullopt;
  }
  int hour = 0, minute = 0;
  double second = 0.0;
  // A date without a clock time stands for 00:00, and a zone may still follow it.
  if (take(s, 'T') || take(s, ' ')) {
    const auto h = digits(s, 2);
    if (!h || !take(s, ':')) return std::nullopt;
    const auto m = digits(s, 2);
    if (!m) return std::nullopt;
    hour = *h;
    minute = *m;
    if (take(s, ':')) {
      const auto sec = digits(s, 2);
      if (!sec) return std::nullopt;
      second = *sec;
      if (take(s, '.') || take(s, ',')) {
        double scale = 0.1;
        std::size_t n = 0;
        // Stops after nine digits; a tenth stays in `s` and makes the text fail the test for
        // leftovers.
        while (!s.empty() && s.front() >= '0' && s.front() <= '9' && n < 9) {
          second += (s.front() - '0') * scale;
          scale /= 10.0;
          s.remove_prefix(1);
          ++n;
        }
        if (n == 0) return std::nullopt;
      }
    }
    // Seconds up to just under 61 pass here so that 60 can reach the leap second test; 24:00 is
    // refused.
    if (hour > 23 || minute > 59 || second >= 61.0) return std::nullopt;
  }
  int offset_minutes = 0;
  if (take(s, 'Z') || take(s, 'z')) {
  } else if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    const int sign = s.front() == '-' ? -1 : 1;
    s.remove_prefix(1);
    const auto oh = digits(s, 2);
    if (!oh) return std::nullopt;
    // The colon is optional, so +0530 reads like +05:30.
    take(s, ':');
    const auto om = digits(s, 2);
    if (!om || *oh > 14 || *om > 59) return std::nullopt;
    // The sign covers hours and minutes: -01:30 is -90. The offset is subtracted later, so
    // 12:00+02:00 becomes 10:00 UTC.
    offset_minutes = sign * (*oh * 60 + *om);
  }
  if (!s.empty()) return std::nullopt;
  const bool leap_second = second >= 60.0;
  // A leap second counts as the second before it, then is checked to be
  // 23:59:60 UTC of a day that has one.
  const double t = static_cast<double>(days_from_civil(*year, *month, *day)) * 86400.0 +
                   hour * 3600.0 + minute * 60.0 + (leap_second ? second - 1.0 : second) -
                   offset_minutes * 60.0;
  if (leap_second) {
    // Tested after the offset is applied: 00:59:60+01:00 counts as 00:59:59, becomes 23:59:59 UTC
    // of the day before, and that day must end in a leap second.
    const Civil c = civil_from_seconds(static_cast<long long>(std::floor(t)));
    if (in_leap_second == nullptr || c.hour != 23 || c.minute != 59 || c.second != 59 ||
        !day_ends_in_leap_second(c.year, c.month, c.day)) {
      return std::nullopt;
    }
    *in_leap_second = true;
  }
  return t;
}

namespace {

// The civil time shown for an instant: rounded to the second or minute; in
// a leap second 23:59:60, rounded down to it.
Civil shown_civil(double unix_seconds, bool minutes_only, bool in_leap_second) {
  // The whole instant is rounded before it is split, so 23:59:59.7 carries over to 00:00:00 of the
  // next day.
  if (!in_leap_second) return civil_from_seconds(rounded(unix_seconds, minutes_only));
  Civil c = civil_from_seconds(static_cast<long long>(std::floor(unix_seconds)));
  // The count is that of 23:59:59, so 60 is put in by hand; to the minute, 23:59 already stands.
  if (!minutes_only) c.second = 60;
  return c;
}

}  // namespace

std::string format_iso_time(double unix_seconds, bool minutes_only, bool in_leap_second) {
  const Civil c = shown_civil(unix_seconds, minutes_only, in_leap_second);
  std::string t;
  t.reserve(24);
  append_zero_padded(t, c.year, 4);
  t += '-';
  append_zero_padded(t, c.month, 2);
  t += '-';
  append_zero_padded(t, c.day, 2);
  t += 'T';
  append_zero_padded(t, c.hour, 2);
  t += ':';
  append_zero_padded(t, c.minute, 2);
  if (!minutes_only) {
    t += ':';
    append_zero_padded(t, c.second, 2);
  }
  t += 'Z';
  return t;
}

std::string format_clock(double unix_seconds, bool minutes_only, bool in_leap_second) {
  const Civil c = shown_civil(unix_seconds, minutes_only, in_leap_second);
  std::string t;
  append_zero_padded(t, c.hour, 2);
  t += ':';
  append_zero_padded(t, c.minute, 2);
  if (!minutes_only) {
    t += ':';
    append_zero_padded(t, c.second, 2);
  }
  return t;
}

}  // namespace moontrack
