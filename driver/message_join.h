// Parts of concatenated messages held until the whole message is there (JoinParts 1). Parts are
// told apart by sender, reference and part count; a message is given out once all its parts
// arrived, or once its first part has waited the time allowed, with what arrived of it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "codec/received_message.h"

struct ReceivedPart {
  std::string memory;  // where the phone keeps it; empty for a part handed over directly
  int index = 0;
  int status = 0;  // the storage status the phone gave
  ReceivedMessage message;
};

struct JoinedMessage {
  std::vector<ReceivedPart> parts;  // in part order; a part that never came is left out
  int missing = 0;                  // how many parts never came
  // The parts' texts one after the other, so a character cut between two parts is whole again.
  std::u16string Text() const;
  // The parts' octets one after the other (8-bit data).
  std::string Data() const;
};

class MessageJoiner {
 public:
  // Holds `part` (a part of a concatenated message). A part already held is not held twice.
  void Add(const ReceivedPart& part, uint32_t now);
  // A message that is whole, or whose first part came more than `timeout_ms` before `now`, or
  // the oldest when too many are held; false when none is. The message is no longer held.
  bool Take(uint32_t now, uint32_t timeout_ms, JoinedMessage* message);
  bool Holds(const std::string& memory, int index) const;
  std::size_t size() const { return groups_.size(); }
  // Forgets the parts the phone keeps, which Connect reads again; those handed over directly
  // exist only here and stay.
  void DropStored();

 private:
  struct Group {
    uint32_t since = 0;  // when its first part came
    std::vector<ReceivedPart> parts;
    bool Whole() const;
  };
  std::vector<Group> groups_;
};
