// Sending and storing messages, and their texts without sending: the argument checks, the
// message request and the builder for each Code. The submission engine sends the result.
#include "codec/gsm7_languages.h"
#include "codec/kinds.h"
#include "codec/melody_convert.h"
#include "driver/mobile.h"
#include "driver/operation_frame.h"
#include "base/result_codes.h"
#include "platform/file.h"

namespace {

// The encode-only operations build for this destination; only the user data is returned.
const char kNoDestination[] = "00000000000";

// A number the address field can carry: digits, "*" and "#", with an optional leading "+".
// Anything else would end or cancel the PDU input after the prompt (Ctrl-Z, ESC, CR, LF) or
// give a PDU no phone accepts.
bool IsDestination(const std::string& phone) {
  const std::size_t start = !phone.empty() && phone[0] == '+' ? 1 : 0;
  return phone.size() > start &&
         phone.find_first_not_of("0123456789*#", start) == std::string::npos;
}

bool TextArguments(const CMobile& m, const std::string& phone, const std::string& text, int code) {
  return gsm7::IsLanguageChoice(m.NationalLanguage) && IsDestination(phone) && !text.empty() &&
         code >= text_code::kText && code <= text_code::kData;
}

// The part of the message request every kind shares.
void Request(CMobile& m, const std::string& destination, int code, int mode) {
  CSmsCodec& codec = m.codec;
  codec.destination = destination;
  codec.code = code;
  codec.mode = mode;
  codec.need_report = m.SMSSendNeedReport;
  // Reports joined into one a message need one from every part.
  codec.report_every_part = m.JoinReports == 1;
  codec.validity = m.SMSSendValidity;
}

// Each builder leaves its result as the last error.
int BuildText(CMobile& m, const std::string& phone, const std::string& text, int code, int mode) {
  Request(m, phone, code, mode);
  m.codec.text = text;
  m.codec.encode_code_page = m.EncodePage;
  m.codec.national_language = m.NationalLanguage;
  return m.last_error =
             code == text_code::kLongText ? m.codec.BuildEmsPdus() : m.codec.BuildTextPdus();
}

int BuildRingtone(CMobile& m, const std::string& phone, const std::string& ringtone, int code,
                  int mode) {
  Request(m, phone, code, mode);
  m.codec.ringtone = ringtone;
  return m.last_error = m.codec.EncodeRingtone();
}

int BuildLogo(CMobile& m, const std::string& phone, const std::string& file, int code, int mode) {
  Request(m, phone, code, mode);
  m.codec.logo_file = file;
  m.codec.mcc = m.MobileMCC;
  m.codec.mnc = m.MobileMNC;
  return m.last_error = m.codec.EncodeLogo();
}

// A ringtone text file is far smaller than this; a larger file is passed on by its name.
constexpr std::size_t kMaxRingtoneFile = 1 << 20;

// A ringtone argument naming a file of plain text stands for that text. Any other file (a MIDI
// file, text with control characters such as line breaks) is passed on by its name, and so is
// an argument that opens as no file.
std::string RingtoneText(const std::string& ringtone) {
  std::string text;
  if (platform::ReadWholeFile(ringtone, kMaxRingtoneFile, &text) != platform::ReadResult::kOk)
    return ringtone;
  if (text.empty() || text.compare(0, 4, "MThd") == 0) return ringtone;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 16 || byte > 128) return ringtone;
  }
  return text;
}

// Every PDU text of the list, each followed by CR LF; with `user_data_only`, only what follows
// the TP-UDL octet of each (the PDUs were built for kNoDestination).
std::string PduLines(const CSmsCodec& codec, bool user_data_only) {
  std::string lines;
  for (int i = 0; i < codec.part_count; ++i) {
    const std::string& pdu = codec.pdus[i];
    // Service centre field, first octet, TP-MR, TP-DA, TP-PID, TP-DCS, [TP-VP,] TP-UDL.
    std::size_t skip = 0;
    if (user_data_only) skip = CSmsCodec::ReadOctet(pdu, 1) & 0x18 ? 30 : 28;
    lines += (skip < pdu.size() ? pdu.substr(skip) : std::string()) + "\r\n";
  }
  return lines;
}

int SubmitText(CMobile& m, const std::string& phone, const std::string& text, int code, int mode) {
  if (!TextArguments(m, phone, text, code)) {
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
  if (!TextArguments(*this, phone, text, code)) {
    last_error = rc::kBadArgument;
    return {};
  }
  OperationFrame frame(*this);
  if (!frame || BuildText(*this, phone, text, code, CSmsCodec::MODE_SEND) != rc::kOk) return {};
  return PduLines(codec, false);
}

int CMobile::RingtoneSend(const std::string& phone, const std::string& ringtone, int code) {
  if (!IsDestination(phone) || ringtone.empty()) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame ||
      BuildRingtone(*this, phone, RingtoneText(ringtone), code, CSmsCodec::MODE_SEND) != rc::kOk)
    return -1;
  return SubmitPdus(CSmsCodec::MODE_SEND);
}

std::string CMobile::RingtoneEncode(const std::string& ringtone, int code) {
  OperationFrame frame(*this);
  if (!frame || BuildRingtone(*this, kNoDestination, RingtoneText(ringtone), code,
                              CSmsCodec::MODE_SEND) != rc::kOk)
    return {};
  return PduLines(codec, true);
}

int CMobile::LogoSend(const std::string& phone, const std::string& file, int code) {
  if (!IsDestination(phone) || file.empty()) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame || BuildLogo(*this, phone, file, code, CSmsCodec::MODE_SEND) != rc::kOk) return -1;
  return SubmitPdus(CSmsCodec::MODE_SEND);
}

std::string CMobile::LogoEncode(const std::string& file, int code) {
  OperationFrame frame(*this);
  if (!frame || BuildLogo(*this, kNoDestination, file, code, CSmsCodec::MODE_SEND) != rc::kOk)
    return {};
  return PduLines(codec, true);
}

// The Siemens kinds are stored by the object download; no other kind can be stored this way.
// The download sends no address: the destination stays what the last message left.
int CMobile::RingtoneSave(const std::string& ringtone, int index, int code) {
  if (ringtone.empty()) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame ||
      BuildRingtone(*this, codec.destination, ringtone, code, CSmsCodec::MODE_STORE) != rc::kOk)
    return -1;
  if (code != ringtone_kind::kSiemens) {
    last_error = rc::kNotAllowed;
    return -1;
  }
  return SiemensDownload(code, index);
}

int CMobile::LogoSave(const std::string& file, int code) {
  if (file.empty()) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame || BuildLogo(*this, codec.destination, file, code, CSmsCodec::MODE_STORE) != rc::kOk)
    return -1;
  if (code != logo_kind::kSiemens) {
    last_error = rc::kNotAllowed;
    return -1;
  }
  return SiemensDownload(code, 0);
}

int CMobile::LogoReset(int code) {
  OperationFrame frame(*this);
  if (!frame) return -1;
  if (code != logo_kind::kSiemens) {
    last_error = rc::kNotAllowed;
    return -1;
  }
  codec.mode = CSmsCodec::MODE_STORE;
  codec.part_count = 0;  // the opening command alone erases the logo
  return SiemensDownload(code, 0);
}
