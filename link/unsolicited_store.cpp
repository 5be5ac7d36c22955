#include "link/unsolicited_store.h"

#include "link/answer_lines.h"
#include "link/log_file.h"

void UnsolicitedStore::Add(const std::string& line) {
  entries_.push_back({line, added_++});
  bytes_ += line.size() + 2;
  Evict();
}

void UnsolicitedStore::AddPdu(const std::string& line) {
  if (entries_.empty()) return Add(line);
  entries_.back().text += "\r\n" + line;
  bytes_ += line.size() + 2;
  Evict();
}

void UnsolicitedStore::Continue(const std::string& text) {
  if (entries_.empty()) return Add(text);
  entries_.back().text += text;
  bytes_ += text.size();
  Evict();
}

std::string UnsolicitedStore::Text() const {
  std::string text;
  text.reserve(bytes_);
  for (const Entry& entry : entries_) text += entry.text + "\r\n";
  return text;
}

std::size_t UnsolicitedStore::Drop(std::size_t chars) {
  std::size_t dropped = 0;
  while (!entries_.empty() && dropped + entries_.front().text.size() + 2 <= chars) {
    dropped += entries_.front().text.size() + 2;
    entries_.pop_front();
  }
  bytes_ -= dropped;
  return dropped;
}

std::optional<UnsolicitedStore::Taken> UnsolicitedStore::Take(const std::string& prefix,
                                                              uint64_t mark) {
  std::size_t offset = 0;
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (entry->number >= mark && entry->text.compare(0, prefix.size(), prefix) == 0) {
      Taken taken{std::move(entry->text), offset};
      bytes_ -= taken.entry.size() + 2;
      entries_.erase(entry);
      return taken;
    }
    offset += entry->text.size() + 2;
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
    while (victim != entries_.end() && IsMessageLine(victim->text)) ++victim;
    // Only messages left: the oldest of them goes, or the store would grow without bound.
    if (victim == entries_.end()) victim = entries_.begin();
    DiagnosticLog().WriteStamped("\r\nUnsolicited store full, dropped: " +
                                 victim->text.substr(0, victim->text.find_first_of("\r\n")) +
                                 "\r\n");
    bytes_ -= victim->text.size() + 2;
    entries_.erase(victim);
  }
}
