// The codec's received record, filled from the received-PDU parser in the decode code page.
#include "codec/received_message.h"
#include "codec/sms_codec.h"
#include "platform/codepage.h"

int CSmsCodec::ParseReceivedPdu() {
  ReceivedSms& r = received;
  r.decoded = ParseReceivedMessage(r.pdu, r.status);
  const ReceivedMessage& m = r.decoded;
  r.phone = platform::FromUtf16(m.phone, decode_code_page);
  r.time = m.time;
  r.code = m.kind;
  r.text = m.octets ? m.data : platform::FromUtf16(m.text, decode_code_page);
  if (m.kind == received_kind::kStatusReport) {
    r.index = m.reference;  // the message the report is about
    r.delivered = m.delivered;
  }
  dcs = m.dcs;
  user_data = m.user_data;
  return m.result;
}
