// Reading a PDU header line and its PDU line out of what the phone sent.
#include "driver/received_pdu.h"

#include "driver/mobile.h"
#include "link/answer_lines.h"
#include "link/log_file.h"

namespace {

// The line from `at` up to its line end; npos as `*end` while the line end has not arrived.
std::string LineAt(const std::string& text, std::size_t at, std::size_t* end) {
  *end = text.find_first_of("\r\n", at);
  return *end == std::string::npos ? std::string() : text.substr(at, *end - at);
}

// A field without its blanks around and its quotes.
std::string Unquoted(const std::string& field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::string text = field.substr(first, field.find_last_not_of(' ') + 1 - first);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

bool ReadPduLines(const std::string& text, std::size_t at, std::size_t prefix_length,
                  PduLines* lines) {
  std::size_t header_end = 0;
  const std::string header = LineAt(text, at + prefix_length, &header_end);
  if (header_end == std::string::npos) return false;
  lines->fields.clear();
  for (const std::string& field : SplitFields(header)) lines->fields.push_back(Unquoted(field));
  if (lines->fields.empty()) lines->fields.emplace_back();
  lines->tpdu_length = AnswerInt(lines->fields.back());
  const std::size_t pdu_at = text.find_first_not_of("\r\n", header_end);
  if (pdu_at == std::string::npos) return false;
  std::size_t pdu_end = 0;
  lines->pdu = LineAt(text, pdu_at, &pdu_end);
  if (pdu_end == std::string::npos) return false;
  if (lines->pdu == "OK") lines->pdu.clear();  // the PDU line is missing: the exchange ended
  return true;
}

int ParseReceived(CSmsCodec::ReceivedSms& received, int code_page) {
  const int result = CSmsCodec::ParseReceivedPdu(received, code_page);
  const ReceivedMessage& m = received.decoded;
  if (m.unknown_language >= 0)
    DiagnosticLog().WriteStamped("Message names national language " +
                                 std::to_string(m.unknown_language) +
                                 ", which has no tables here: read with the default alphabet");
  return result;
}
