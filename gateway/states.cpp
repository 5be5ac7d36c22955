/*
 * Converts part states to and from their stored names, and derives from a message's parts the
 * state and delivery result of the whole. MessageState and DeliveryState both judge the parts
 * through Judged first, then test the cases in order, so moving a test changes the result.
 */
#include "gateway/states.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace gateway {
namespace {

// The names of kAllPartStates, in its order.
constexpr std::array<const char*, 7> kNames = {"queued", "sending", "sent",    "delivered",
                                               "failed", "expired", "in_doubt"};

// TP-ST 0x46: the service centre gave up when the validity period ended.
constexpr int kValidityExpired = 0x46;

}  // namespace

// kNames and kAllPartStates are matched by index, so a new state needs its place in both.
const char* StateName(PartState state) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kAllPartStates[i] == state) return kNames[i];
  return "queued";
}

std::optional<PartState> ParseState(const std::string& name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return kAllPartStates[i];
  return std::nullopt;
}

namespace {

// The parts' states with a part that asked for no report counted as delivered once it went,
// when another part's report stands for the message.
std::vector<PartState> Judged(const std::vector<PartStatus>& parts) {
  // With one part delivered by report and another merely sent without one, both count as
  // delivered.
  const bool reported =
      std::any_of(parts.begin(), parts.end(), [](const PartStatus& p) { return p.report; });
  std::vector<PartState> states;
  for (const PartStatus& p : parts)
    states.push_back(reported && !p.report && p.state == PartState::kSent ? PartState::kDelivered
                                                                          : p.state);
  return states;
}

bool Any(const std::vector<PartState>& states, PartState state) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

bool All(const std::vector<PartState>& states, std::initializer_list<PartState> allowed) {
  return std::all_of(states.begin(), states.end(), [&](PartState s) {
    return std::find(allowed.begin(), allowed.end(), s) != allowed.end();
  });
}

}  // namespace

PartState MessageState(const std::vector<PartStatus>& parts) {
  const std::vector<PartState> states = Judged(parts);
  // One bad part decides for the message, and in doubt outranks failed.
  for (PartState worst : {PartState::kInDoubt, PartState::kFailed, PartState::kExpired})
    if (Any(states, worst)) return worst;
  // All is true for an empty list, so a message without parts counts as queued.
  if (All(states, {PartState::kQueued})) return PartState::kQueued;
  if (All(states, {PartState::kDelivered})) return PartState::kDelivered;
  if (All(states, {PartState::kSent, PartState::kDelivered})) return PartState::kSent;
  return PartState::kSending;
}

std::string DeliveryState(const std::vector<PartStatus>& parts) {
  const std::vector<PartState> states = Judged(parts);
  if (Any(states, PartState::kFailed) || Any(states, PartState::kExpired)) return "failed";
  // Comes before the report check, so an unsent message gives "none" even if no report was asked
  // for.
  if (All(states, {PartState::kQueued, PartState::kSending})) return "none";
  if (std::none_of(parts.begin(), parts.end(), [](const PartStatus& p) { return p.report; }))
    return "not_requested";
  if (All(states, {PartState::kDelivered})) return "delivered";
  return "pending";
}

// 0x30 leaves the part sent, open to a later report; 0x41 or a negative value means failed.
PartState ReportedState(int tp_st) {
  if (tp_st >= 0 && tp_st <= 0x1F) return PartState::kDelivered;
  if (tp_st >= 0x20 && tp_st <= 0x3F) return PartState::kSent;
  if (tp_st == kValidityExpired) return PartState::kExpired;
  return PartState::kFailed;
}

}  // namespace gateway
