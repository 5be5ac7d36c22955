/*
 * Builds the whole metrics page as one string. Queue and inbox figures are asked of the store at
 * each call, while the modems' figures come from one copy of the board's statuses, so counters and
 * link state in a page belong together. Each metric's HELP and TYPE lines come first and its
 * samples follow in one group, as the Prometheus text format wants.
 */
#include "gateway/metrics.h"

#include <sstream>

namespace gateway {
namespace {

// A label value with the characters the format escapes escaped.
std::string Label(const std::string& value) {
  // A quote, a backslash or a line end would otherwise break the label: a"b becomes a\"b.
  std::string escaped;
  for (char c : value) {
    if (c == '\\' || c == '"') escaped += '\\';
    if (c == '\n') {
      escaped += "\\n";
      continue;
    }
    escaped += c;
  }
  return escaped;
}

}  // namespace

std::string MetricsText(Store& store, const ModemBoard& board) {
  std::ostringstream out;
  out << "# HELP pagewren_parts Message parts in the queue by state and modem (IMEI).\n"
      << "# TYPE pagewren_parts gauge\n";
  for (const auto& [key, count] : store.PartCounts())
    out << "pagewren_parts{state=\"" << Label(key.first) << "\",modem=\"" << Label(key.second)
        << "\"} " << count << "\n";
  out << "# HELP pagewren_inbox_messages Received messages in the inbox.\n"
      << "# TYPE pagewren_inbox_messages gauge\n"
      << "pagewren_inbox_messages " << store.InboxCount() << "\n";
  const std::vector<ModemStatus> modems = board.All();
  // Pointers to members let the loop below write the same text for four counters and read a
  // different field of each status.
  const std::pair<const char*, int ModemStatus::*> counters[] = {
      {"sent", &ModemStatus::sent},
      {"refused", &ModemStatus::refused},
      {"in_doubt", &ModemStatus::in_doubt},
      {"received", &ModemStatus::received}};
  for (const auto& [name, member] : counters) {
    out << "# HELP pagewren_modem_" << name << "_total Parts sent, refused or in doubt, and "
        << "messages received, by each modem since the start.\n"
        << "# TYPE pagewren_modem_" << name << "_total counter\n";
    for (const ModemStatus& m : modems)
      out << "pagewren_modem_" << name << "_total{modem=\"" << Label(m.name) << "\"} " << m.*member
          << "\n";
  }
  out << "# HELP pagewren_modem_up Whether the modem's link is up.\n"
      << "# TYPE pagewren_modem_up gauge\n";
  for (const ModemStatus& m : modems)
    out << "pagewren_modem_up{modem=\"" << Label(m.name) << "\"} "
        << (m.link == "connected" ? 1 : 0) << "\n";
  const LatencyHistogram latency = board.Latency();
  out << "# HELP pagewren_send_seconds Time from a part's claim to the modem's confirmation.\n"
      << "# TYPE pagewren_send_seconds histogram\n";
  // The buckets are cumulative already, because LatencyHistogram::Add counts a value under every
  // bound it does not exceed; nothing is summed here, and +Inf is simply the total.
  for (std::size_t i = 0; i < latency.counts.size(); ++i)
    out << "pagewren_send_seconds_bucket{le=\"" << LatencyHistogram::kBounds[i] << "\"} "
        << latency.counts[i] << "\n";
  out << "pagewren_send_seconds_bucket{le=\"+Inf\"} " << latency.total << "\n"
      << "pagewren_send_seconds_sum " << latency.sum << "\n"
      << "pagewren_send_seconds_count " << latency.total << "\n";
  return out.str();
}

}  // namespace gateway
