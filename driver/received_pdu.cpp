// Reading a PDU header line and its PDU line out of what the phone sent.
#include "driver/received_pdu.h"

#include "driver/mobile.h"

namespace {

// The line from `at` up to its line end; npos as `*end` while the line end has not arrived.
std::string LineAt(const std::string& text, std::size_t at, std::size_t* end) {
  *end = text.find_first_of("\r\n", at);
  return *end == std::string::npos ? std::string() : text.substr(at, *end - at);
}

std::string Trimmed(const std::string& field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return field.substr(first, field.find_last_not_of(' ') + 1 - first);
}

}  // namespace

bool ReadPduLines(const std::string& text, std::size_t at, std::size_t prefix_length,
                  PduLines* lines) {
  std::size_t header_end = 0;
  const std::string header = LineAt(text, at + prefix_length, &header_end);
  if (header_end == std::string::npos) return false;
  lines->fields.clear();
  std::string field;
  bool quoted = false;
  for (char c : header) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      lines->fields.push_back(Trimmed(field));
      field.clear();
    } else {
      field.push_back(c);
    }
  }
  lines->fields.push_back(Trimmed(field));
  lines->tpdu_length = AnswerInt(lines->fields.back());
  const std::size_t pdu_at = text.find_first_not_of("\r\n", header_end);
  if (pdu_at == std::string::npos) return false;
  std::size_t pdu_end = 0;
  lines->pdu = LineAt(text, pdu_at, &pdu_end);
  if (pdu_end == std::string::npos) return false;
  lines->end = pdu_end;
  if (lines->pdu == "OK") {  // the PDU line is missing: the exchange ended
    lines->pdu.clear();
    lines->end = pdu_at;
  }
  return true;
}

bool EndsWithOk(const std::string& answer, std::size_t from) {
  for (std::size_t at = answer.find("OK", from); at != std::string::npos;
       at = answer.find("OK", at + 1)) {
    const bool line_start = at == 0 || answer[at - 1] == '\n' || answer[at - 1] == '\r';
    const std::size_t after = at + 2;
    const bool line_end = after == answer.size() || answer[after] == '\r' || answer[after] == '\n';
    if (line_start && line_end) return true;
  }
  return false;
}
