/*
 * Selects the controls of an exchange; reading ignores the id list.
 */
#include "demo/data_exchange.h"

#include <algorithm>

bool CDataExchange::Wants(int id) const {
  return reading_ || ids_.empty() || std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}
