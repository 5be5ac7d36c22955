// watch: new messages, delivery reports and calls as they come, until interrupted.
#include "base/result_codes.h"
#include "platform/clock.h"
#include "tools/cli/commands.h"
#include "tools/cli/concatenation.h"
#include "tools/cli/console.h"
#include "tools/cli/events.h"

namespace cli {
namespace {

// As often as the control's timer polls.
constexpr int kPollMs = 200;

}  // namespace

Failure Watch(CMobile& m, const Request& q, const Output& out) {
  PartJoiner joiner([&m](const std::string& hex) { return m.codec.DecodeUcs2(hex); });
  while (!Interrupted()) {
    switch (m.CheckUnsolicited()) {
      case 0:
        return {rc::kNotConnected, "the link to the phone was lost"};
      case kNewMessage: {
        CMobile::NewMessage whole;
        if (!q.join) PrintMessage(m.new_message, out);
        else if (joiner.Add(m.new_message, m.codec.received.pdu, &whole)) PrintMessage(whole, out);
        break;
      }
      case kNewReport:
        PrintReport(m.new_report, out);
        break;
      case kIncomingCall:
        PrintCall(m.incoming_caller, out);
        break;
      default:  // -1 busy, 1 nothing new
        platform::Sleep(kPollMs);
    }
  }
  // Nothing that came is lost: parts still waiting for the rest are shown as they are.
  for (const CMobile::NewMessage& part : joiner.TakeIncomplete()) PrintMessage(part, out);
  return {rc::kOk, ""};
}

}  // namespace cli
