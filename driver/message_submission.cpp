// Sending and storing messages, and their texts without sending: the argument checks, the
// message request and the builder for each Code. The submission engine sends the result.
#include "codec/gsm7_languages.h"
#include "codec/kinds.h"
#include "codec/local_text.h"
#include "codec/melody_convert.h"
#include "codec/picture.h"
#include "codec/smart_message.h"
#include "codec/submit_message.h"
#include "driver/mobile.h"
#include "driver/operation_frame.h"
#include "driver/ringtone_text.h"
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

// What every message of the operation is sent with: the destination and the driver's settings.
MessageOptions Options(const CMobile& m, const std::string& destination, int mode) {
  MessageOptions options;
  options.destination = destination;
  options.need_report = m.SMSSendNeedReport;
  // Reports joined into one a message need one from every part.
  options.report_every_part = m.JoinReports == 1;
  options.validity = m.SMSSendValidity;
  options.store = mode == CSmsCodec::MODE_STORE;
  return options;
}

// Each builder leaves its result as the last error, and the PDUs in `pdus` (none on failure).
int BuildText(CMobile& m, const std::string& phone, const std::string& text, int code, int mode,
              std::vector<std::string>& pdus) {
  SubmitRequest request;
  static_cast<MessageOptions&>(request) = Options(m, phone, mode);
  request.text = LocalCharacters(text, m.EncodePage);
  request.code = code;
  request.language = m.NationalLanguage;
  SubmitMessage message;
  m.last_error = BuildCodeMessage(request, message);
  pdus = m.last_error == rc::kOk ? std::move(message.pdus) : std::vector<std::string>();
  return m.last_error;
}

int Adopt(CMobile& m, SmartMessage built, std::vector<std::string>& pdus) {
  pdus = std::move(built.pdus);
  return m.last_error = built.result;
}

int BuildRingtone(CMobile& m, const std::string& phone, const std::string& ringtone, int code,
                  int mode, std::vector<std::string>& pdus) {
  return Adopt(m, BuildRingtoneMessage(code, ringtone, Options(m, phone, mode), m.EncodePage),
               pdus);
}

// The picture file, read here: the codec decodes its bytes.
InputFile PictureFile(const std::string& file) {
  InputFile picture{file, std::string()};
  if (platform::ReadWholeFile(file, kMaxPictureFileSize, &*picture.bytes) !=
      platform::ReadResult::kOk)
    picture.bytes.reset();
  return picture;
}

int BuildLogo(CMobile& m, const std::string& phone, const std::string& file, int code, int mode,
              std::vector<std::string>& pdus) {
  return Adopt(m,
               BuildLogoMessage(code, PictureFile(file), m.MobileMCC, m.MobileMNC,
                                Options(m, phone, mode), m.EncodePage),
               pdus);
}

// Every PDU text, each followed by CR LF; with `user_data_only`, only what follows the TP-UDL
// octet of each (the PDUs were built for kNoDestination).
std::string PduLines(const std::vector<std::string>& pdus, bool user_data_only) {
  std::string lines;
  for (const std::string& pdu : pdus) {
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
  std::vector<std::string> pdus;
  if (!frame || BuildText(m, phone, text, code, mode, pdus) != rc::kOk) return -1;
  return m.SubmitPdus(pdus, mode, phone);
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
  std::vector<std::string> pdus;
  if (!frame || BuildText(*this, phone, text, code, CSmsCodec::MODE_SEND, pdus) != rc::kOk)
    return {};
  return PduLines(pdus, false);
}

int CMobile::RingtoneSend(const std::string& phone, const std::string& ringtone, int code) {
  if (!IsDestination(phone) || ringtone.empty()) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  std::vector<std::string> pdus;
  if (!frame || BuildRingtone(*this, phone, RingtoneText(ringtone), code, CSmsCodec::MODE_SEND,
                              pdus) != rc::kOk)
    return -1;
  return SubmitPdus(pdus, CSmsCodec::MODE_SEND, phone);
}

std::string CMobile::RingtoneEncode(const std::string& ringtone, int code) {
  OperationFrame frame(*this);
  std::vector<std::string> pdus;
  if (!frame || BuildRingtone(*this, kNoDestination, RingtoneText(ringtone), code,
                              CSmsCodec::MODE_SEND, pdus) != rc::kOk)
    return {};
  return PduLines(pdus, true);
}

int CMobile::LogoSend(const std::string& phone, const std::string& file, int code) {
  if (!IsDestination(phone) || file.empty()) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  std::vector<std::string> pdus;
  if (!frame || BuildLogo(*this, phone, file, code, CSmsCodec::MODE_SEND, pdus) != rc::kOk)
    return -1;
  return SubmitPdus(pdus, CSmsCodec::MODE_SEND, phone);
}

std::string CMobile::LogoEncode(const std::string& file, int code) {
  OperationFrame frame(*this);
  std::vector<std::string> pdus;
  if (!frame || BuildLogo(*this, kNoDestination, file, code, CSmsCodec::MODE_SEND, pdus) != rc::kOk)
    return {};
  return PduLines(pdus, true);
}

// The Siemens kinds are stored by the object download; no other kind can be stored this way.
// The download sends no address; another kind is built for kNoDestination, so whether it can
// be built at all does not depend on an earlier message.
int CMobile::RingtoneSave(const std::string& ringtone, int index, int code) {
  if (ringtone.empty()) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  std::vector<std::string> chunks;
  if (!frame || BuildRingtone(*this, kNoDestination, ringtone, code, CSmsCodec::MODE_STORE,
                              chunks) != rc::kOk)
    return -1;
  if (code != ringtone_kind::kSiemens) {
    last_error = rc::kNotAllowed;
    return -1;
  }
  return SiemensDownload(code, index, chunks);
}

int CMobile::LogoSave(const std::string& file, int code) {
  if (file.empty()) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  std::vector<std::string> chunks;
  if (!frame ||
      BuildLogo(*this, kNoDestination, file, code, CSmsCodec::MODE_STORE, chunks) != rc::kOk)
    return -1;
  if (code != logo_kind::kSiemens) {
    last_error = rc::kNotAllowed;
    return -1;
  }
  return SiemensDownload(code, 0, chunks);
}

int CMobile::LogoReset(int code) {
  OperationFrame frame(*this);
  if (!frame) return -1;
  if (code != logo_kind::kSiemens) {
    last_error = rc::kNotAllowed;
    return -1;
  }
  return SiemensDownload(code, 0, {});  // the opening command alone erases the logo
}
