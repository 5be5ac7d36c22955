// A link that heals: the signs that the phone is gone (its device went away, it fell silent,
// it restarted and lost its settings) mark the link lost; with AutoReconnect 1 the passes of
// the unsolicited scan then open the same port again, with pauses that double from 1 s to 30 s,
// replay the initialisation and read again every unread message the phone kept meanwhile.
#include <algorithm>

#include "driver/mobile.h"
#include "link/log_file.h"
#include "base/result_codes.h"
#include "base/scan_events.h"

namespace {

constexpr uint32_t kFirstPauseMs = 1000;
constexpr uint32_t kLongestPauseMs = 30000;
const char* const kRestarted = "the phone restarted";

}  // namespace

void CMobile::LinkUp() {
  link_ = LinkWatch();
  link_.up = true;
  link_.imei = imei;
  link_.boot_signs = connection.BootSigns();
}

void CMobile::NoticeLostLink() {
  if (!link_.up || link_.lost) return;
  const char* reason = nullptr;
  if (connection.TransportLost())
    reason = "the device went away";
  else if (connection.SilentExchanges() >= kSilentExchanges)
    reason = "the phone fell silent";
  else if (connection.BootSigns() != link_.boot_signs)
    reason = kRestarted;
  if (!reason) return;
  DiagnosticLog().WriteStamped(std::string("\r\nLink lost: ") + reason + "\r\n");
  connection.Disconnect();
  link_.lost = true;
  link_.pause = kFirstPauseMs;
  // A phone that says it has started is back already: it is set up again at the next pass.
  const bool back = reason == kRestarted;
  link_.next_try = clock().TickCount() + (back ? 0 : link_.pause);
  link_.events.push_back(scan_event::kLinkLost);
  last_error = rc::kLinkLost;
}

int CMobile::NextLinkEvent() {
  if (link_.events.empty()) return 0;
  const int event = link_.events.front();
  link_.events.erase(link_.events.begin());
  return event;
}

int CMobile::HealPass() {
  if (AutoReconnect != 1) return 1;
  const uint32_t now = clock().TickCount();
  if (static_cast<int32_t>(now - link_.next_try) < 0) return 1;
  busy = 1;
  const bool restored = RestoreLink();
  busy = 0;
  if (!restored) {
    link_.pause = std::min(link_.pause * 2, kLongestPauseMs);
    link_.next_try = clock().TickCount() + link_.pause;
    return 1;
  }
  return NextLinkEvent();
}

bool CMobile::RestoreLink() {
  CLogFile& log = DiagnosticLog();
  log.WriteStamped("\r\nRestoring the link\r\n");
  const std::string known_imei = link_.imei;
  if (OpenAndInitialize() != 1) return false;
  // Another phone on the same port is not this one: its messages are not ours to take.
  if (!known_imei.empty() && imei != known_imei) {
    log.WriteStamped("\r\nAnother phone answers on the port (IMEI " + imei + "): not taken\r\n");
    connection.Disconnect();
    imei = known_imei;
    return false;
  }
  auto events = std::move(link_.events);
  LinkUp();
  link_.events = std::move(events);
  link_.events.push_back(scan_event::kLinkRestored);
  log.WriteStamped("\r\nLink restored\r\n");
  CatchUp();
  return true;
}

void CMobile::CatchUp() {
  // What came while the link was down was announced to nobody: every unread message the
  // memory holds is read as if just announced, once, by the passes that follow.
  if (RememberUnread() != 1)
    DiagnosticLog().WriteStamped("\r\nThe memory could not be listed after the link came back\r\n");
}
