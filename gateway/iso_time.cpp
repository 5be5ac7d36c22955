/*
 * Converts between ISO 8601 text and milliseconds by integer arithmetic alone, so the process's
 * time zone plays no part. Both directions count days in 400-year eras of 146097 days, with years
 * that begin in March so that the leap day comes last. Parsing takes the zone's offset off;
 * formatting writes UTC and drops the milliseconds.
 */
#include "gateway/iso_time.h"

#include <chrono>
#include <cstdio>

namespace gateway {
namespace {

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February belong to the year before: 2026-02-01 counts as year 2025.
  y -= m <= 2;
  // Division truncates toward zero; taking 399 off first makes it round down, so year -1 falls in
  // era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Five months from March on make 153 days: 1 April gives (153 * 1 + 2) / 5 + 1 - 1 = 31, the
  // length of March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool Digits(const std::string& text, std::size_t at, std::size_t count, int* value) {
  if (at + count > text.size()) return false;
  *value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    *value = *value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

bool ParseIsoTime(const std::string& text, int64_t* ms) {
  int year, month, day, hour, minute, second;
  // The length is tested before any single character is indexed; Digits checks its own range.
  if (!Digits(text, 0, 4, &year) || text.size() < 19 || text[4] != '-' ||
      !Digits(text, 5, 2, &month) || text[7] != '-' || !Digits(text, 8, 2, &day) ||
      (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || !Digits(text, 11, 2, &hour) ||
      text[13] != ':' || !Digits(text, 14, 2, &minute) || text[16] != ':' ||
      !Digits(text, 17, 2, &second))
    return false;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return false;
  std::size_t at = 19;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  }
  int offset_minutes = 0;
  const std::string zone = text.substr(at);
  if (zone == "Z" || zone == "z") {
    offset_minutes = 0;
  } else if (!zone.empty() && (zone[0] == '+' || zone[0] == '-')) {
    int zh, zm;
    const bool colon = zone.size() == 6 && zone[3] == ':';
    if (!(colon || zone.size() == 5) || !Digits(zone, 1, 2, &zh) ||
        !Digits(zone, colon ? 4 : 3, 2, &zm) || zh > 23 || zm > 59)
      return false;
    // Minutes east of UTC, taken off below: 10:00:00+01:00 becomes 09:00:00 UTC.
    offset_minutes = (zh * 60 + zm) * (zone[0] == '-' ? -1 : 1);
  } else {
    return false;  // a time without a zone is ambiguous
  }
  const int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second - offset_minutes * 60;
  *ms = seconds * 1000;
  return true;
}

std::string FormatIsoUtc(int64_t ms) {
  int64_t seconds = ms / 1000;
  // Rounds down for times before 1970: -1 ms becomes second -1, then second 86399 of day -1, which
  // prints as 1969-12-31T23:59:59Z.
  if (ms < 0 && ms % 1000) --seconds;
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // The inverse of DaysFromCivil.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March, 0 to 11: 9 is December, and 10 is January of the next calendar
  // year.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
  char text[40];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(y), m,
                d, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60));
  return text;
}

int64_t WallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace gateway
