/*
 * Keeps the latest status of each modem and one latency histogram behind a single mutex; readers
 * get copies, so they hold no lock while they use them.
 */
#include "gateway/modem_board.h"

namespace gateway {

void LatencyHistogram::Add(double seconds) {
  // There is no break at the first match: a value counts under every bound it does not exceed, and
  // one above all bounds goes into total and sum only.
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (seconds <= kBounds[i]) ++counts[i];
  ++total;
  sum += seconds;
}

void ModemBoard::Update(const ModemStatus& status) {
  std::lock_guard<std::mutex> lock(mutex_);
  modems_[status.name] = status;
}

std::vector<ModemStatus> ModemBoard::All() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ModemStatus> all;
  for (const auto& entry : modems_) all.push_back(entry.second);
  return all;
}

std::vector<std::string> ModemBoard::Names() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> names;
  for (const auto& entry : modems_) names.push_back(entry.first);
  return names;
}

void ModemBoard::AddLatency(double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  latency_.Add(seconds);
}

LatencyHistogram ModemBoard::Latency() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return latency_;
}

}  // namespace gateway
