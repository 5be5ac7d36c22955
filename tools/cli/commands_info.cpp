// identify, time and at: what the phone is, the network time, and raw AT commands.
#include <cstdio>

#include "base/result_codes.h"
#include "link/answer_lines.h"
#include "platform/utc_clock.h"
#include "tools/cli/commands.h"
#include "tools/cli/iso_time.h"

namespace cli {
namespace {

// A failure that ends the command: the link is gone or the phone stopped answering. Other
// refusals only leave one answer out.
bool LinkLost(int code) {
  const int status = ExitStatusFor(code);
  return status == kExitPort || status == kExitTimeout;
}

// The answer's lines ended by line feeds alone, without the blank lines around them.
std::string Trimmed(const std::string& answer) {
  std::string lines;
  for (char c : answer)
    if (c != '\r') lines += c;
  const std::size_t start = lines.find_first_not_of('\n');
  if (start == std::string::npos) return {};
  return lines.substr(start, lines.find_last_not_of('\n') + 1 - start);
}

// +CSQ's RSSI (0-31) as dBm and bars out of 4; 99 (not known) and failures as unknown.
void AddSignal(int rssi, Record* record) {
  if (rssi < 0 || rssi > 31) {
    record->push_back(Unknown("signal_dbm"));
    record->push_back(Unknown("signal_bars"));
    return;
  }
  const int bars = rssi < 2 ? 0 : rssi < 10 ? 1 : rssi < 15 ? 2 : rssi < 20 ? 3 : 4;
  Field dbm = Number("signal_dbm", -113 + 2 * rssi);
  dbm.shown = std::to_string(-113 + 2 * rssi) + " dBm";
  Field shown_bars = Number("signal_bars", bars);
  shown_bars.shown = std::to_string(bars) + " of 4";
  record->push_back(dbm);
  record->push_back(shown_bars);
}

// The driver's battery level: a percentage on battery, 101 on the charger, 102 no battery.
void AddBattery(int level, Record* record) {
  if (level >= 0 && level <= 100) {
    Field percent = Number("battery_percent", level);
    percent.shown = std::to_string(level) + "%";
    record->push_back(percent);
    record->push_back(Text("power", "battery"));
    return;
  }
  record->push_back(Unknown("battery_percent"));
  record->push_back(level == 101   ? Text("power", "on charger")
                    : level == 102 ? Text("power", "no battery")
                                   : Unknown("power"));
}

}  // namespace

Failure LastFailure(const CMobile& m) {
  return {m.last_error == rc::kOk ? rc::kOtherCme : m.last_error, ""};
}

Failure RefusedSetting(const CMobile& m, const std::string& setting) {
  const Failure failure = LastFailure(m);
  if (ExitStatusFor(failure.code) != kExitRefused) return failure;
  return {failure.code, "the phone refused " + setting + ": " + Meaning(failure.code)};
}

Failure Identify(CMobile& m, const Request&, const Output& out) {
  Record record;
  int lost = rc::kOk;
  // Each query leaves its own last error; the first that shows the link lost ends it.
  auto text = [&](const char* name, std::string value) {
    if (value.empty() && LinkLost(m.last_error) && lost == rc::kOk) lost = m.last_error;
    record.push_back(Text(name, value));
  };
  auto number = [&](int value, void (*add)(int, Record*)) {
    if (value < 0 && LinkLost(m.last_error) && lost == rc::kOk) lost = m.last_error;
    add(value, &record);
  };
  text("manufacturer", m.GetManufacturer());
  text("model", m.GetModel());
  text("imei", m.GetIMEI());
  text("revision", m.GetVersion());
  text("imsi", m.GetIMSI());
  number(m.GetSignalLevel(), AddSignal);
  number(m.GetBatteryLevel(), AddBattery);
  text("network", m.GetNetInfo());
  text("service_centre", m.GetSMSCNumber());
  text("clock", PhoneClockTime(m.GetTime()));
  if (lost != rc::kOk) return {lost, ""};
  out.Block(record);
  return {rc::kOk, ""};
}

// The driver gives the server's time in this computer's standard time (without daylight saving),
// in the phone clock's form.
Failure Time(CMobile& m, const Request& q, const Output& out) {
  const std::string clock = m.GetStandardTime(q.server, q.server_port);
  if (clock.empty()) return LastFailure(m);
  int bias = 0;
  platform::StandardTimeBias(&bias);
  const std::string time = PhoneClockTime(clock) + ZoneText(-bias);
  out.Line({Text("time", time)}, time);
  return {rc::kOk, ""};
}

// The command goes to the phone as given: passing raw AT is this command's job. The answer is
// printed whole; an answer without OK fails with what the phone said. A phone that asks for
// text with ">" (AT+CMGS, AT+CMGW) shows the prompt; the entry is then cancelled with Esc, as
// one command line carries no text.
Failure At(CMobile& m, const Request& q, const Output& out) {
  const std::string answer = m.Command(q.command, ">", q.at_timeout * 1000);
  if (answer.empty()) return {rc::kNoAnswer, ""};
  const std::string shown = Trimmed(answer);
  if (out.json())
    out.Line({Text("command", q.command), Text("answer", shown)}, shown);
  else
    std::printf("%s\n", OneLineEach(shown).c_str());
  if (PromptSeen(answer)) {
    m.connection.SendCommand("\x1B", "", 2000);
    std::fprintf(stderr, "pagewren: the phone asked for text (>); the entry was cancelled\n");
    return {rc::kOk, ""};
  }
  if (m.CheckAnswer(answer) != 1) return LastFailure(m);
  return {rc::kOk, ""};
}

}  // namespace cli
