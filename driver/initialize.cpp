// The initialisation sequence that Connect runs: find the phone, reset it to known settings,
// enter the PIN, learn its identity, insist on PDU mode, and choose new-message reporting and a
// character set from what the phone offers.
#include "driver/mobile.h"
#include "driver/answer_parsers.h"
#include "driver/command_text.h"
#include "driver/operation_frame.h"
#include "link/answer_lines.h"
#include "link/log_file.h"
#include "base/result_codes.h"

namespace {

// The first candidate that occurs anywhere in the group's text, else the fallback.
char CnmiValue(const std::string& group, const char* candidates, char fallback) {
  for (const char* c = candidates; *c; ++c)
    if (group.find(*c) != std::string::npos) return *c;
  return fallback;
}

// Every range a-b (single characters) written out as a,...,b.
std::string ExpandRanges(const std::string& group) {
  std::string out;
  for (std::size_t i = 0; i < group.size(); ++i) {
    if (group[i] == '-' && i > 0 && i + 1 < group.size()) {
      const int last = static_cast<unsigned char>(group[i + 1]);
      for (int c = static_cast<unsigned char>(group[i - 1]) + 1; c < last; ++c) {
        out += ',';
        out += static_cast<char>(c);
      }
      out += ',';
    } else {
      out += group[i];
    }
  }
  return out;
}

}  // namespace

int CMobile::ExpandCnmiRanges(std::vector<std::string>& groups, const std::string& text,
                              int maximum) {
  groups.clear();
  std::string walk = text;
  if (walk.empty() || walk.back() != ',') walk += ',';
  std::string current;
  bool in_list = false;
  for (std::size_t i = 0; i < walk.size() && static_cast<int>(groups.size()) < maximum; ++i) {
    const char c = walk[i];
    if (c == '(') {
      in_list = true;
    } else if (c == ')') {
      in_list = false;
      groups.push_back(ExpandRanges(current));
      current.clear();
      ++i;  // the comma between lists
    } else if (c == ',' && !in_list) {
      groups.push_back(ExpandRanges(current));
      current.clear();
    } else {
      current += c;
    }
  }
  return static_cast<int>(groups.size());
}

int CMobile::Initialize() {
  last_error = rc::kOk;
  StartBootPatience();

  bool answered = false;
  for (int attempt = 1; attempt <= 6 && !answered; ++attempt) {
    // A silent phone may be waiting for the control lines: raise them, then drop them.
    if (connection.Serial() && attempt == 3) connection.serial.SetDtrRts(3);
    if (connection.Serial() && attempt == 5) connection.serial.SetDtrRts(0);
    answered = AnswerOk(connection.SendCommand("AT\r", "", 500));
  }
  if (!answered) {
    last_error = rc::kNoAnswer;
    return -1;
  }

  // Refusals of these settings are tolerated: not every phone knows every one.
  connection.SendCommand("AT&F\r", "OK", 5000);
  connection.SendCommand("ATE1\r", "OK", 2000);
  PumpPaintMessages();
  connection.SendCommand("ATV1\r", "OK", 2000);
  connection.SendCommand("ATQ0\r", "OK", 2000);
  connection.SendCommand("ATX4\r", "OK", 2000);
  PumpPaintMessages();
  connection.SendCommand("AT+CMEE=1\r", "OK", 2000);  // numeric +CME ERROR codes
  connection.SendCommand("AT+CMER=1\r", "OK", 2000);
  if (!InitPIN.empty() && EnterPin() != 1) return -1;

  imei = QueryIMEI();
  manufacturer = QueryManufacturer();
  model = QueryModel();
  if (manufacturer.empty() && model == "E365") manufacturer = "MOTOROLA";

  connection.SendCommand("AT+CLIP=1\r", "OK", 2000);
  PumpPaintMessages();
  const std::string pdu_mode = SendWhileBooting("AT+CMGF=0\r", "OK", 2000);
  if (!AnswerOk(pdu_mode)) {
    // A phone still not ready says why; any other refusal means no PDU mode.
    last_error = IsNotReadyAnswer(pdu_mode) ? AnswerError(pdu_mode, rc::kOk) : rc::kSmsReserved;
    return -1;
  }

  PumpPaintMessages();
  SetNewMessageReporting();
  PumpPaintMessages();
  ChooseCharset();
  // Asked until the SIM is ready, so that the first operation after Connect finds it so.
  const std::string storage = SendWhileBooting("AT+CPMS?\r", "", 2000);
  message_storage = CurrentMemory(storage, "+CPMS:").value_or("");
  if (!InitPIN.empty()) WaitForSim();
  return 1;
}

