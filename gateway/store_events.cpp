/*
 * Builds the JSON bodies of webhook events from the arguments alone, with no database access.
 */
#include "gateway/store_events.h"

#include "gateway/states.h"

namespace gateway {

nlohmann::json AcceptedEvent(int64_t message_id) {
  return {{"type", "message.accepted"}, {"message_id", message_id}, {"state", "queued"}};
}

// `states` has to hold every part of the message, since both the state and the delivery are worked
// out from the whole list.
nlohmann::json StatusEvent(int64_t message_id, const std::vector<PartStatus>& states) {
  return {{"type", "message.status"},
          {"message_id", message_id},
          {"state", StateName(MessageState(states))},
          {"delivery", DeliveryState(states)}};
}

nlohmann::json ReceivedEvent(int64_t inbox_id, const InboxMessage& message) {
  return {{"type", "message.received"}, {"inbox_id", inbox_id}, {"from", message.sender},
          {"time", message.time},       {"text", message.text}, {"modem", message.modem}};
}

}  // namespace gateway
