#include "gateway/modem_link.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "base/result_codes.h"
#include "platform/serial_port_path.h"

namespace gateway {
namespace {

// The first wait after a failed connection, and the longest one.
constexpr uint32_t kFirstBackoffMs = 1000;
constexpr uint32_t kLongestBackoffMs = 60000;
// Device paths get the driver's port numbers from its highest (63) down, away from the low
// COMn numbers users name.
constexpr int kHighestPortNumber = 63;

}  // namespace

int PortNumber(const std::string& port) {
  if (port.size() > 3 && (port.compare(0, 3, "COM") == 0 || port.compare(0, 3, "com") == 0) &&
      port.find_first_not_of("0123456789", 3) == std::string::npos && port.size() <= 6) {
    const int number = std::stoi(port.substr(3));
    if (number >= 1 && number <= kHighestPortNumber) return number;
  }
  // The numbering is process-wide, as the names the platform keeps for the numbers are.
  static std::mutex mutex;
  static std::map<std::string, int> numbers;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = numbers.find(port);
  if (it == numbers.end()) {
    // Past the numbers there are, a path gets none (0), and its connection fails.
    const int number = std::max(kHighestPortNumber - static_cast<int>(numbers.size()), 0);
    it = numbers.emplace(port, number).first;
    platform::NameSerialPort(it->second, port);
  }
  return it->second;
}

ModemLink::ModemLink(CMobile& mobile, std::vector<std::string> ports, std::string imei,
                     std::string pin)
    : mobile_(mobile),
      ports_(std::move(ports)),
      wanted_imei_(std::move(imei)),
      pin_(std::move(pin)) {}

bool ModemLink::Up() {
  if (connected_) return true;
  const uint32_t now = mobile_.clock().TickCount();
  if (backoff_ms_ > 0 && static_cast<int32_t>(now - next_try_) < 0) return false;
  for (const std::string& port : ports_) {
    if (TryPort(port)) {
      backoff_ms_ = 0;
      return connected_ = true;
    }
  }
  backoff_ms_ = std::min(backoff_ms_ ? backoff_ms_ * 2 : kFirstBackoffMs, kLongestBackoffMs);
  next_try_ = mobile_.clock().TickCount() + backoff_ms_;
  return false;
}

bool ModemLink::TryPort(const std::string& port) {
  mobile_.ConnectionMode = 1;
  mobile_.ComNumber = PortNumber(port);
  mobile_.InitPIN = pin_;
  const int connected = mobile_.Connect();
  mobile_.InitPIN.clear();  // kept no longer than needed
  if (connected != rc::kOk) {
    error_ = port + ": no modem answers (" + std::to_string(mobile_.last_error) + ")";
    return false;
  }
  const std::string imei = mobile_.GetIMEI();
  if (!wanted_imei_.empty() && imei != wanted_imei_) {
    error_ = port + ": the modem there has IMEI " + imei + ", not " + wanted_imei_;
    mobile_.Disconnect();
    return false;
  }
  port_ = port;
  imei_ = imei;
  imsi_ = mobile_.GetIMSI();
  error_.clear();
  return true;
}

void ModemLink::Down() {
  if (mobile_.CheckConnection() != 0) mobile_.Disconnect();
  connected_ = false;
  backoff_ms_ = kFirstBackoffMs;
  next_try_ = mobile_.clock().TickCount() + backoff_ms_;
}

}  // namespace gateway
