// A link that heals: the signs that the phone is gone (its device went away, it fell silent,
// it restarted, which its start-up lines or its settings found back at power-on tell) mark the
// link lost; with AutoReconnect 1 the passes of the unsolicited scan then open the same port
// again, with pauses that double from 1 s to 30 s, and at once when a look every 200 ms finds
// its device back; past 10 s the phone is also looked for on the other ports by its IMEI. The
// initialisation is replayed and every unread message the phone kept meanwhile read again.
#include <algorithm>

#include "driver/mobile.h"
#include "link/log_file.h"
#include "base/result_codes.h"
#include "base/scan_events.h"
#include "platform/serial_port_path.h"

namespace {

constexpr uint32_t kFirstPauseMs = 1000;
constexpr uint32_t kLongestPauseMs = 30000;
constexpr uint32_t kLookEveryMs = 200;
constexpr uint32_t kSearchAfterMs = 10000;
// An idle phone is asked its settings this often; again soon after it let a question pass.
constexpr uint32_t kIdleProbeMs = 30000;
constexpr uint32_t kQuickProbeMs = 1000;
const char* const kRestarted = "the phone restarted";
const char* const kSettingsLost = "the phone is back at its power-on settings";

// The answer to AT+CNMI? holds only zeros: the phone reports nothing, as at power-on.
bool ReportingOff(const std::string& answer) {
  const std::size_t at = answer.find("+CNMI:");
  if (at == std::string::npos) return false;
  const std::size_t end = answer.find_first_of("\r\n", at);
  const std::string values = answer.substr(at + 6, end == std::string::npos ? end : end - at - 6);
  return values.find_first_of("123456789") == std::string::npos &&
         values.find('0') != std::string::npos;
}

}  // namespace

void CMobile::LinkUp() {
  link_ = LinkWatch();
  link_.up = true;
  link_.imei = imei;
  link_.boot_signs = connection.BootSigns();
  link_.last_probe = clock().TickCount();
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
  else if (link_.settings_lost)
    reason = kSettingsLost;
  if (!reason) return;
  DiagnosticLog().WriteStamped(std::string("\r\nLink lost: ") + reason + "\r\n");
  connection.Disconnect();
  link_.lost = true;
  link_.pause = kFirstPauseMs;
  link_.lost_at = clock().TickCount();
  // A phone that says it has started is back already: it is set up again at the next pass.
  const bool back = reason == kRestarted || reason == kSettingsLost;
  link_.next_try = link_.lost_at + (back ? 0 : link_.pause);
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
  const bool pause_over = static_cast<int32_t>(now - link_.next_try) >= 0;
  const bool search_due = !link_.searched && now - link_.lost_at >= kSearchAfterMs;
  if (!PortReturned(now) && !pause_over && !search_due) return 1;
  busy = 1;
  bool restored = RestoreLink();
  if (!restored && now - link_.lost_at >= kSearchAfterMs) {
    link_.searched = true;
    restored = FindPhoneElsewhere();
  }
  busy = 0;
  if (!restored) {
    // Only the tries of the pauses make them longer.
    if (pause_over) {
      link_.pause = std::min(link_.pause * 2, kLongestPauseMs);
      link_.next_try = clock().TickCount() + link_.pause;
    }
    return 1;
  }
  return NextLinkEvent();
}

bool CMobile::PortReturned(uint32_t now) {
  if (!connection.Serial() || now - link_.last_look < kLookEveryMs) return false;
  link_.last_look = now;
  const bool present = connection.serial.Present();
  const bool returned = present && link_.seen_absent;
  link_.seen_absent = !present;
  return returned;
}

bool CMobile::FindPhoneElsewhere() {
  if (!connection.Serial() || link_.imei.empty() || !list_ports_) return false;
  CLogFile& log = DiagnosticLog();
  const int own_number = ComNumber;
  const std::string own_path = platform::NamedSerialPort(own_number);
  for (const platform::SerialPortName& port : list_ports_()) {
    // Natively the port keeps its number and takes the path; on Windows it is the number.
    const int number = port.path.empty() ? port.number : own_number;
    if (!port.path.empty()) platform::NameSerialPort(own_number, port.path);
    const std::string name = port.path.empty() ? "COM" + std::to_string(number) : port.path;
    connection.port_number = ComNumber = number;
    // Its IMEI is asked before anything else is said to it: another phone gets no PIN of ours.
    std::string found;
    if (connection.Connect() == 1) {
      found = QueryIMEI();
      connection.Disconnect();
    }
    if (found == link_.imei) {
      log.WriteStamped("\r\nThe phone answers on " + name + "\r\n");
      if (RestoreLink()) return true;
    } else if (!found.empty()) {
      log.WriteStamped("\r\nAnother phone answers on " + name + " (IMEI " + found +
                       "): not taken\r\n");
    }
  }
  connection.port_number = ComNumber = own_number;
  platform::NameSerialPort(own_number, own_path);
  return false;
}

void CMobile::ProbeIdleLink() {
  if (!link_.up || link_.lost) return;
  const uint32_t now = clock().TickCount();
  const uint32_t every = connection.SilentExchanges() > 0 ? kQuickProbeMs : kIdleProbeMs;
  if (now - link_.last_probe < every) return;
  link_.last_probe = now;
  const std::string answer = connection.SendCommand("AT+CNMI?\r", "", 2000);
  // Only a setting the driver made can be found lost.
  if (reporting_set_.find_first_of("123456789") != std::string::npos && ReportingOff(answer))
    link_.settings_lost = true;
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
