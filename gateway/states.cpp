#include "gateway/states.h"

#include <algorithm>
#include <array>

namespace gateway {
namespace {

constexpr std::array<const char*, 7> kNames = {"queued", "sent",    "sending", "delivered",
                                               "failed", "expired", "in_doubt"};
constexpr std::array<PartState, 7> kStates = {
    PartState::kQueued, PartState::kSent,    PartState::kSending, PartState::kDelivered,
    PartState::kFailed, PartState::kExpired, PartState::kInDoubt};

// TP-ST 0x46: the service centre gave up when the validity period ended.
constexpr int kValidityExpired = 0x46;

}  // namespace

const char* StateName(PartState state) {
  for (std::size_t i = 0; i < kStates.size(); ++i)
    if (kStates[i] == state) return kNames[i];
  return "queued";
}

std::optional<PartState> ParseState(const std::string& name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return kStates[i];
  return std::nullopt;
}

PartState MessageState(const std::vector<PartState>& states) {
  auto any = [&](PartState s) {
    return std::find(states.begin(), states.end(), s) != states.end();
  };
  auto all = [&](auto pred) { return std::all_of(states.begin(), states.end(), pred); };
  if (any(PartState::kInDoubt)) return PartState::kInDoubt;
  if (any(PartState::kFailed)) return PartState::kFailed;
  if (any(PartState::kExpired)) return PartState::kExpired;
  if (states.empty() || all([](PartState s) { return s == PartState::kQueued; }))
    return PartState::kQueued;
  if (all([](PartState s) { return s == PartState::kDelivered; })) return PartState::kDelivered;
  if (all([](PartState s) { return s == PartState::kSent || s == PartState::kDelivered; }))
    return PartState::kSent;
  return PartState::kSending;
}

std::string DeliveryState(const std::vector<PartState>& states) {
  auto any = [&](PartState s) {
    return std::find(states.begin(), states.end(), s) != states.end();
  };
  if (any(PartState::kFailed) || any(PartState::kExpired)) return "failed";
  if (!states.empty() && std::all_of(states.begin(), states.end(),
                                     [](PartState s) { return s == PartState::kDelivered; }))
    return "delivered";
  if (any(PartState::kSent) || any(PartState::kDelivered) || any(PartState::kInDoubt))
    return "pending";
  return "none";
}

PartState ReportedState(int tp_st) {
  if (tp_st >= 0 && tp_st <= 0x1F) return PartState::kDelivered;
  if (tp_st >= 0x20 && tp_st <= 0x3F) return PartState::kSent;
  if (tp_st == kValidityExpired) return PartState::kExpired;
  return PartState::kFailed;
}

}  // namespace gateway
