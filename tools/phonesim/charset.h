// Texts in the character set chosen with +CSCS (27.007): phone-book names and the service centre
// number travel in it. Known sets: "GSM" (default alphabet, one byte a septet), "IRA" (ASCII),
// "8859-1", "PCCP437", "UCS2" (four hex digits a UTF-16 unit) and "HEX" (hex of the GSM bytes).
#pragma once
#include <string>

namespace phonesim {

bool IsKnownCharset(const std::string& name);
// Characters the set cannot hold become '?'.
std::string EncodeCharset(const std::u16string& text, const std::string& charset);
// False when `text` is not valid in the set.
bool DecodeCharset(const std::string& text, const std::string& charset, std::u16string* out);

// Local UTF-8 text <-> UTF-16.
std::u16string FromUtf8(const std::string& text);
std::string ToUtf8(const std::u16string& text);

}  // namespace phonesim