void CMobile::SetNewMessageReporting() {
  std::string command;
  new_message_reporting_refused = false;
  reporting_set_.clear();
  if (!InitCNMI.empty()) {
    command = "AT+CNMI=" + InitCNMI + "\r";
  } else {
    const std::string offer = connection.SendCommand("AT+CNMI=?\r", "OK", 2000);
    if (!AnswerOk(offer)) return;
    std::string list = offer.size() > 7 ? offer.substr(7) : std::string();
    list = list.substr(0, list.find_first_of("\r\n"));
    std::vector<std::string> groups;
    const int count = ExpandCnmiRanges(groups, list, 5);
    command = "AT+CNMI=";
    if (count >= 4) {
      command += CnmiValue(groups[0], "231", '0');
      command += ',';
      command += CnmiValue(groups[1], "312", '0');
      command += ',';
      command += CnmiValue(groups[2], "012", '3');
      command += ',';
      command += CnmiValue(groups[3], "123", '0');
    }
    if (count == 5) {
      command += ',';
      command += CnmiValue(groups[4], "012", '3');
    }
    command += "\r";
  }
  new_message_reporting_refused = !AnswerOk(SendWhileBooting(command, "OK", 2000));
  // "AT+CNMI=" value "\r"
  reporting_set_ = new_message_reporting_refused ? "" : command.substr(8, command.size() - 9);
  if (new_message_reporting_refused) DiagnosticLog().WriteStamped("\r\nCNMI Error: " + command);
}

void CMobile::ChooseCharset() {
  const std::string offer = connection.SendCommand("AT+CSCS=?\r", "OK", 2000);
  if (Contains(manufacturer, "SONY ERICSSON"))
    charset = "8859-1";  // offers UCS2 but does not handle it
  else if (Contains(offer, "UCS2"))
    charset = "UCS2";
  else if (Contains(offer, "HEX") && Contains(manufacturer, "WAVECOM"))
    charset = "HEX";
  else if (Contains(offer, "PCCP437"))
    charset = "PCCP437";
  else if (Contains(offer, "8859-1"))
    charset = "8859-1";
  else
    charset = "GSM";
  SelectCharset(charset);
}

void CMobile::WaitForSim() {
  // The SIM may still be busy checking the PIN; a slow one leaves -28 but does not fail Connect.
  for (int round = 0; round < 10; ++round) {
    PumpPaintMessages();
    if (AnswerOk(connection.SendCommand("AT+CPMS?\r", "OK", 2000))) return;
    last_error = rc::kSimFailure;
    clock().Sleep(1000);
  }
}

int CMobile::SelectCharset(const std::string& name) {
  if (name.empty()) return -1;
  return RunCommand(QuotedCommand("AT+CSCS=", name), 5000);
}

std::string CMobile::SMSReceiveStorage() {
  OperationFrame frame(*this);
  if (!frame) return {};
  const auto answer = Query("AT+CPMS?\r");
  return answer ? ReceiveMemory(*answer).value_or("") : "";
}

std::string CMobile::QueryMessageStorage() {
  const auto answer = Query("AT+CPMS?\r");
  const auto memory = answer ? CurrentMemory(*answer, "+CPMS:") : std::nullopt;
  if (!memory) return {};
  message_storage = *memory;
  return message_storage;
}
