// USSD: a request and the network's answer, the menu it may open, and what the network sends
// unasked. The answer comes as a +CUSD: line, inside the command's answer on some modems and
// after its OK on most.
#include <algorithm>
#include <optional>

#include "codec/ussd_text.h"
#include "driver/command_text.h"
#include "driver/mobile.h"
#include "driver/operation_frame.h"
#include "link/answer_lines.h"
#include "link/log_file.h"
#include "base/result_codes.h"
#include "platform/codepage.h"

namespace {

// The default alphabet, language unspecified: what requests are sent as.
constexpr int kDefaultDcs = 15;

struct CusdLine {
  int status = 0;
  std::string str;
  int dcs = kDefaultDcs;
};

// The digits at `at` (blanks before them skipped) as a number; `at` moves past them.
std::optional<int> NumberAt(const std::string& text, std::size_t& at) {
  at = text.find_first_not_of(' ', at);
  if (at == std::string::npos || text[at] < '0' || text[at] > '9') return std::nullopt;
  const std::size_t end = std::min(text.find_first_not_of("0123456789", at), text.size());
  const int number = AnswerInt(text.substr(at, end - at));
  at = end;
  return number;
}

// "+CUSD: status[,string[,dcs]]" from where the line starts in `text`. The quoted string may
// span lines (a menu): its line ends are read as "\n".
std::optional<CusdLine> CusdOf(const std::string& text) {
  std::size_t at = text.find("+CUSD:");
  if (at == std::string::npos) return std::nullopt;
  at += 6;
  CusdLine cusd;
  const auto status = NumberAt(text, at);
  if (!status) return std::nullopt;
  cusd.status = *status;
  at = text.find_first_not_of(' ', at);
  if (at == std::string::npos || text[at] != ',') return cusd;
  at = text.find_first_not_of(' ', at + 1);
  if (at != std::string::npos && text[at] == '"') {
    const std::size_t close = text.find('"', at + 1);
    if (close == std::string::npos) return std::nullopt;  // cut short
    for (std::size_t i = at + 1; i < close; ++i) {
      if (text[i] == '\r' && i + 1 < close && text[i + 1] == '\n') continue;
      cusd.str += text[i] == '\r' ? '\n' : text[i];
    }
    at = close + 1;
  } else if (at != std::string::npos) {
    const std::size_t end = std::min(text.find_first_of(",\r\n", at), text.size());
    cusd.str = text.substr(at, end - at);
    at = end;
  }
  at = at == std::string::npos ? text.size() : text.find_first_not_of(' ', at);
  if (at != std::string::npos && text[at] == ',') {
    ++at;
    if (const auto dcs = NumberAt(text, at)) cusd.dcs = *dcs;
  }
  return cusd;
}

// The +CUSD: line inside a command's answer, when the modem put it there.
std::optional<std::string> CusdInAnswer(const std::string& answer) {
  const std::size_t at = answer.find("+CUSD:");
  if (at == std::string::npos) return std::nullopt;
  return answer.substr(at);
}

// A refusal of the request's form (rather than silence): worth one try in the other form.
bool Refused(const std::string& answer) {
  const std::string final = FinalResult(answer);
  return !final.empty() && final != "OK" && final.compare(0, 1, ">") != 0;
}

// The code for a request both forms of which were refused.
int RefusalCode(const std::string& answer, int error) {
  const std::string final = FinalResult(answer);
  const bool phone_error = final.compare(0, 11, "+CME ERROR:") == 0 && error != rc::kNotAllowed;
  return phone_error ? rc::kUssdRefused : rc::kUssdUnsupported;
}

}  // namespace

std::string CMobile::UssdText(const std::string& str, int dcs) {
  const ussd::Coding coding = ussd::CodingOf(dcs);
  const bool packed = ussd_.form == UssdLink::kPacked;
  // Text in the phone's UCS2 character set is hex as well: septets only where the modem is
  // known to give them, or where the hex cannot be UCS2 (a push before the first request).
  const bool phone_hex = charset == "UCS2" || charset == "HEX";
  const bool ucs2_length = charset != "UCS2" || str.size() % 4 == 0;
  if (!(phone_hex && coding == ussd::Coding::kGsm7 && !packed && ucs2_length))
    if (auto text = ussd::DecodeHexString(str, coding, packed))
      return platform::FromUtf16(*text, DecodePage);
  return DecodePhoneText(str);
}

