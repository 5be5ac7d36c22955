// The states a part goes through, and the state and delivery state a message shows for its
// parts.
//   queued -> sending -> sent -> delivered | failed | expired
//   sending -> in_doubt (handed to a modem, no confirmation) ; sending -> queued (not taken)
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace gateway {

enum class PartState { kQueued, kSending, kSent, kDelivered, kFailed, kExpired, kInDoubt };

inline constexpr PartState kAllPartStates[] = {
    PartState::kQueued, PartState::kSending, PartState::kSent,   PartState::kDelivered,
    PartState::kFailed, PartState::kExpired, PartState::kInDoubt};

const char* StateName(PartState state);
std::optional<PartState> ParseState(const std::string& name);

// A part as the message's state sees it: its state, and whether it asked for a status report
// (a long message asks on its last part only).
struct PartStatus {
  PartState state = PartState::kQueued;
  bool report = false;
};

// The state of a message made of `parts`: in_doubt, failed or expired when any part is;
// delivered when every part that asked for a report was delivered and the others went; sent
// when all went; queued when none has started; else sending.
PartState MessageState(const std::vector<PartStatus>& parts);

// What the status reports say of the whole message: "delivered", "failed" (a part was not
// delivered), "pending" (reports awaited), "not_requested" (no part asked for one) or "none"
// (nothing sent yet).
std::string DeliveryState(const std::vector<PartStatus>& parts);

// A status report's TP-ST as the part's state: delivered (0x00-0x1F), still sent while the
// service centre keeps trying (0x20-0x3F), expired (validity period over, 0x46), else failed.
PartState ReportedState(int tp_st);

}  // namespace gateway
