// The bodies of the webhook events a store writes in the same transaction as the change they
// tell of: one form whichever database holds them.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "gateway/store.h"

namespace gateway {

nlohmann::json AcceptedEvent(int64_t message_id);
nlohmann::json StatusEvent(int64_t message_id, const std::vector<PartStatus>& states);
nlohmann::json ReceivedEvent(int64_t inbox_id, const InboxMessage& message);

}  // namespace gateway
