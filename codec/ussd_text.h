// USSD strings as +CUSD carries them: what the data coding scheme says the text is (the cell
// broadcast coding groups of 3GPP TS 23.038), requests packed as 7-bit septets for modems that
// want them, and answers given as hex of packed septets or of UCS2.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ussd {

enum class Coding { kGsm7, kEightBit, kUcs2 };
// The alphabet of data coding scheme `dcs` (a value outside 0-255 reads as the default, 15).
Coding CodingOf(int dcs);

// `text` packed as septets of the default alphabet, as hex; a CR pads the last octet when its
// seven spare bits would otherwise read as an "@". Nothing when a character has no GSM code.
std::optional<std::string> PackedRequest(std::u16string_view text);

// A +CUSD string given as hex: of UCS2 (Coding kUcs2), or of packed septets (kGsm7), or of
// octets (kEightBit, read as Latin-1). Nothing when `str` is not such hex: then it is text in
// the phone's character set. A string of decimal digits only reads as text unless the modem is
// known to give packed septets (`packed`): an answer such as "1234" is far likelier than
// septets that happen to pack into decimal digits.
std::optional<std::u16string> DecodeHexString(const std::string& str, Coding coding, bool packed);

}  // namespace ussd
