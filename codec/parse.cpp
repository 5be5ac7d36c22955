// A received record, filled from the received-PDU parser in the host's code page.
#include "codec/received_message.h"
#include "codec/sms_codec.h"
#include "platform/codepage.h"

int CSmsCodec::ParseReceivedPdu(ReceivedSms& r, int code_page) {
  r.decoded = ParseReceivedMessage(r.pdu, r.status);
  const ReceivedMessage& m = r.decoded;
  r.phone = platform::FromUtf16(m.phone, code_page);
  r.time = m.time;
  r.code = m.kind;
  r.text = m.octets ? m.data : platform::FromUtf16(m.text, code_page);
  if (m.kind == received_kind::kStatusReport) {
    r.index = m.reference;  // the message the report is about
    r.delivered = m.delivered;
  }
  return m.result;
}
