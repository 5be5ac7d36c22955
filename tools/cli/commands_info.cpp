// identify, time and at: what the phone is, the network time, and raw AT commands.
#include <cctype>
#include <cstdio>

#include "base/result_codes.h"
#include "link/answer_lines.h"
#include "tools/cli/commands.h"

namespace cli {
namespace {

// A failure that ends the command: the link is gone or the phone stopped answering. Other
// refusals only leave one answer out.
bool LinkLost(int code) {
  const int status = ExitStatusFor(code);
  return status == kExitPort || status == kExitTimeout;
}

// The IMSI from "AT+CIMI": the digits of the answer's first line that has any.
std::string Imsi(CMobile& m) {
  const std::string answer = m.Command("AT+CIMI", "", 2000);
  if (answer.find("OK") == std::string::npos) {
    m.CheckAnswer(answer);
    return {};
  }
  std::string digits;
  for (char c : answer) {
    if (std::isdigit(static_cast<unsigned char>(c)))
      digits += c;
    else if (!digits.empty() && (c == '\r' || c == '\n'))
      break;
    else if (!digits.empty())
      digits.clear();
  }
  return digits;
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
  auto number = [&](const char* name, int value) {
    if (value >= 0) return record.push_back(Number(name, value));
    if (LinkLost(m.last_error) && lost == rc::kOk) lost = m.last_error;
    record.push_back(Text(name, ""));
  };
  text("manufacturer", m.GetManufacturer());
  text("model", m.GetModel());
  text("imei", m.GetIMEI());
  text("revision", m.GetVersion());
  text("imsi", Imsi(m));
  number("signal", m.GetSignalLevel());
  number("battery", m.GetBatteryLevel());
  text("network", m.GetNetInfo());
  text("service_centre", m.GetSMSCNumber());
  text("clock", m.GetTime());
  if (lost != rc::kOk) return {lost, ""};
  out.Block(record);
  return {rc::kOk, ""};
}

Failure Time(CMobile& m, const Request& q, const Output& out) {
  const std::string time = m.GetStandardTime(q.server, q.server_port);
  if (time.empty()) return LastFailure(m);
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
