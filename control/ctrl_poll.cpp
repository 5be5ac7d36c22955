// The poll: the driver's unsolicited scan turned into the control's events.
#include "base/scan_events.h"
#include "control/host_text.h"
#include "control/pagewren_ctrl.h"
#include "link/log_file.h"

void CPagewrenCtrl::Poll() {
  // The scan has cleared the busy flag when it reports an event, so a handler may call methods;
  // those may overwrite the driver's event fields, hence the copies.
  switch (mobile_.CheckUnsolicited()) {
    case scan_event::kNewMessage: {
      const CMobile::NewMessage m = mobile_.new_message;
      if (site_)
        site_->FireNewMsg(m.index, FromLocalText(m.phone), FromMessageText(m.text),
                          FromLocalText(m.time), m.code);
      DiagnosticLog().Format("Event-NewMsg:%d,%s,%s,%s,%d", m.index, m.phone.c_str(),
                             m.text.c_str(), m.time.c_str(), m.code);
      break;
    }
    case scan_event::kNewReport: {
      const CMobile::NewReport r = mobile_.new_report;
      if (site_)
        site_->FireNewReport(r.index, FromLocalText(r.phone), FromLocalText(r.time), r.delivery);
      DiagnosticLog().Format("Event-NewReport:%d,%s,%s,%d", r.index, r.phone.c_str(),
                             r.time.c_str(), r.delivery);
      break;
    }
    case scan_event::kIncomingCall: {
      const std::string caller = mobile_.incoming_caller;
      if (site_) site_->FireNewIncommingCall(FromLocalText(caller));
      DiagnosticLog().Format("Event-NewIncommingCall:%s", caller.c_str());
      break;
    }
    default:  // 0 not open, -1 busy, 1 nothing new
      break;
  }
}
