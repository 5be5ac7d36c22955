// Voice calls: dialling and following the call until it is answered, answering, hanging up and
// DTMF tones.
#include <algorithm>
#include <vector>

#include "driver/mobile.h"
#include "driver/command_text.h"
#include "driver/operation_frame.h"
#include "link/answer_lines.h"
#include "base/result_codes.h"

namespace {

// The code for a final result that ended a dial attempt.
int DialFailure(const std::string& text) {
  if (Contains(text, "NO DIALTONE")) return rc::kNoDialtone;
  if (Contains(text, "NO CARRIER")) return rc::kNoCarrier;
  if (Contains(text, "NO ANSWER")) return rc::kCallNoAnswer;
  return rc::kNoCarrier;
}

// The result with which the phone reported that the call ended; empty when it did not.
std::string CallEnd(const std::string& text) {
  for (const char* end : {"NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE"})
    if (Contains(text, end)) return end;
  return {};
}

bool CallEnded(const std::string& text) { return !CallEnd(text).empty(); }

enum class CallState { kUnknown, kNotListed, kRinging, kActive, kGone };

// What one "AT+CLCC" answer says about the call we placed: the mobile-originated voice call
// ("+CLCC: id,dir,stat,mode,..." with dir 0 and mode 0). An answer without its final OK (none
// came in time, or it is late) says nothing.
CallState PlacedCall(const std::string& answer) {
  if (!AnswerOk(answer)) return CallState::kUnknown;
  static const std::string kPrefix = "+CLCC:";
  for (const std::string& line : SplitLines(answer)) {
    if (line.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    std::vector<std::string> fields = SplitFields(line.substr(kPrefix.size()));
    for (std::string& field : fields)
      field.erase(std::remove(field.begin(), field.end(), ' '), field.end());
    if (fields.size() < 4 || fields[1] != "0" || fields[3] != "0") continue;
    if (fields[2].empty()) return CallState::kGone;
    return fields[2] == "0" ? CallState::kActive : CallState::kRinging;
  }
  return CallState::kNotListed;
}

}  // namespace

int CMobile::CallDial(const std::string& phone, int timeout_s) {
  if (phone.empty() || timeout_s < 4 || timeout_s > 3600 ||
      !SafeInCommand(phone, AtField::kUnquoted)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  dial_end.clear();
  const uint32_t start = clock().TickCount();
  const uint32_t span = static_cast<uint32_t>(timeout_s) * 1000;
  const std::size_t seen = connection.UnsolicitedText().size();

  // The trailing ";" makes it a voice call; "NO" ends the wait at NO CARRIER and its kin.
  const std::string answer = connection.SendCommand("ATD" + phone + ";\r", "NO", span);
  if (!AnswerOk(answer)) {
    if (Contains(answer, "257"))
      last_error = rc::kDial257;
    else if (Contains(answer, "258"))
      last_error = rc::kDial258;
    else
      last_error = DialFailure(answer);
    dial_end = CallEnd(answer);
    connection.SendCommand("ATH\r", "", 2000);
    return -1;
  }

  // Follow the call in the phone's call list until the callee answers or the call ends: the
  // phone reports its end, or lists the call no more after having listed it.
  clock().Sleep(500);
  bool listed = false;
  // How the call ended, when the phone said it: set aside between commands, or ending the
  // call list's own exchange.
  std::string ended;
  while (clock().TickCount() - start < span) {
    if (stop_requested && stop_requested()) {
      connection.SendCommand("ATH\r", "", 2000);
      last_error = rc::kStopped;
      return -1;
    }
    clock().Sleep(100);
    PumpPaintMessages();
    connection.ReadInput();
    const std::string input = connection.UnsolicitedText();
    if (seen < input.size() && CallEnded(input.substr(seen))) break;
    if (clock().TickCount() - start <= 2000) continue;
    const std::string calls = connection.SendCommand("AT+CLCC\r", "", 2000);
    if (!AnswerOk(calls)) ended += FinalResult(calls);
    if (CallEnded(ended)) break;
    const CallState state = PlacedCall(calls);
    if (state == CallState::kActive) return 1;
    if (state == CallState::kGone || (state == CallState::kNotListed && listed)) break;
    if (state == CallState::kRinging) listed = true;
  }
  const std::string input = connection.UnsolicitedText();
  const std::string said = (seen < input.size() ? input.substr(seen) : std::string()) + ended;
  last_error = DialFailure(said);
  dial_end = CallEnd(said);
  connection.SendCommand("ATH\r", "", 2000);
  return -1;
}

int CMobile::CallAnswer() {
  OperationFrame frame(*this);
  return frame ? RunCommand("ATA\r", 5000) : -1;
}

int CMobile::CallHangup() {
  OperationFrame frame(*this);
  return frame ? RunCommand("ATH\r", 5000) : -1;
}

int CMobile::CallSendDTMF(const std::string& tones) {
  if (!SafeInCommand(tones, AtField::kUnquoted)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  return frame ? RunCommand("AT+VTS=" + tones + "\r", 5000) : -1;
}
