// Hex text: octets as upper-case hexadecimal, two digits each, and the semi-octet swap of
// telephone numbers and time stamps.
#include "codec/sms_codec.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string CSmsCodec::HexOfBytes(const unsigned char* bytes, std::size_t count) {
  std::string hex;
  hex.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    hex.push_back(kHexDigits[bytes[i] >> 4]);
    hex.push_back(kHexDigits[bytes[i] & 0x0F]);
  }
  return hex;
}

std::string CSmsCodec::HexOctet(int value) {
  unsigned char byte = static_cast<unsigned char>(value & 0xFF);
  return HexOfBytes(&byte, 1);
}

std::string CSmsCodec::EncodeOctets(const std::string& text) {
  return HexOfBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string CSmsCodec::DecodeOctets(const std::string& hex) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(ReadOctet(hex, static_cast<int>(i / 2))));
  return bytes;
}

int CSmsCodec::ReadOctet(const std::string& pdu, int position) {
  if (position < 0) return 0;
  std::size_t at = static_cast<std::size_t>(position) * 2;
  if (at + 1 >= pdu.size()) return 0;
  int high = DigitValue(pdu[at]);
  int low = DigitValue(pdu[at + 1]);
  if (high < 0 || low < 0) return 0;
  return high * 16 + low;
}

std::string CSmsCodec::SwapSemiOctets(const std::string& text) {
  std::string swapped = text;
  for (std::size_t k = 0; k + 1 < swapped.size(); k += 2) std::swap(swapped[k], swapped[k + 1]);
  return swapped;
}

std::string CSmsCodec::HexWord(int value) { return HexOctet(value >> 8) + HexOctet(value); }

std::string CSmsCodec::HexLittleEndian(uint32_t value, int octets) {
  std::string hex;
  for (int i = 0; i < octets; ++i) hex += HexOctet(static_cast<int>(value >> (8 * i)));
  return hex;
}
