// One modem of the pool: a driver of its own, bound to the modem's identity (IMEI) rather than
// its device name, that takes parts from the queue, reads status reports into them and brings
// received messages into the inbox. Step() is one round of that; Run() repeats it on a thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/mobile.h"
#include "gateway/modem_board.h"
#include "gateway/modem_link.h"
#include "gateway/store.h"
#include "platform/services.h"

namespace gateway {

struct ModemSettings {
  std::string name;                // how routing and the API name it
  std::vector<std::string> ports;  // tried in turn until one answers with the right identity
  std::string imei;                // when set, only the modem with this IMEI is taken
  std::string pin;                 // read from the environment by the caller, never from a file
  int min_interval_ms = 0;         // at least this long between two parts
  int daily_quota = 0;             // parts a day (UTC); 0: no limit
  int max_attempts = 5;            // tries of a part the modem refused before it fails
  int retry_after_ms = 30000;      // before a refused part is tried again
  int list_every_ms = 30000;       // how often the phone's memory is read for messages
  int status_every_ms = 30000;     // how often signal and network are read
};

class ModemWorker {
 public:
  // `port_numbers` hands out the driver's port numbers for device paths; `wall_ms` is the
  // calendar time (milliseconds since 1970) the store's times are in.
  ModemWorker(const ModemSettings& settings, Store& store, ModemBoard& board,
              const platform::Services& services, std::function<int64_t()> wall_ms);
  ~ModemWorker();
  ModemWorker(const ModemWorker&) = delete;
  ModemWorker& operator=(const ModemWorker&) = delete;

  // One round: connects when needed, takes what the phone reported, sends at most one part.
  // Returns how long to wait before the next round, in milliseconds.
  int Step();
  // Rounds until `stop` is set; then lets the modem go.
  void Run(const std::atomic<bool>& stop);

  const ModemStatus& status() const { return status_; }

 private:
  int Round();
  void Publish() { board_.Update(status_); }
  void Unsolicited();
  // Every message and report the phone keeps: committed, then deleted from the phone.
  void CollectStored();
  void TakeListed(const CMobile::LastReadMessage& message);
  // TP-ST of a status report the phone stored.
  int StoredReportStatus(const CMobile::LastReadMessage& message);
  void ReadStatus();
  // False when pacing, the quota or an empty queue leaves nothing to send now.
  bool SendOne();
  void LinkLost(const std::string& why);

  ModemSettings settings_;
  Store& store_;
  ModemBoard& board_;
  std::function<int64_t()> wall_ms_;
  CMobile mobile_;
  ModemLink link_;
  ModemStatus status_;
  bool sent_once_ = false;
  uint32_t last_send_ = 0;  // tick of the last part handed over
  uint32_t next_list_ = 0;  // tick of the next read of the memory
  uint32_t next_status_ = 0;
  bool list_now_ = true;  // a new message was announced: read the memory at once
};

}  // namespace gateway
