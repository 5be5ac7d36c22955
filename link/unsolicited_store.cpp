#include "link/unsolicited_store.h"

#include "link/answer_lines.h"
#include "link/log_file.h"

void UnsolicitedStore::Add(const std::string& line) {
  entries_.push_back(line);
  bytes_ += line.size() + 2;
  Evict();
}

void UnsolicitedStore::AddPdu(const std::string& line) {
  if (entries_.empty()) return Add(line);
  entries_.back() += "\r\n" + line;
  bytes_ += line.size() + 2;
  Evict();
}

std::string UnsolicitedStore::Text() const {
  std::string text;
  text.reserve(bytes_);
  for (const std::string& entry : entries_) text += entry + "\r\n";
  return text;
}

std::size_t UnsolicitedStore::Drop(std::size_t chars) {
  std::size_t dropped = 0;
  while (!entries_.empty() && dropped + entries_.front().size() + 2 <= chars) {
    dropped += entries_.front().size() + 2;
    entries_.pop_front();
  }
  bytes_ -= dropped;
  return dropped;
}

std::optional<UnsolicitedStore::Taken> UnsolicitedStore::Take(const std::string& prefix) {
  std::size_t offset = 0;
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (entry->compare(0, prefix.size(), prefix) == 0) {
      Taken taken{std::move(*entry), offset};
      bytes_ -= taken.entry.size() + 2;
      entries_.erase(entry);
      return taken;
    }
    offset += entry->size() + 2;
  }
  return std::nullopt;
}

void UnsolicitedStore::Clear() {
  entries_.clear();
  bytes_ = 0;
}

void UnsolicitedStore::Evict() {
  while (bytes_ > limit_ && entries_.size() > 1) {
    auto victim = entries_.begin();
    while (victim != entries_.end() && IsMessageLine(*victim)) ++victim;
    // Only messages left: the oldest of them goes, or the store would grow without bound.
    if (victim == entries_.end()) victim = entries_.begin();
    DiagnosticLog().WriteStamped("\r\nUnsolicited store full, dropped: " +
                                 victim->substr(0, victim->find_first_of("\r\n")) + "\r\n");
    bytes_ -= victim->size() + 2;
    entries_.erase(victim);
  }
}
