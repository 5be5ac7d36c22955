// One received PDU decoded: SMS-DELIVER, SMS-STATUS-REPORT, or an SMS-SUBMIT the phone keeps
// in its outbox. ParseReceivedMessage reads nothing but its arguments, so the driver, the
// benchmarks and the fuzzer call it alike; CSmsCodec::ParseReceivedPdu copies the result into
// a received record, its texts in a code page.
#pragma once
#include <string>
#include <string_view>

// The message kinds a received message reports (the Code of NewMsg and SMSLastReadCode).
namespace received_kind {
constexpr int kText = 1;
constexpr int kClassText = 3;  // a message class is given: shown at once
constexpr int kFlash = 4;      // UCS2 with U+0001 marks, which show as "^"
constexpr int kData = 5;       // 8-bit or compressed data: the octets as they are
constexpr int kStatusReport = 6;
}  // namespace received_kind

struct ReceivedMessage {
  int result = 1;          // 1, or rc::kBadPdu for a PDU text under 4 characters
  int kind = 0;            // received_kind; 0 while nothing was found
  std::u16string phone;    // sender, recipient of a report, or destination of a stored SUBMIT
  std::string time;        // YYMMDDhhmmss of the centre's time stamp ("000101000000": SUBMIT)
  int zone = 0;            // that time stamp's zone, in quarter hours east of UTC
  std::u16string text;     // text kinds; for a report its discharge time and outcome
  bool octets = false;     // 8-bit or compressed user data, which `data` holds
  std::string data;        // those octets, after the user data header
  int message_class = -1;  // 0 to 3 when TP-DCS gives one
  int dcs = 0;             // TP-DCS
  std::string user_data;   // TP-UD as hex text, header included
  int reference = -1;      // TP-MR of a report or a stored SUBMIT
  int report_status = -1;  // TP-ST of a report; -1 when it was cut off
  int delivered = 0;       // a report of a completed transaction (TP-ST 00 to 1F)
  // Concatenation (8-bit or 16-bit reference): part `part` (from 1) of `parts`; parts 0 when
  // the message stands alone.
  int concat_reference = -1;
  int part = 0;
  int parts = 0;
  // National language tables the header names for a 7-bit text (0: the default alphabet and
  // its extension table). An identifier no table is known for is kept in unknown_language, and
  // the default table serves in its place.
  int locking_language = 0;
  int single_language = 0;
  int unknown_language = -1;
  // Application ports (8-bit or 16-bit addressing); -1 when none are given.
  int destination_port = -1;
  int origin_port = -1;
};

// Decodes `pdu` (hex text from the service centre field on). Its TP-MTI alone tells a DELIVER,
// a stored SUBMIT and a status report apart: `status`, the storage status the phone gave with
// it, does not decide the kind (some firmware stores reports as "stored sent"). A PDU cut
// short or garbled reads as far as it goes; fields past its end come out empty or 0.
ReceivedMessage ParseReceivedMessage(std::string_view pdu, int status);
