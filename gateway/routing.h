// Which modem a new message goes to: the one it names, else the first destination-prefix rule
// that matches, else the modem with the shortest queue.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace gateway {

struct PrefixRule {
  std::string prefix;  // of the destination number as given ("+49", "0049")
  std::string modem;
};

struct Route {
  std::string modem;  // empty: no modem known yet, any may take it
  std::string error;  // the message names a modem that does not exist
};

// `modems` are the configured names; `queued` tells a modem's queue length.
Route ChooseModem(const std::string& named, const std::string& to,
                  const std::vector<PrefixRule>& rules, const std::vector<std::string>& modems,
                  const std::function<int(const std::string&)>& queued);

}  // namespace gateway
