// What one pass of the unsolicited scan found. The values are the scan's return codes beside
// the ordinary results (0 link closed, -1 busy, 1 nothing new); the control turns each into
// its event.
#pragma once

namespace scan_event {
constexpr int kNewMessage = 9001;
constexpr int kNewReport = 9002;
constexpr int kIncomingCall = 9003;
constexpr int kNewUssd = 9004;
// The link to the phone was lost, and restored (CMobile::AutoReconnect).
constexpr int kLinkLost = 9005;
constexpr int kLinkRestored = 9006;
}  // namespace scan_event
