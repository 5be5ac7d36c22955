/*
 * Works out values from the store's records alone, without a database.
 */
#include "gateway/store.h"

#include "gateway/crypto.h"

namespace gateway {

std::vector<PartStatus> MessageRecord::Statuses() const {
  std::vector<PartStatus> statuses;
  for (const PartRecord& p : parts) statuses.push_back({p.state, p.report});
  return statuses;
}

std::string Receipt(const InboxMessage& m) {
  // id and received_at stay out, as they can differ between repeats.
  return ToHex(Sha256(m.modem + '\n' + m.sender + '\n' + m.time + '\n' + m.text));
}

}  // namespace gateway
