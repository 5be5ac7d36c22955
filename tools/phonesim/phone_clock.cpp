/*
 * Keeps time without a running counter of its own: Set turns a valid text into seconds since 2000
 * and notes the tick at that moment, and each reading adds the whole seconds the ticks have
 * advanced since. Split breaks that sum back into date and time for Text and Timestamp. The
 * seconds count local time, so the zone is only carried along and shown, never added. The
 * constructor goes through Set, so there is a base from the first reading on.
 */
#include "tools/phonesim/phone_clock.h"

#include <cstdio>

namespace phonesim {
namespace {

// Days since 2000-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  // Years run from March here, which puts the leap day last. 2000-01-01 becomes day 306 of 1999,
  // and 4 * 146097 + 146037 - 719468 - 10957 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 - 10957;
}

void CivilFromDays(int64_t days, int* y, int* m, int* d) {
  days += 719468 + 10957;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

struct Fields {
  int year, month, day, hour, minute, second;
};

Fields Split(int64_t seconds) {
  Fields f{};
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Division rounds toward zero, so a negative count has to move to the day before: -1 gives day
  // -1 with 86399 left, which is 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  CivilFromDays(days, &f.year, &f.month, &f.day);
  f.hour = static_cast<int>(rest / 3600);
  f.minute = static_cast<int>(rest / 60 % 60);
  f.second = static_cast<int>(rest % 60);
  return f;
}

int Swapped(int value) { return (value % 10) * 16 + value / 10; }

std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

}  // namespace

PhoneClock::PhoneClock(platform::Clock& ticks) : ticks_(ticks) { Set("24/11/12,13:00:00+04"); }

bool PhoneClock::Set(const std::string& text) {
  int yy, mo, dd, hh, mi, ss, consumed = 0;
  // %n does not count in the result. Asking for 17 refuses a text such as "24/1/12,13:00:00",
  // which ends after 16, and keeps substr(17) in range.
  if (std::sscanf(text.c_str(), "%2d/%2d/%2d,%2d:%2d:%2d%n", &yy, &mo, &dd, &hh, &mi, &ss,
                  &consumed) != 6 ||
      consumed != 17)
    return false;
  int zone = 0;
  const std::string rest = text.substr(17);
  if (!rest.empty()) {
    if (rest.size() < 2 || rest.size() > 3 || (rest[0] != '+' && rest[0] != '-') ||
        rest.find_first_not_of("0123456789", 1) != std::string::npos)
      return false;
    zone = std::stoi(rest.substr(1)) * (rest[0] == '-' ? -1 : 1);
  }
  static const int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = yy % 4 == 0;  // 2000-2099
  if (mo < 1 || mo > 12 || dd < 1 || dd > kMonthDays[mo - 1] || (mo == 2 && dd == 29 && !leap) ||
      hh > 23 || mi > 59 || ss > 59 || zone < -48 || zone > 56)
    return false;
  // The members are written only after the last check, so a refused text leaves the old base and
  // zone in force.
  base_seconds_ = DaysFromCivil(2000 + yy, mo, dd) * 86400 + hh * 3600 + mi * 60 + ss;
  base_tick_ = ticks_.TickCount();
  zone_quarters_ = zone;
  return true;
}

int64_t PhoneClock::Now() const {
  return base_seconds_ + static_cast<int64_t>((ticks_.TickCount() - base_tick_) / 1000);
}

std::string ClockText(int year, int month, int day, int hour, int minute, int second,
                      int zone_quarters) {
  return TwoDigits(year % 100) + "/" + TwoDigits(month) + "/" + TwoDigits(day) + "," +
         TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second) +
         (zone_quarters < 0 ? "-" : "+") +
         TwoDigits(zone_quarters < 0 ? -zone_quarters : zone_quarters);
}

std::string PhoneClock::Text() const {
  const Fields f = Split(Now());
  return ClockText(f.year, f.month, f.day, f.hour, f.minute, f.second, zone_quarters_);
}

std::string PhoneClock::Timestamp() const {
  const Fields f = Split(Now());
  const int zone = zone_quarters_ < 0 ? -zone_quarters_ : zone_quarters_;
  std::string octets;
  for (int v : {f.year % 100, f.month, f.day, f.hour, f.minute, f.second})
    octets.push_back(static_cast<char>(Swapped(v)));
  // The tens digit of the zone lies in the low four bits and is at most 5, which leaves 0x08 free
  // for the sign: +04 gives 0x40, -04 gives 0x48.
  octets.push_back(static_cast<char>(Swapped(zone) | (zone_quarters_ < 0 ? 0x08 : 0)));
  return octets;
}

}  // namespace phonesim
