// Judging a PDU line the phone handed over before the parser sees it, and parsing it.
#pragma once
#include <string>
#include <vector>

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

// A "+CMGR:", "+CMGL:" or "+CMT:" header line and the PDU line after it. The header's fields
// are split at commas outside quotes, so an alpha field may hold commas, or "OK"; the TPDU
// length is always the last field.
struct PduLines {
  std::vector<std::string> fields;  // of the header, without their quotes
  int tpdu_length = 0;
  std::string pdu;  // empty when the line after the header is "OK"
};

// Reads the header that starts at `at` (its prefix included) and the line after it. False while
// either line has not received its line end.
bool ReadPduLines(const std::string& text, std::size_t at, std::size_t prefix_length,
                  PduLines* lines);

// Decodes received.pdu (CSmsCodec::ParseReceivedPdu, texts in `code_page`) and notes in the log
// what the message could not be read with. 1, or the parser's result code.
int ParseReceived(CSmsCodec::ReceivedSms& received, int code_page);
