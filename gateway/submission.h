// A POST /v1/messages body read into a message for the queue, its PDUs built: the one place
// that judges what a client asks to send.
#pragma once
#include <cstdint>
#include <string>

#include "gateway/store.h"

namespace gateway {

struct Submission {
  NewMessage message;
  std::string error;  // empty when the body was good
};

// Reads the JSON body {to, text, report, validity, language, class0, modem, priority,
// not_before}. `to` is a number of digits with an optional "+"; `text` UTF-8; `validity`
// minutes (0: none); `language` a national language table (0 none, 1-13, -1 chosen per
// message); `not_before` ISO 8601 with a zone. The error names the field at fault.
Submission ReadSubmission(const std::string& body);

// Whether the SMS-SUBMIT PDU (hex, service centre field first) asks for a status report.
bool AsksForReport(const std::string& pdu);

}  // namespace gateway
