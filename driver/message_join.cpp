// Joining the parts of concatenated messages.
#include "driver/message_join.h"

#include <algorithm>

namespace {

// Messages held at most; past it the one held longest is given out as it is.
constexpr std::size_t kMostHeld = 64;

bool SameMessage(const ReceivedMessage& a, const ReceivedMessage& b) {
  return a.phone == b.phone && a.concat_reference == b.concat_reference && a.parts == b.parts;
}

}  // namespace

std::u16string JoinedMessage::Text() const {
  std::u16string text;
  for (const ReceivedPart& part : parts) text += part.message.text;
  return text;
}

std::string JoinedMessage::Data() const {
  std::string data;
  for (const ReceivedPart& part : parts) data += part.message.data;
  return data;
}

bool MessageJoiner::Group::Whole() const {
  return !parts.empty() && parts.size() == static_cast<std::size_t>(parts.front().message.parts);
}

void MessageJoiner::Add(const ReceivedPart& part, uint32_t now) {
  auto group = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) {
    return SameMessage(g.parts.front().message, part.message);
  });
  if (group == groups_.end()) {
    groups_.push_back({now, {part}});
    return;
  }
  auto at = std::find_if(group->parts.begin(), group->parts.end(), [&](const ReceivedPart& p) {
    return p.message.part >= part.message.part;
  });
  if (at != group->parts.end() && at->message.part == part.message.part) return;  // a repeat
  group->parts.insert(at, part);
}

bool MessageJoiner::Take(uint32_t now, uint32_t timeout_ms, JoinedMessage* message) {
  auto due = std::find_if(groups_.begin(), groups_.end(),
                          [&](const Group& g) { return g.Whole() || now - g.since > timeout_ms; });
  if (due == groups_.end() && groups_.size() > kMostHeld) due = groups_.begin();
  if (due == groups_.end()) return false;
  message->parts = std::move(due->parts);
  message->missing = message->parts.front().message.parts - static_cast<int>(message->parts.size());
  groups_.erase(due);
  return true;
}

bool MessageJoiner::Holds(const std::string& memory, int index) const {
  for (const Group& g : groups_)
    for (const ReceivedPart& p : g.parts)
      if (p.index == index && p.memory == memory) return true;
  return false;
}

void MessageJoiner::DropStored() {
  for (Group& g : groups_)
    g.parts.erase(std::remove_if(g.parts.begin(), g.parts.end(),
                                 [](const ReceivedPart& p) { return !p.memory.empty(); }),
                  g.parts.end());
  groups_.erase(std::remove_if(groups_.begin(), groups_.end(),
                               [](const Group& g) { return g.parts.empty(); }),
                groups_.end());
}
