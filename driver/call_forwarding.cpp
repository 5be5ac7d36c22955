// Call forwarding: registering, querying and erasing it for a reason and a class of calls.
#include "driver/mobile.h"
#include "driver/answer_parsers.h"
#include "driver/command_text.h"
#include "driver/operation_frame.h"
#include "link/answer_lines.h"
#include "base/result_codes.h"

namespace {

// Reason 0 unconditional, 1 busy, 2 no reply, 3 not reachable, 4 all, 5 all conditional;
// class 1 voice, 2 data, 4 fax.
bool ValidReason(int reason, int highest) { return reason >= 0 && reason <= highest; }
bool ValidClass(int call_class) { return call_class == 1 || call_class == 2 || call_class == 4; }

}  // namespace

int CMobile::CallFRegister(int reason, int call_class, const std::string& phone, int time_s) {
  const std::string number = WithoutBlanks(phone);
  if (number.empty() || !ValidReason(reason, 5) || !ValidClass(call_class) || time_s < 1 ||
      time_s > 30 || !SafeInCommand(number, AtField::kQuoted)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  const int type = number.compare(0, 1, "+") == 0 ? 145 : 129;
  // Mode 3 registers; the two empty parameters are the subaddress and its type.
  return RunCommand("AT+CCFC=" + std::to_string(reason) + ",3,\"" + number + "\"," +
                        std::to_string(type) + "," + std::to_string(call_class) + ",,," +
                        std::to_string(time_s) + "\r",
                    20000);
}

std::string CMobile::CallFQuery(int reason, int call_class) {
  if (!ValidReason(reason, 3) || !ValidClass(call_class)) {
    last_error = rc::kBadArgument;
    return {};
  }
  OperationFrame frame(*this);
  if (!frame) return {};
  const auto answer = Query("AT+CCFC=" + std::to_string(reason) + ",2\r", 20000);
  if (!answer || !AnswerFields(*answer, "+CCFC:")) return {};
  if (const auto number = ForwardedNumber(*answer, call_class)) return *number;
  last_error = rc::kNoAnswer;  // no active forwarding for the class
  return {};
}

int CMobile::CallFErasure(int reason, int call_class) {
  if (!ValidReason(reason, 5) || !ValidClass(call_class)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  return RunCommand(
      "AT+CCFC=" + std::to_string(reason) + ",0,,," + std::to_string(call_class) + "\r", 20000);
}
