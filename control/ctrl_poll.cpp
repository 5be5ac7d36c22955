// The poll: the driver's unsolicited scan turned into the control's events, and what wakes it.
#include "base/scan_events.h"
#include "control/host_text.h"
#include "control/pagewren_ctrl.h"
#include "link/log_file.h"

void CPagewrenCtrl::Poll() {
  // The scan has cleared the busy flag when it reports an event, so a handler may call methods.
  const ScanResult scanned = mobile_.CheckUnsolicited();
  const int found = scanned.event;
  switch (found) {
    case scan_event::kNewMessage: {
      const NewMessage& m = *scanned.message;
      if (site_)
        site_->FireNewMsg(m.index, FromLocalText(m.phone), FromMessageText(m.text),
                          FromLocalText(m.time), m.code);
      DiagnosticLog().Format("Event-NewMsg:%d,%s,%s,%s,%d", m.index, m.phone.c_str(),
                             m.text.c_str(), m.time.c_str(), m.code);
      break;
    }
    case scan_event::kNewReport: {
      const NewReport& r = *scanned.report;
      if (site_)
        site_->FireNewReport(r.index, FromLocalText(r.phone), FromLocalText(r.time), r.delivery);
      DiagnosticLog().Format("Event-NewReport:%d,%s,%s,%d", r.index, r.phone.c_str(),
                             r.time.c_str(), r.delivery);
      break;
    }
    case scan_event::kIncomingCall: {
      const std::string& caller = *scanned.caller;
      if (site_) site_->FireNewIncommingCall(FromLocalText(caller));
      DiagnosticLog().Format("Event-NewIncommingCall:%s", caller.c_str());
      break;
    }
    case scan_event::kLinkLost:
    case scan_event::kLinkRestored: {
      const int connected = found == scan_event::kLinkRestored ? 1 : 0;
      if (site_) site_->FireConnectionChanged(connected);
      DiagnosticLog().Format("Event-ConnectionChanged:%d", connected);
      break;
    }
    case scan_event::kNewUssd: {
      const NewUssd& u = *scanned.ussd;
      if (site_) site_->FireNewUSSD(u.status, FromMessageText(u.text));
      DiagnosticLog().Format("Event-NewUSSD:%d,%s", u.status, u.text.c_str());
      break;
    }
    default:  // 0 not open, -1 busy, 1 nothing new
      break;
  }
  // A handler may have disconnected or closed the window: then nothing is watched any more.
  if (!request_poll_) return;
  if (found == -1) {
    // An operation runs and reads the link itself: the timer looks again soon after it.
    SetEventPeriod(kEventPeriodMs);
  } else if (found != 0 && found != 1) {
    request_poll_();  // one event a pass: the next pass at once
  } else if (!WatchLink()) {
    // Nothing to watch now (the link is down while it heals, or cannot be watched): the timer
    // polls, and every pass tries the watch again, so that the wake comes back with the link.
    SetEventPeriod(kEventPeriodMs);
  }
}

void CPagewrenCtrl::StartEvents() {
  request_poll_ = site_->PollRequester();
  if (request_poll_ && WatchLink()) return;
  SetEventPeriod(kEventPeriodMs);
}

bool CPagewrenCtrl::WatchLink() {
  if (!mobile_.connection.NotifyReadable(request_poll_)) return false;
  SetEventPeriod(kWokenEventPeriodMs);
  return true;
}

void CPagewrenCtrl::SetEventPeriod(uint32_t ms) {
  if (ms == event_period_ || !HasWindow()) return;
  site_->SetTimer(kEventTimer, ms);
  event_period_ = ms;
}

void CPagewrenCtrl::OnWindowDestroyed() {
  mobile_.connection.NotifyReadable(nullptr);  // the requests were bound to this window
  request_poll_ = nullptr;
  event_period_ = 0;  // the timer goes with the window
}
