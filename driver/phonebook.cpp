// The phone book: selecting the memory, its size, and reading, writing and erasing entries.
#include "driver/mobile.h"
#include "driver/command_text.h"
#include "driver/operation_frame.h"
#include "driver/queries.h"
#include "link/answer_lines.h"
#include "base/result_codes.h"

std::string CMobile::QueryPhonebookStorage() {
  last_error = rc::kOk;
  return QueryFields("AT+CPBS?\r", "+CPBS:", 1) ? fields[0] : std::string();
}

std::string CMobile::PBGetStorage() {
  OperationFrame frame(*this);
  return frame ? QueryPhonebookStorage() : std::string();
}

int CMobile::PBSetStorage(const std::string& storage) {
  if (storage.empty() || !SafeInCommand(storage, AtField::kQuoted)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  return RunCommand(QuotedCommand("AT+CPBS=", storage));
}

int CMobile::PBGetCapacity() {
  OperationFrame frame(*this);
  return frame ? MemoryFigure(*this, QueryPhonebookStorage(), "AT+CPBS?\r", "+CPBS:", 2) : -1;
}

int CMobile::PBGetCount() {
  OperationFrame frame(*this);
  return frame ? MemoryFigure(*this, QueryPhonebookStorage(), "AT+CPBS?\r", "+CPBS:", 1) : -1;
}

int CMobile::PBRead(int index) {
  if (index <= 0) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  pb_last_read_phone.clear();
  pb_last_read_name.clear();
  const std::string answer =
      connection.SendCommand("AT+CPBR=" + std::to_string(index) + "\r", "", 2000);
  if (!AnswerOk(answer)) return CheckAnswer(answer);
  // An empty location answers with "OK" alone: read as an empty entry.
  if (ParseAnswer(answer, "+CPBR:") == 1 && field_count >= 4) {
    std::string phone = fields[1];
    if (fields[2] == "145") {
      phone = "+" + phone;
      if (phone.compare(0, 2, "++") == 0) phone.erase(0, 1);
    }
    pb_last_read_phone = phone;
    pb_last_read_name = DecodePhoneText(fields[3]);
  }
  return 1;
}

int CMobile::PBSave(int index, const std::string& phone, const std::string& name) {
  const std::string number = WithoutBlanks(phone);
  const std::string text = EncodePhoneText(name);
  if (index <= 0 || !SafeInCommand(number, AtField::kQuoted) ||
      !SafeInCommand(text, AtField::kQuoted)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  std::string command = "AT+CPBW=" + std::to_string(index);
  if (!number.empty() || !text.empty()) {
    const int type = number.compare(0, 1, "+") == 0 ? 145 : 129;
    command += ",\"" + number + "\"," + std::to_string(type) + ",\"" + text + "\"";
  }
  return RunCommand(command + "\r");
}

int CMobile::PBDelete(int index) { return PBSave(index, "", ""); }
