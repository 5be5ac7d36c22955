// GET /metrics: the queue, the modems and the send latency in the Prometheus text format.
#pragma once
#include <string>

#include "gateway/modem_board.h"
#include "gateway/store.h"

namespace gateway {

std::string MetricsText(Store& store, const ModemBoard& board);

}  // namespace gateway
