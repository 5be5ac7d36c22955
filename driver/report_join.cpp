#include "driver/report_join.h"

#include <algorithm>

namespace {

// TP-ST: 0x00-0x1F the transaction completed (delivered), 0x20-0x3F the centre still tries,
// above that it gave up.
bool Completed(int status) { return status >= 0 && status <= 0x1F; }
bool GaveUp(int status) { return status >= 0x40; }

}  // namespace

void ReportJoiner::Sent(const std::vector<int>& references, const std::string& phone,
                        uint32_t now) {
  if (references.empty()) return;
  Message m;
  m.references = references;
  m.parts.assign(references.size(), Part::kWaiting);
  m.phone = phone;
  m.sent = now;
  messages_.push_back(std::move(m));
  if (messages_.size() > kRemembered) messages_.pop_front();
}

ReportJoiner::Taken ReportJoiner::Take(int reference, int status, const std::string& phone,
                                       const std::string& time, int zone, Final* final) {
  // References come round again after 256 messages: the newest message still waiting for this
  // part is the one reported on; a message already given out only when no other has it.
  Message* message = nullptr;
  std::size_t part = 0;
  bool late = false;
  for (auto m = messages_.rbegin(); m != messages_.rend() && !message; ++m) {
    for (std::size_t i = 0; i < m->references.size(); ++i) {
      if (m->references[i] != reference) continue;
      if (m->given_out || m->parts[i] != Part::kWaiting) {
        late = true;
        continue;
      }
      message = &*m;
      part = i;
      break;
    }
  }
  if (!message) return late ? Taken::kLate : Taken::kNotOurs;
  if (!Completed(status) && !GaveUp(status)) return Taken::kHeld;  // still trying, or unknown
  message->parts[part] = Completed(status) ? Part::kDelivered : Part::kFailed;
  message->phone = phone;
  message->time = time;
  message->zone = zone;
  if (message->parts[part] == Part::kFailed) {
    GiveOut(*message, false, final);
    return Taken::kFinal;
  }
  if (std::all_of(message->parts.begin(), message->parts.end(),
                  [](Part p) { return p == Part::kDelivered; })) {
    GiveOut(*message, true, final);
    return Taken::kFinal;
  }
  return Taken::kHeld;
}

bool ReportJoiner::TakeExpired(uint32_t now, uint32_t timeout_ms, Final* final) {
  for (Message& m : messages_) {
    if (m.given_out || now - m.sent < timeout_ms) continue;
    GiveOut(m, false, final);
    for (std::size_t i = 0; i < m.parts.size(); ++i)
      if (m.parts[i] == Part::kWaiting) final->missing.push_back(m.references[i]);
    return true;
  }
  return false;
}

void ReportJoiner::GiveOut(Message& m, bool delivered, Final* final) {
  m.given_out = true;
  *final = {m.references.back(), m.phone, m.time, delivered, m.zone, {}};
}
