// Reading the phone's answers: the field splitter, the judge of a failed answer and the
// identity texts.
#include <cstring>
#include <optional>
#include <vector>

#include "driver/answer.h"
#include "link/answer_lines.h"
#include "base/result_codes.h"

namespace {

int CmeCode(int n) {
  switch (n) {
    case 3:
    case 4: return rc::kNotAllowed;
    case 5:
    case 6:
    case 11:
    case 42:
    case 44:
    case 46: return rc::kPinRequired;
    case 7:
    case 12:
    case 43:
    case 45:
    case 47: return rc::kPukRequired;
    case 10: return rc::kNoSim;
    case 13:
    case 14:
    case 15: return rc::kSimFailure;
    case 16: return rc::kWrongPassword;
    case 17: return rc::kPin2Required;
    case 18: return rc::kPuk2Required;
    case 20: return rc::kMemoryFull;
    case 21: return rc::kInvalidIndex;
    case 22: return rc::kNotFound;
    case 23: return rc::kMemoryFailure;
    case 24: return rc::kTextTooLong;
    case 25:
    case 27: return rc::kInvalidCharacters;
    case 26: return rc::kDialStringTooLong;
    case 30:
    case 32: return rc::kNoNetwork;
    case 31: return rc::kNetworkTimeout;
    default: return rc::kOtherCme;
  }
}

int CeerCode(int n) { return n < 128 ? rc::kNetworkCause : rc::kTransferFailure; }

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

namespace {

// A field as the driver uses it: without its double quotes, and without the parentheses of a
// range list outside them ("(0-2)"). What stands inside quotes is kept whole.
std::string CleanField(const std::string& field) {
  std::string out;
  bool quoted = false;
  for (char c : field) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (c == '(' || c == ')')) continue;
    out += c;
  }
  return out;
}

// The text after `prefix` at the start of `line`, blanks after the prefix skipped; false when
// the line does not start with the prefix.
bool AfterPrefix(const std::string& line, const std::string& prefix, std::string* rest) {
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  const std::size_t at = line.find_first_not_of(' ', prefix.size());
  *rest = at == std::string::npos ? std::string() : line.substr(at);
  return true;
}

std::string Unquoted(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
      text.find('"', 1) == text.size() - 1)
    return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

std::optional<std::vector<std::string>> AnswerFields(const std::string& answer,
                                                     const std::string& prefix) {
  if (answer.empty()) return std::nullopt;
  // Matched with or without the blank after the colon: phones differ there.
  std::string key = prefix;
  while (!key.empty() && key.back() == ' ') key.pop_back();
  bool found = key.empty();
  std::vector<std::string> fields;
  for (const std::string& line : SplitLines(answer)) {
    std::string rest = line;
    const bool carries_prefix = !key.empty() && AfterPrefix(line, key, &rest);
    // The answer ends at its final result, unless that is the line asked for (an error line).
    if (!carries_prefix && IsFinalResult(line)) break;
    // Lines before the first one carrying the prefix are not the answer's own.
    if (!found && !carries_prefix) continue;
    found = true;
    if (rest.empty()) continue;
    for (const std::string& field : SplitFields(rest)) {
      if (fields.size() == kMaxAnswerFields) return fields;
      fields.push_back(CleanField(field));
    }
  }
  if (!found) return std::nullopt;
  return fields;
}

int AnswerError(const std::string& answer, int link_status) {
  if (AnswerOk(answer)) return rc::kOk;
  if (answer.empty()) return rc::kNoAnswer;
  const std::string final = FinalResult(answer);
  struct ErrorLine {
    const char* prefix;
    int (*code)(int);
    int unnumbered;  // the code of an error line that gives no number
  };
  static const ErrorLine kErrorLines[] = {
      {"+CME ERROR:", CmeCode, rc::kOtherCme},
      {"+CMS ERROR:", CmsCode, rc::kPhoneError},
      {"+CEER ERROR:", CeerCode, rc::kTransferFailure},
  };
  for (const ErrorLine& error : kErrorLines) {
    if (final.compare(0, std::strlen(error.prefix), error.prefix) != 0) continue;
    const auto fields = AnswerFields(final, error.prefix);
    return fields && !fields->empty() ? error.code(AnswerInt(fields->front())) : error.unnumbered;
  }
  if (final == "NO DIALTONE") return rc::kNoDialtone;
  if (final == "NO ANSWER") return rc::kCallNoAnswer;
  if (final == "NO CARRIER" || final == "BUSY") return rc::kNoCarrier;
  // No final result in time: the phone did not answer, unless the link itself failed.
  if (final.empty()) return link_status == rc::kOk ? rc::kNoAnswer : link_status;
  return rc::kNotAllowed;  // ERROR, and any other refusal
}

int AnswerErrorNumber(const std::string& answer) {
  const std::string final = FinalResult(answer);
  for (const char* prefix : {"+CME ERROR:", "+CMS ERROR:", "+CEER ERROR:"}) {
    if (final.compare(0, std::strlen(prefix), prefix) != 0) continue;
    const auto fields = AnswerFields(final, prefix);
    return fields && !fields->empty() ? AnswerInt(fields->front()) : 0;
  }
  return 0;
}

bool IsNotReadyAnswer(const std::string& answer) {
  const std::string final = FinalResult(answer);
  const int number = AnswerErrorNumber(answer);
  if (final.compare(0, 11, "+CME ERROR:") == 0)
    return number == 3 || number == 4 || number == 10 || number == 13 || number == 14 ||
           number == 515;
  if (final.compare(0, 11, "+CMS ERROR:") == 0)
    return number == 314 || number == 500 || number == 512;
  return false;
}

std::string IdentityText(const std::string& answer, const std::string& command) {
  const std::vector<std::string> names = CommandNames(command);
  std::string text;
  for (const std::string& line : SplitLines(answer)) {
    if (IsFinalResult(line)) break;
    std::string value = line;
    for (const std::string& name : names)
      if (AfterPrefix(line, name + ":", &value)) break;
    const std::vector<std::string> fields = SplitFields(value);
    if (fields.size() > 1) {
      // A model given as a list ("GSM900","GSM1800","MODEL=V3") is named by its MODEL= entry.
      for (const std::string& field : fields) {
        const std::string entry = Unquoted(field);
        if (entry.compare(0, 6, "MODEL=") == 0) {
          value = entry.substr(6);
          break;
        }
      }
    } else {
      value = Unquoted(value);
    }
    if (!text.empty()) text += ' ';
    text += value;
  }
  return text;
}
