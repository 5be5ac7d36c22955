// The received-PDU parser on arbitrary text: it must never read outside it, crash or hang.
// Input: one byte choosing the storage status (bits 0-1) and the decode code page (bits 2-3),
// then the PDU text.
#include <cstddef>
#include <cstdint>

#include "codec/sms_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int kCodePages[] = {1252, 65001, 1251, 932};
  CSmsCodec codec;
  codec.received.status = data[0] & 3;
  codec.decode_code_page = kCodePages[(data[0] >> 2) & 3];
  codec.received.pdu.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  codec.ParseReceivedPdu();
  return 0;
}
