// Reading the phone's answers: the field splitter and the judge of a failed answer.
#include <cstdlib>

#include "driver/mobile.h"
#include "driver/operation_frame.h"
#include "link/answer_text.h"
#include "link/result_codes.h"

namespace {

int CmeCode(int n) {
  switch (n) {
    case 3: case 4: return rc::kNotAllowed;
    case 5: case 6: case 11: case 42: case 44: case 46: return rc::kPinRequired;
    case 7: case 12: case 43: case 45: case 47: return rc::kPukRequired;
    case 10: return rc::kNoSim;
    case 13: case 14: case 15: return rc::kSimFailure;
    case 16: return rc::kWrongPassword;
    case 17: return rc::kPin2Required;
    case 18: return rc::kPuk2Required;
    case 20: return rc::kMemoryFull;
    case 21: return rc::kInvalidIndex;
    case 22: return rc::kNotFound;
    case 23: return rc::kMemoryFailure;
    case 24: return rc::kTextTooLong;
    case 25: case 27: return rc::kInvalidCharacters;
    case 26: return rc::kDialStringTooLong;
    case 30: case 32: return rc::kNoNetwork;
    case 31: return rc::kNetworkTimeout;
    default: return rc::kOtherCme;
  }
}

int CmsCode(int n) {
  if (n < 128) return rc::kNetworkCause;
  if (n < 256) return rc::kTransferFailure;
  if (n == 301) return rc::kSmsReserved;
  if (n == 302) return rc::kNotAllowed;
  return rc::kPhoneError;
}

}  // namespace

int AnswerInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;  // saturate rather than overflow
  }
  return static_cast<int>(negative ? -value : value);
}

int CMobile::ParseAnswer(const std::string& answer, const std::string& prefix) {
  field_count = 0;
  if (answer.empty()) return -1;
  std::string text = answer.substr(0, answer.find("OK"));
  if (!prefix.empty()) {
    std::string key = prefix;
    if (key.back() != ' ') key += ' ';
    const std::size_t first = text.find(key);
    if (first == std::string::npos) return -1;
    // Lines before the first one carrying the prefix are results the phone sent unasked
    // (+CREG:, RING, NO CARRIER...); read as fields they would shift the answer's own.
    text.erase(0, first);
    EraseAll(text, key);
  }
  if (text.empty()) return 1;
  for (const char* line_end : {"\r\n\r\n\r\n", "\r\n\r\n", "\r\n", "\r", "\n"})
    ReplaceAll(text, line_end, ",");
  std::size_t start = 0;
  std::size_t comma;
  while (field_count < kMaxFields && (comma = text.find(',', start)) != std::string::npos) {
    std::string field;
    for (std::size_t i = start; i < comma; ++i)
      if (text[i] != '"' && text[i] != '(' && text[i] != ')') field += text[i];
    fields[field_count++] = field;
    start = comma + 1;
  }
  return 1;
}

int CMobile::CheckAnswer(const std::string& answer) {
  if (Contains(answer, "OK")) return 1;
  if (answer.empty()) {
    last_error = rc::kNoAnswer;
    return -1;
  }
  static const char* const kPrefixes[] = {"+CME ERROR:", "+CMS ERROR:", "+CEER ERROR:"};
  const char* found = nullptr;
  for (const char* prefix : kPrefixes)
    if (Contains(answer, prefix)) {
      found = prefix;
      break;
    }
  if (!found) {
    last_error = Contains(answer, "ERROR") ? rc::kNotAllowed : connection.Status();
    return -1;
  }
  if (ParseAnswer(answer, found) == 1 && field_count > 0) {
    int n = AnswerInt(fields[0]);
    if (found == kPrefixes[0])
      last_error = CmeCode(n);
    else if (found == kPrefixes[1])
      last_error = CmsCode(n);
    else
      last_error = n < 128 ? rc::kNetworkCause : rc::kTransferFailure;
  }
  return -1;
}
