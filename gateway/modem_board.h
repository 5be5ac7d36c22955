// What each modem worker last said of its modem, for the API and the metrics to read.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gateway {

struct ModemStatus {
  std::string name;  // as configured
  std::string port;  // the device it was found on
  std::string imei, imsi, operator_code;
  int signal = -1;  // 0-31, 99 unknown, -1 not read
  std::string registration;
  std::string link = "starting";  // starting, connected, disconnected, wrong_identity
  std::string last_error;
  int sent = 0, refused = 0, in_doubt = 0, received = 0;  // since the start
};

// Seconds a part took from its claim to the modem's confirmation, as a histogram.
struct LatencyHistogram {
  static constexpr double kBounds[] = {0.5, 1, 2, 5, 10, 30, 60, 120};
  std::vector<uint64_t> counts = std::vector<uint64_t>(sizeof kBounds / sizeof kBounds[0], 0);
  uint64_t total = 0;
  double sum = 0;
  void Add(double seconds);
};

class ModemBoard {
 public:
  void Update(const ModemStatus& status);
  std::vector<ModemStatus> All() const;
  std::vector<std::string> Names() const;
  void AddLatency(double seconds);
  LatencyHistogram Latency() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, ModemStatus> modems_;
  LatencyHistogram latency_;
};

}  // namespace gateway
