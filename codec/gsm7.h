// Septet packing of the GSM 7-bit default alphabet (reading it back: codec/gsm7_decode.h).
#pragma once
#include <string>

namespace gsm7 {

// GSM codes (one byte each, 0 to 127) packed into septets, as hex text.
std::string Pack(const std::string& codes);

}  // namespace gsm7
