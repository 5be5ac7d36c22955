/*
 * Tries each way of choosing in turn and returns at the first that decides, so queue lengths are
 * asked for only when neither name nor rule did.
 */
#include "gateway/routing.h"

#include <algorithm>

namespace gateway {

Route ChooseModem(const std::string& named, const std::string& to,
                  const std::vector<PrefixRule>& rules, const std::vector<std::string>& modems,
                  const std::function<int(const std::string&)>& queued) {
  auto known = [&](const std::string& name) {
    return std::find(modems.begin(), modems.end(), name) != modems.end();
  };
  if (!named.empty()) {
    if (!known(named)) return {"", "no modem is named \"" + named + "\""};
    return {named, ""};
  }
  // List order decides: "+49" placed before "+4930" takes both. Rules for unconfigured modems are
  // skipped.
  for (const PrefixRule& rule : rules)
    if (to.compare(0, rule.prefix.size(), rule.prefix) == 0 && known(rule.modem))
      return {rule.modem, ""};
  std::string best;
  int shortest = 0;
  for (const std::string& name : modems) {
    const int length = queued(name);
    // Ties keep the earlier modem: lengths 2, 1, 1 pick the second.
    if (best.empty() || length < shortest) {
      best = name;
      shortest = length;
    }
  }
  return {best, ""};
}

}  // namespace gateway
