// Septet packing of the GSM 7-bit default alphabet, shared by the character sets and the
// received-PDU parser.
#pragma once
#include <string>

namespace gsm7 {

// GSM codes (one byte each, 0 to 127) packed into septets, as hex text.
std::string Pack(const std::string& codes);

// The septets packed in hex text, each as its Windows-1252 byte from the alphabet table: one
// byte for every septet that whole octets hold.
std::string Unpack(const std::string& hex);

}  // namespace gsm7
