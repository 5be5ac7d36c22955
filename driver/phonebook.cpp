// The phone book: selecting the memory, its size, and reading, writing and erasing entries.
#include <algorithm>
#include <utility>

#include "driver/mobile.h"
#include "driver/command_text.h"
#include "driver/operation_frame.h"
#include "driver/queries.h"
#include "link/answer_lines.h"
#include "base/result_codes.h"

std::string CMobile::QueryPhonebookStorage() {
  last_error = rc::kOk;
  const auto answer = Query("AT+CPBS?\r");
  return answer ? CurrentMemory(*answer, "+CPBS:").value_or("") : "";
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
  if (!frame) return -1;
  const auto use = UseOfMemory(*this, QueryPhonebookStorage(), "AT+CPBS?\r", "+CPBS:");
  return use ? use->total : -1;
}

int CMobile::PBGetCount() {
  OperationFrame frame(*this);
  if (!frame) return -1;
  const auto use = UseOfMemory(*this, QueryPhonebookStorage(), "AT+CPBS?\r", "+CPBS:");
  return use ? use->used : -1;
}

CMobile::EntryRead CMobile::PBRead(int index) {
  EntryRead read;
  if (index <= 0) {
    last_error = rc::kBadArgument;
    return read;
  }
  OperationFrame frame(*this);
  if (!frame) return read;
  read.asked = true;
  const auto answer = Query("AT+CPBR=" + std::to_string(index) + "\r");
  if (!answer) return read;
  // An empty location answers with "OK" alone: read as an empty entry.
  PhonebookRecord entry;
  entry.index = index;
  const std::vector<PhonebookEntry> entries = PhonebookEntries(*answer);
  if (!entries.empty()) {
    entry.phone = entries.front().phone;
    entry.name = DecodePhoneText(entries.front().name);
  }
  read.result = 1;
  read.entry = std::move(entry);
  return read;
}

int CMobile::PBList(int first, int last, std::vector<PhonebookRecord>* entries, int chunk) {
  entries->clear();
  if (first <= 0 || last < first || chunk <= 0) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  // Ranges still to read, in order; a refused one is split in two and read again.
  std::vector<std::pair<int, int>> ranges;
  for (int from = last - (last - first) % chunk; from >= first; from -= chunk)
    ranges.emplace_back(from, std::min(from + chunk - 1, last));
  while (!ranges.empty()) {
    const auto [from, to] = ranges.back();
    ranges.pop_back();
    const auto answer =
        Query("AT+CPBR=" + std::to_string(from) + "," + std::to_string(to) + "\r", 5000);
    if (!answer) {
      // A phone that lists only so many places at a time refuses a longer range; a single
      // place refused, or a lost link, ends the listing.
      if (from == to || connection.Status() != rc::kOk || last_error == rc::kNoAnswer) return -1;
      const int middle = from + (to - from) / 2;
      ranges.emplace_back(middle + 1, to);
      ranges.emplace_back(from, middle);
      continue;
    }
    for (const PhonebookEntry& entry : PhonebookEntries(*answer))
      if (entry.index >= from && entry.index <= to)
        entries->push_back({entry.index, entry.phone, DecodePhoneText(entry.name)});
  }
  last_error = rc::kOk;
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
