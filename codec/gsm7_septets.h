// The GSM 7-bit default alphabet from the sender's side: Unicode characters to GSM codes (the
// extension table reached through the escape code included), and septet packing at any bit
// offset, as the builders of outgoing messages need them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gsm7 {

constexpr char kEscape = 0x1B;

// The GSM codes of `text`, one byte each; a character of the extension table gives the escape
// code and its own code. False when some character has no code (the text then needs UCS2).
bool SeptetsOf(std::u16string_view text, std::string& septets);

// Appends `count` septets packed as hex text, the first one starting `fill_bits` (0 to 6) bits
// into the first octet; the fill bits and the unused bits of the last octet are zero.
void AppendPacked(const char* septets, std::size_t count, int fill_bits, std::string& hex);

}  // namespace gsm7
