// watch: new messages, delivery reports and calls as they come, until interrupted.
#include <cstdio>

#include "base/result_codes.h"
#include "base/scan_events.h"
#include "tools/cli/commands.h"
#include "tools/cli/console.h"
#include "tools/cli/events.h"

namespace cli {
namespace {

// As often as the control's timer polls.
constexpr int kPollMs = 200;

void PrintLink(bool connected, const Output& out) {
  Field state{"connected", connected ? "true" : "false", true};
  out.Line({Text("event", "link"), state}, connected ? "link restored" : "link lost");
}

// Prints what one pass of the scan found; false when it found nothing to print.
bool PrintEvent(const ScanResult& found, const Output& out) {
  switch (found.event) {
    case scan_event::kNewMessage: PrintMessage(*found.message, out); return true;
    case scan_event::kNewReport: PrintReport(*found.report, out); return true;
    case scan_event::kIncomingCall: PrintCall(*found.caller, out); return true;
    case scan_event::kLinkLost: PrintLink(false, out); return true;
    case scan_event::kLinkRestored: PrintLink(true, out); return true;
    default: return false;
  }
}

}  // namespace

// With --join (JoinParts 1) the driver holds the parts of a long message and reports it once,
// whole. The messages the memory holds unread are shown first, as if they had just come; a
// lost link is said and watched on until it is back (--no-reconnect: the end, with status 3).
Failure Watch(CMobile& m, const Request& request, const Output& out) {
  m.AutoReconnect = request.no_reconnect ? 0 : 1;
  if (m.ReportStoredUnread() != 1)
    std::fprintf(stderr, "pagewren: the messages already stored could not be listed (%d)\n",
                 m.last_error);
  while (!Interrupted()) {
    const ScanResult found = m.CheckUnsolicited();
    const int event = found.event;
    if (event == 0) return {rc::kNotConnected, "the link to the phone was lost"};
    if (!PrintEvent(found, out)) m.clock().Sleep(kPollMs);  // -1 busy, 1 nothing new
    if (event == scan_event::kLinkLost && request.no_reconnect)
      return {rc::kLinkLost, "the link to the phone was lost"};
  }
  // Nothing that came is lost: parts still waiting for the rest are shown as they are, each
  // message's parts together, once their wait is cut short.
  m.JoinTimeout = 0;
  m.clock().Sleep(1);  // a part held this very millisecond has not waited yet
  while (m.scan().HeldParts() > 0 && PrintEvent(m.CheckUnsolicited(), out)) {
  }
  return {rc::kOk, ""};
}

}  // namespace cli
