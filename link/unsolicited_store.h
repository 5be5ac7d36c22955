// The lines the phone sent unasked, kept in arrival order until the unsolicited scan takes
// them. Bounded: when full, the oldest line that is not a message announcement or a message
// handed over directly goes first (with a log line), so a new message is the last thing lost.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

class UnsolicitedStore {
 public:
  explicit UnsolicitedStore(std::size_t limit) : limit_(limit) {}

  void Add(const std::string& line);
  // Adds the PDU line of the +CMT: or +CDS: line added last to that entry.
  void AddPdu(const std::string& line);
  // Appends `text` to the line added last (the rest of a quoted value that spans lines).
  void Continue(const std::string& text);
  // Every line in arrival order, each ended by CR LF.
  std::string Text() const;
  // Removes the whole entries that lie within the first `chars` characters of Text(); returns
  // how many characters went.
  std::size_t Drop(std::size_t chars);
  // How many lines were ever added: a mark that tells the lines added since.
  uint64_t Mark() const { return added_; }
  // Removes the first entry added at or after `mark` that starts with `prefix` and returns it,
  // with where it stood in Text(); nothing when no entry does.
  struct Taken {
    std::string entry;
    std::size_t offset = 0;
  };
  std::optional<Taken> Take(const std::string& prefix, uint64_t mark = 0);
  void Clear();
  std::size_t Size() const { return bytes_; }

 private:
  void Evict();

  // One line, or an announcement with its PDU line ("+CMT: ...\r\n<pdu>"), and its place in
  // the order of arrival.
  struct Entry {
    std::string text;
    uint64_t number;
  };
  std::size_t limit_;
  std::size_t bytes_ = 0;
  uint64_t added_ = 0;
  std::deque<Entry> entries_;
};
