// Sending and storing text messages, and their PDU texts without sending: the argument checks,
// the message request and the builder for each Code. The submission engine sends the result.
#include "driver/mobile.h"
#include "driver/operation_frame.h"
#include "link/result_codes.h"

namespace {

// A number the address field can carry: digits, "*" and "#", with an optional leading "+".
// Anything else would end or cancel the PDU input after the prompt (Ctrl-Z, ESC, CR, LF) or
// give a PDU no phone accepts.
bool IsDestination(const std::string& phone) {
  const std::size_t start = !phone.empty() && phone[0] == '+' ? 1 : 0;
  return phone.size() > start &&
         phone.find_first_not_of("0123456789*#", start) == std::string::npos;
}

bool TextArguments(const std::string& phone, const std::string& text, int code) {
  return IsDestination(phone) && !text.empty() && code >= 1 && code <= 5;
}

// Fills the message request for a text of kind `code` and runs its builder; the builder's result
// is the last error.
int BuildText(CMobile& m, const std::string& phone, const std::string& text, int code, int mode) {
  CSmsCodec& codec = m.codec;
  codec.destination = phone;
  codec.text = text;
  codec.code = code;
  codec.mode = mode;
  codec.need_report = m.SMSSendNeedReport;
  codec.validity = m.SMSSendValidity;
  codec.encode_code_page = m.EncodePage;
  m.last_error = code == 2 ? codec.BuildEmsPdus() : codec.BuildTextPdus();
  return m.last_error;
}

int SubmitText(CMobile& m, const std::string& phone, const std::string& text, int code,
               int mode) {
  if (!TextArguments(phone, text, code)) {
    m.last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(m);
  if (!frame || BuildText(m, phone, text, code, mode) != rc::kOk) return -1;
  return m.SubmitPdus(mode);
}

}  // namespace

int CMobile::SMSSend(const std::string& phone, const std::string& text, int code) {
  return SubmitText(*this, phone, text, code, CSmsCodec::MODE_SEND);
}

int CMobile::SMSSave(const std::string& phone, const std::string& text, int code) {
  return SubmitText(*this, phone, text, code, CSmsCodec::MODE_STORE);
}

std::string CMobile::SMSEncode(const std::string& phone, const std::string& text, int code) {
  if (!TextArguments(phone, text, code)) {
    last_error = rc::kBadArgument;
    return {};
  }
  OperationFrame frame(*this);
  if (!frame || BuildText(*this, phone, text, code, CSmsCodec::MODE_SEND) != rc::kOk) return {};
  std::string lines;
  for (int i = 0; i < codec.part_count; ++i) lines += codec.pdus[i] + "\r\n";
  return lines;
}
