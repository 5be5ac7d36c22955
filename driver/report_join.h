// The delivery reports on the parts of a message joined into one state for the message
// (JoinReports 1). The driver remembers the parts' references of the messages it sent while
// connected (the last kRemembered), takes each report on one of their parts, and gives a message
// out once its state is final: delivered when every part was, failed as soon as one part failed
// for good, failed as well when the reports are not all in within the time allowed.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class ReportJoiner {
 public:
  static constexpr std::size_t kRemembered = 1000;

  // A message's state once final, as its NewReport gives it.
  struct Final {
    int reference = 0;  // the last part's: the one SMSSend returned
    std::string phone, time;
    bool delivered = false;
    int zone = 0;
    std::vector<int> missing;  // timed out: the references of the parts without a final report
  };

  enum class Taken {
    kNotOurs,  // no remembered message has a part with this reference: report it as it is
    kHeld,     // taken; the message's state is not final yet
    kFinal,    // taken, and the message's state is final: see `final`
    kLate,     // a part of a message already given out
  };

  // A message sent to `phone` in parts with these references, in order, at `now`.
  void Sent(const std::vector<int>& references, const std::string& phone, uint32_t now);
  // A part's report: its reference, TP-ST (-1 when unknown), recipient, time and zone.
  Taken Take(int reference, int status, const std::string& phone, const std::string& time, int zone,
             Final* final);
  // A message whose reports are not all in `timeout_ms` after it was sent; false when none.
  bool TakeExpired(uint32_t now, uint32_t timeout_ms, Final* final);
  void Clear() { messages_.clear(); }
  std::size_t size() const { return messages_.size(); }

 private:
  enum class Part { kWaiting, kDelivered, kFailed };
  struct Message {
    std::vector<int> references;
    std::vector<Part> parts;
    std::string phone, time;
    int zone = 0;
    uint32_t sent = 0;
    bool given_out = false;
  };
  static void GiveOut(Message& m, bool delivered, Final* final);
  std::deque<Message> messages_;  // oldest first
};
