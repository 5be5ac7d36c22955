// The received-PDU parser on arbitrary text: it must never read outside it, crash or hang, and
// what it reports must hold together.
// Input: one byte choosing the storage status (bits 0-1) and the decode code page (bits 2-3),
// then the PDU text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codec/received_message.h"
#include "codec/sms_codec.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int kCodePages[] = {1252, 65001, 1251, 932};
  CSmsCodec::ReceivedSms received;
  received.status = data[0] & 3;
  received.pdu.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  const int result = CSmsCodec::ParseReceivedPdu(received, kCodePages[(data[0] >> 2) & 3]);
  const ReceivedMessage& m = received.decoded;
  const std::size_t octets = received.pdu.size() / 2;
  Check(result == 1 || (result == -24 && m.kind == 0));
  if (result != 1) return 0;
  Check(m.kind == 1 || (m.kind >= 3 && m.kind <= 6));
  Check(m.text.size() <= octets * 8 / 7 + 20 && m.data.size() <= octets);
  Check(m.octets ? m.text.empty() : m.data.empty());
  Check(m.phone.size() <= 2 * 255 + 1);
  Check(m.message_class >= -1 && m.message_class <= 3);
  // A concatenation element is kept only when it makes sense.
  Check(m.parts == 0 ? m.part == 0 && m.concat_reference == -1
                     : m.part >= 1 && m.part <= m.parts && m.concat_reference >= 0);
  Check(m.destination_port >= -1 && m.destination_port <= 0xFFFF);
  // National language elements name a known language, or are kept as unknown.
  Check(m.locking_language >= 0 && m.locking_language <= 13);
  Check(m.single_language >= 0 && m.single_language <= 13);
  Check(m.unknown_language >= -1 && m.unknown_language <= 0xFF);
  Check(m.kind != 6 || (m.delivered == 1) == (m.report_status >= 0 && m.report_status < 0x20));
  return 0;
}
