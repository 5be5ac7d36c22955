// What the program prints: records of named fields, as aligned text for people or as one JSON
// object a line with --json. Texts are UTF-8.
#pragma once
#include <string>
#include <vector>

namespace cli {

struct Field {
  std::string name;
  std::string value;
  bool number = false;   // written bare in JSON
  bool unknown = false;  // null in JSON
  std::string shown;     // what people read when it differs from the value ("-73 dBm")
};
using Record = std::vector<Field>;

Field Text(const std::string& name, const std::string& value);
Field Number(const std::string& name, long long value);
// A value not known: null in JSON, "unknown" for people.
Field Unknown(const std::string& name);

class Output {
 public:
  explicit Output(bool json) : json_(json) {}

  // One record as "name  value" lines (or one JSON object): identify, read, time.
  void Block(const Record& record) const;
  // Records as columns under a heading (or one JSON object each): inbox, phonebook list.
  void Table(const std::vector<Record>& records) const;
  // One line as the command words it for people (or the record as one JSON object): events,
  // references, PDUs.
  void Line(const Record& record, const std::string& plain) const;
  bool json() const { return json_; }

 private:
  bool json_;
};

// The JSON string literal of UTF-8 text.
std::string JsonString(const std::string& text);
// Line breaks and other control characters as C escapes, so a value keeps to its line and
// nothing in it can steer a terminal.
std::string OneLine(const std::string& text);
// The same for each line of `text`, its line feeds kept.
std::string OneLineEach(const std::string& text);

}  // namespace cli
