// The lines the phone sent unasked, kept in arrival order until the unsolicited scan takes
// them. Bounded: when full, the oldest line that is not a message announcement or a message
// handed over directly goes first (with a log line), so a new message is the last thing lost.
#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

class UnsolicitedStore {
 public:
  explicit UnsolicitedStore(std::size_t limit) : limit_(limit) {}

  void Add(const std::string& line);
  // Adds the PDU line of the +CMT: or +CDS: line added last to that entry.
  void AddPdu(const std::string& line);
  // Every line in arrival order, each ended by CR LF.
  std::string Text() const;
  // Removes the whole entries that lie within the first `chars` characters of Text(); returns
  // how many characters went.
  std::size_t Drop(std::size_t chars);
  // Removes the first entry that starts with `prefix` and returns it, with where it stood in
  // Text(); nothing when no entry does.
  struct Taken {
    std::string entry;
    std::size_t offset = 0;
  };
  std::optional<Taken> Take(const std::string& prefix);
  void Clear();
  std::size_t Size() const { return bytes_; }

 private:
  void Evict();

  std::size_t limit_;
  std::size_t bytes_ = 0;
  // An entry is one line, or an announcement with its PDU line ("+CMT: ...\r\n<pdu>").
  std::deque<std::string> entries_;
};
