// The scan of what the phone says unasked: what one pass found, as a value, and what the scan
// keeps between passes (where each search goes on, the announcements not read yet, the parts
// of long messages waiting for the rest, the last caller).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/message_join.h"

class CMobile;

struct NewMessage {
  int index = 0;  // 0 for a message handed over directly
  std::string phone, text, time;
  int code = 0;
  int zone = 0;  // the time's zone in quarter hours east of UTC
  // A long message given out whole (JoinParts 1) although parts never came: its part count,
  // the parts missing, and the text of each run of parts that came, in order.
  struct Run {
    int first = 0, last = 0;  // part numbers from 1
    std::string text;
  };
  int parts = 0;
  std::vector<int> missing;
  std::vector<Run> runs;
};

struct NewReport {
  int index = 0;  // the reference of the message reported on
  std::string phone, time;
  int delivery = 0;
  int status = -1;  // TP-ST: 0x00-0x1F done, 0x20-0x3F still trying, above failed; -1 unknown
  int zone = 0;     // the time's zone in quarter hours east of UTC
};

// A USSD the network sent unasked (a push, or a session's further message).
struct NewUssd {
  int status = 0;  // as +CUSD gives it: 0 done, 1 a reply is awaited, 2 ended by the network
  std::string text;
};

// What one pass of the scan found. `event` is 0 when the link is closed, -1 while an operation
// runs, 1 when nothing new came, or the scan_event (base/scan_events.h) found; the member of
// that event holds what it tells.
struct ScanResult {
  int event = 1;
  std::optional<NewMessage> message;  // scan_event::kNewMessage
  std::optional<NewReport> report;    // scan_event::kNewReport
  std::optional<std::string> caller;  // scan_event::kIncomingCall
  std::optional<NewUssd> ussd;        // scan_event::kNewUssd
};

class UnsolicitedScan {
 public:
  // One pass over the lines the channel set aside: at most one event.
  ScanResult Pass(CMobile& m);

  // Keeps an announcement of place `index` in `memory` until its message is read. The same
  // place announced again is one message; past a bound the one waiting longest is given up.
  void Remember(bool report, const std::string& memory, int index, uint32_t now);
  // A new link: the announcements of the earlier one are forgotten.
  void ForgetAnnouncements() { pending_.clear(); }
  std::size_t PendingReads() const { return pending_.size(); }

  // Parts of long messages waiting for the rest (JoinParts 1).
  void Hold(const ReceivedPart& part, uint32_t now) { held_.Add(part, now); }
  void DropStoredParts() { held_.DropStored(); }
  std::size_t HeldParts() const { return held_.size(); }

  // The channel's store of unasked lines starts empty (a new link): every search starts at its
  // beginning.
  void InputStarted() { positions_.fill(0); }
  // A line of `length` characters at `at` was taken out of the channel's store: the searches
  // past it move back.
  void LineTaken(int at, int length);

 private:
  // The searches, each going on from its own place in the channel's store.
  enum Search { kMessageSearch, kReportSearch, kCallSearch, kUssdSearch, kSearches };
  struct Kind;
  // A stored message or report that was announced and not read yet (the SIM was busy, the
  // memory could not be chosen, the answer was lost). Tried again at later passes until it is
  // read, the phone says the slot is empty, or it waited too long.
  struct PendingRead {
    bool report = false;
    std::string memory;
    int index = 0;
    uint32_t announced = 0;  // tick of the announcement
    uint32_t next_try = 0;   // tick of the next try
  };

  std::size_t CollectAnnouncements(CMobile& m, const Kind& kind, const std::string& input);
  ScanResult ReadPending(CMobile& m);
  bool ReadDirect(CMobile& m, const Kind& kind, const std::string& input, std::size_t at);
  bool HeldForJoining(CMobile& m, const std::string& memory, int index);
  std::optional<NewMessage> GiveOutJoined(CMobile& m);
  bool NewCaller(CMobile& m, const std::string& number);
  bool ListedCaller(CMobile& m, const std::string& text, std::size_t* from);
  std::optional<std::string> IncomingCall(CMobile& m, const std::string& input);
  std::optional<NewUssd> UssdPush(CMobile& m, const std::string& input);
  void Drop(CMobile& m, int n);
  void TrimInput(CMobile& m);

  std::array<int, kSearches> positions_{};
  std::vector<PendingRead> pending_;
  MessageJoiner held_;
  std::string last_caller_;
  uint32_t last_call_time_ = 0;  // tick of the last call line handled or suppressed
};
