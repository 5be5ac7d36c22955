// The GSM 7-bit default alphabet and its extension table (3GPP TS 23.038), and septet packing.
// The phone's own small copy, kept apart from the codec so that each can catch the other's
// mistakes.
#pragma once
#include <string>

namespace phonesim {

// Each character as one septet value (two for the extension table, after 0x1B). Characters the
// alphabet lacks become '?'; the result is false when there was such a character.
bool ToGsmSeptets(const std::u16string& text, std::string* septets);
// Septet values back to text; an escape without a known follower reads as a space.
std::u16string FromGsmSeptets(const std::string& septets);

// Packs septet values into octets, starting after `fill_bits` zero bits (0 to 6).
std::string PackSeptets(const std::string& septets, int fill_bits = 0);
// Reads `count` septets from `octets`, starting after `fill_bits` bits; stops early at the end.
std::string UnpackSeptets(const std::string& octets, int count, int fill_bits = 0);

}  // namespace phonesim
