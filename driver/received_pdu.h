// Judging a PDU line the phone handed over before the parser sees it.
#pragma once
#include <string>

#include "codec/sms_codec.h"

// Whether `pdu` holds the whole message its header announced: hex digits only, and at least
// `tpdu_length` octets after the service centre field (the length the phone gives does not
// count that field). A line cut short or garbled on its way fails, so it is never taken for a
// message that was read.
inline bool HoldsTpdu(const std::string& pdu, int tpdu_length) {
  if (tpdu_length <= 0 || pdu.size() < 2 || pdu.size() % 2 != 0 ||
      pdu.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
    return false;
  const long octets = static_cast<long>(pdu.size() / 2);
  return octets - 1 - CSmsCodec::ReadOctet(pdu, 0) >= tpdu_length;
}
