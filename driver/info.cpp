// What the driver reads from the phone and the network: identity, firmware, battery, signal,
// operator, clock and service centre; and the raw command pass-through.
#include "driver/mobile.h"
#include "driver/answer_parsers.h"
#include "driver/command_text.h"
#include "driver/operation_frame.h"
#include "link/answer_lines.h"
#include "base/result_codes.h"

namespace {

// An SMSC number in UCS2 hexadecimal: every 4-character group but the last starts with "00".
bool LooksLikeUcs2Hex(const std::string& number) {
  const std::size_t groups = number.size() / 4;
  if (groups == 0) return false;
  for (std::size_t g = 0; g + 1 < groups; ++g)
    if (number.compare(4 * g, 2, "00") != 0) return false;
  return true;
}

// The identity text of the first of two commands that the phone answers; each phone knows one
// of them.
std::string QueryIdentity(CMobile& m, const char* first, const char* second) {
  m.last_error = rc::kOk;
  std::string answer;
  for (const char* command : {first, second}) {
    answer = m.connection.SendCommand(command, "", 2000);
    if (!AnswerOk(answer)) continue;
    const std::string text = IdentityText(answer, command);
    if (!text.empty()) return text;
  }
  m.CheckAnswer(answer);
  return {};
}

}  // namespace

std::string CMobile::QueryIMEI() { return ImeiOf(QueryIdentity(*this, "AT+CGSN\r", "AT+GSN\r")); }
std::string CMobile::QueryManufacturer() { return QueryIdentity(*this, "AT+CGMI\r", "AT+GMI\r"); }
std::string CMobile::QueryModel() { return QueryIdentity(*this, "AT+CGMM\r", "AT+GMM\r"); }

std::string CMobile::GetManufacturer() {
  OperationFrame frame(*this);
  return frame ? QueryManufacturer() : std::string();
}

std::string CMobile::GetModel() {
  OperationFrame frame(*this);
  return frame ? QueryModel() : std::string();
}

std::string CMobile::GetIMEI() {
  OperationFrame frame(*this);
  return frame ? QueryIMEI() : std::string();
}

std::string CMobile::GetIMSI() {
  OperationFrame frame(*this);
  if (!frame) return {};
  const auto answer = Query("AT+CIMI\r");
  if (!answer) return {};
  const auto imsi = ImsiOf(*answer);
  if (!imsi) last_error = rc::kNotFound;  // "OK" without an identity
  return imsi.value_or("");
}

std::string CMobile::GetVersion() {
  OperationFrame frame(*this);
  if (!frame) return {};
  const std::string answer = connection.SendCommand("AT+CGMR\r", "", 2000);
  const std::string version = AnswerOk(answer) ? IdentityText(answer, "AT+CGMR") : "";
  if (version.empty()) CheckAnswer(answer);
  return version;
}

int CMobile::GetBatteryLevel() {
  OperationFrame frame(*this);
  if (!frame) return -1;
  const auto answer = Query("AT+CBC\r");
  return answer ? BatteryLevel(*answer).value_or(-1) : -1;
}

int CMobile::GetSignalLevel() {
  OperationFrame frame(*this);
  if (!frame) return -1;
  const auto answer = Query("AT+CSQ\r");
  return answer ? SignalLevel(*answer).value_or(-1) : -1;
}

std::string CMobile::GetNetInfo() {
  OperationFrame frame(*this);
  if (!frame) return {};
  std::string answer;
  for (int attempt = 0; attempt < 2; ++attempt) {
    answer = connection.SendCommand("AT+COPS?\r", "", 2000);
    if (!AnswerOk(answer)) continue;
    // The format field tells a code from a name; under UCS2 a code may come as hex.
    if (const auto code = NumericOperator(answer))
      return LooksLikeUcs2Hex(*code) && code->size() % 4 == 0 ? DecodePhoneText(*code) : *code;
    // The phone names the operator: ask for the numeric form.
    connection.SendCommand("AT+COPS=3,2\r", "", 2000);
  }
  CheckAnswer(answer);
  return {};
}

std::string CMobile::GetTime() {
  OperationFrame frame(*this);
  if (!frame) return {};
  const auto answer = Query("AT+CCLK?\r");
  return answer ? ClockText(*answer).value_or("") : "";
}

int CMobile::SetTime(const std::string& time) {
  if (time.empty() || !SafeInCommand(time, AtField::kQuoted)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  return RunCommand(QuotedCommand("AT+CCLK=", time));
}

std::string CMobile::GetSMSCNumber() {
  OperationFrame frame(*this);
  if (!frame) return {};
  const auto answer = Query("AT+CSCA?\r", 5000);
  const auto number = answer ? ServiceCentre(*answer) : std::nullopt;
  if (!number) return {};
  return LooksLikeUcs2Hex(*number) ? DecodePhoneText(*number) : *number;
}

int CMobile::SetSMSCNumber(const std::string& number) {
  std::string sent = WithoutBlanks(number);
  // Converting to the phone's character set gives hexadecimal or the text unchanged, so
  // checking the number as given covers both attempts.
  if (sent.empty() || !SafeInCommand(sent, AtField::kQuoted)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string answer = connection.SendCommand(QuotedCommand("AT+CSCA=", sent), "", 2000);
    if (AnswerOk(answer)) return 1;
    // Some phones take the number only in their own character set.
    sent = EncodePhoneText(sent);
    CheckAnswer(answer);
  }
  return -1;
}

std::string CMobile::Command(const std::string& command, const std::string& exit, int timeout_ms) {
  OperationFrame frame(*this);
  if (!frame) return {};
  return connection.SendCommand(command + "\r", exit, timeout_ms);
}
