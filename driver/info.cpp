// What the driver reads from the phone and the network: identity, firmware, battery, signal,
// operator, clock and service centre; and the raw command pass-through.
#include "driver/mobile.h"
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

std::string CMobile::QueryIMEI() { return QueryIdentity(*this, "AT+CGSN\r", "AT+GSN\r"); }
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
  if (!frame || !QueryFields("AT+CBC\r", "+CBC:", 2)) return -1;
  switch (AnswerInt(fields[0])) {
    case 0: {  // on battery
      const int charge = AnswerInt(fields[1]);
      return charge == 0 ? 102 : charge;
    }
    case 1: return 101;
    case 2: return 102;
    default: return -1;
  }
}

int CMobile::GetSignalLevel() {
  OperationFrame frame(*this);
  if (!frame || !QueryFields("AT+CSQ\r", "+CSQ:", 1)) return -1;
  const int level = AnswerInt(fields[0]);
  return level >= 0 && level <= 99 ? level : -1;
}

std::string CMobile::GetNetInfo() {
  OperationFrame frame(*this);
  if (!frame) return {};
  std::string answer;
  for (int attempt = 0; attempt < 2; ++attempt) {
    answer = connection.SendCommand("AT+COPS?\r", "", 2000);
    if (!AnswerOk(answer)) continue;
    if (ParseAnswer(answer, "+COPS:") == 1 && field_count >= 3 && AnswerInt(fields[2]) != 0)
      return fields[2];
    // The phone names the operator: ask for the numeric form.
    connection.SendCommand("AT+COPS=3,2\r", "", 2000);
  }
  CheckAnswer(answer);
  return {};
}

std::string CMobile::GetTime() {
  OperationFrame frame(*this);
  if (!frame || !QueryFields("AT+CCLK?\r", "+CCLK:", 1)) return {};
  // The clock text holds a comma between date and time, so it comes back as two fields.
  return field_count >= 2 ? fields[0] + "," + fields[1] : fields[0];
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
  if (!frame || !QueryFields("AT+CSCA?\r", "+CSCA:", 1, 5000)) return {};
  const std::string number = fields[0];
  return LooksLikeUcs2Hex(number) ? DecodePhoneText(number) : number;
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