std::string CMobile::UssdExchange(const std::string& text) {
  const uint32_t start = clock().TickCount();
  const int timeout_ms = std::max(USSDTimeout, 1) * 1000;
  std::string answer;
  bool sent = false;
  // A +CUSD: that came before the request (a push the scan has not taken yet) is not its answer.
  connection.ReadInput();
  const uint64_t mark = connection.UnsolicitedMark();
  for (UssdLink::Form form : {UssdLink::kPlain, UssdLink::kPacked}) {
    if (ussd_.form != UssdLink::kUnknown && ussd_.form != form) continue;
    std::string str;
    if (form == UssdLink::kPlain) {
      str = EncodePhoneText(text);
    } else {
      const auto packed = ussd::PackedRequest(platform::ToUtf16(text, EncodePage));
      if (!packed) break;
      str = *packed;
    }
    answer = connection.SendCommand(
        "AT+CUSD=1,\"" + str + "\"," + std::to_string(kDefaultDcs) + "\r", "", timeout_ms);
    if (AnswerOk(answer) || CusdInAnswer(answer)) {
      if (ussd_.form == UssdLink::kUnknown)
        DiagnosticLog().WriteStamped(form == UssdLink::kPlain ? "USSD requests go as text"
                                                              : "USSD requests go as septets");
      ussd_.form = form;
      sent = true;
      break;
    }
    // Silence is not a refusal: the request may be on its way, and is never sent twice.
    if (!Refused(answer)) break;
  }
  if (!sent) {
    const int error = AnswerError(answer, connection.Status());
    last_error = Refused(answer) ? RefusalCode(answer, error) : error;
    return {};
  }
  std::optional<std::string> line = CusdInAnswer(answer);
  if (!line) {
    const int spent = static_cast<int>(clock().TickCount() - start);
    line = WaitForUnsolicited("+CUSD:", std::max(timeout_ms - spent, 0), mark);
  }
  if (!line) {
    if (connection.Status() != rc::kOk) {
      last_error = connection.Status();
      return {};
    }
    last_error = rc::kUssdTimeout;
    // The network may still answer: the session is ended so the next request is not refused.
    connection.SendCommand("AT+CUSD=2\r", "", 2000);
    ussd_.waiting = false;
    return {};
  }
  const auto cusd = CusdOf(*line);
  if (!cusd) {  // a +CUSD: line without its status
    last_error = rc::kUssdRefused;
    return {};
  }
  ussd_.waiting = cusd->status == 1;
  switch (cusd->status) {
    case 0:
    case 1:
    case 2: return UssdText(cusd->str, cusd->dcs);
    case 5: last_error = rc::kUssdTimeout; return {};
    default: last_error = rc::kUssdRefused; return {};  // 3 another client, 4 not supported
  }
}

std::string CMobile::USSDSend(const std::string& code) {
  if (code.empty() || !SafeInCommand(code, AtField::kQuoted)) {
    last_error = rc::kBadArgument;
    return {};
  }
  OperationFrame frame(*this);
  if (!frame) return {};
  if (ussd_.waiting) {
    last_error = rc::kUssdSessionOpen;
    return {};
  }
  return UssdExchange(code);
}

std::string CMobile::USSDReply(const std::string& text) {
  if (text.empty() || !SafeInCommand(text, AtField::kQuoted)) {
    last_error = rc::kBadArgument;
    return {};
  }
  OperationFrame frame(*this);
  if (!frame) return {};
  if (!ussd_.waiting) {
    last_error = rc::kUssdNoSession;
    return {};
  }
  return UssdExchange(text);
}

int CMobile::USSDCancel() {
  OperationFrame frame(*this);
  if (!frame) return -1;
  if (!ussd_.waiting) {
    last_error = rc::kUssdNoSession;
    return -1;
  }
  ussd_.waiting = false;  // ended on our side whatever the phone says
  return RunCommand("AT+CUSD=2\r");
}

std::optional<NewUssd> CMobile::TakeUssdLine(const std::string& line) {
  const auto cusd = CusdOf(line);
  if (!cusd) return std::nullopt;
  ussd_.waiting = cusd->status == 1;
  return NewUssd{cusd->status, UssdText(cusd->str, cusd->dcs)};
}
