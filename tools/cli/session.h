// One connection to the phone for the life of a command: settings applied, the port chosen,
// the PIN taken from PAGEWREN_PIN or asked for, and the link closed however the command ends.
#pragma once
#include "driver/mobile.h"
#include "tools/cli/failure.h"
#include "tools/cli/log_tail.h"
#include "tools/cli/settings.h"

namespace cli {

class Session {
 public:
  explicit Session(const Settings& settings);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opens the link and initialises the phone; code 1 on success.
  Failure Connect();
  CMobile& mobile() { return mobile_; }
  // Shows what the log holds so far (with -v).
  void FlushLog() { log_.Flush(); }

 private:
  const Settings& settings_;
  LogTail log_;
  CMobile mobile_{platform::SystemServices()};
};

}  // namespace cli
