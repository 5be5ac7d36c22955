// Message texts by alphabet: choosing it, cutting the text into parts and writing a part's user
// data.
#include "codec/submit_user_text.h"

#include "codec/gsm7_septets.h"
#include "codec/sms_codec.h"

namespace submit {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }

// Whether the unit at `at` must not be the last of a part.
bool StartsPair(const UserText& text, std::size_t at) {
  if (text.alphabet == Alphabet::kUcs2) return IsHighSurrogate(text.units[at]);
  return text.alphabet == Alphabet::kGsm7 && text.codes[at] == gsm7::kEscape;
}

void AppendOctet(unsigned octet, std::string& hex) {
  hex.push_back(kHexDigits[(octet >> 4) & 0x0F]);
  hex.push_back(kHexDigits[octet & 0x0F]);
}

}  // namespace

UserText TextOrUcs2(const std::u16string& text) {
  UserText user;
  if (gsm7::SeptetsOf(text, user.codes)) return user;
  user.alphabet = Alphabet::kUcs2;
  user.codes.clear();
  user.units = text;
  return user;
}

UserText OctetsOrUcs2(const std::u16string& text) {
  UserText user;
  user.alphabet = Alphabet::kOctets;
  user.codes.reserve(text.size());
  for (char16_t c : text) {
    if (c > 0xFF) {
      user.alphabet = Alphabet::kUcs2;
      user.codes.clear();
      user.units = text;
      return user;
    }
    user.codes.push_back(static_cast<char>(c));
  }
  return user;
}

std::vector<std::size_t> PartLengths(const UserText& text, std::size_t capacity) {
  std::vector<std::size_t> lengths;
  const std::size_t size = text.size();
  for (std::size_t at = 0; at < size;) {
    std::size_t length = size - at < capacity ? size - at : capacity;
    // Pairs only come whole, so a pair start as the last unit means its second half is next.
    if (at + length < size && StartsPair(text, at + length - 1)) --length;
    lengths.push_back(length);
    at += length;
  }
  return lengths;
}

void AskForReport(std::string& header) {
  // The first octet follows the one-octet service centre field.
  const unsigned first = static_cast<unsigned>(CSmsCodec::ReadOctet(header, 1)) | 0x20;
  header[2] = kHexDigits[first >> 4];
  header[3] = kHexDigits[first & 0x0F];
}

std::string LanguageElements(const UserText& text) {
  std::string elements;
  if (text.alphabet != Alphabet::kGsm7) return elements;
  if (text.single_language) elements += "2401" + CSmsCodec::HexOctet(text.single_language);
  if (text.locking_language) elements += "2501" + CSmsCodec::HexOctet(text.locking_language);
  return elements;
}

std::string ConcatenationElement(int reference, std::size_t parts, std::size_t sequence) {
  return "0003" + CSmsCodec::HexOctet(reference) + CSmsCodec::HexOctet(static_cast<int>(parts)) +
         CSmsCodec::HexOctet(static_cast<int>(sequence));
}

std::size_t PartRoom(Alphabet alphabet, std::size_t header_octets) {
  constexpr std::size_t kUserDataOctets = 140;
  switch (alphabet) {
    case Alphabet::kGsm7: return kUserDataOctets * 8 / 7 - (header_octets * 8 + 6) / 7;
    case Alphabet::kOctets: return kUserDataOctets - header_octets;
    default: return (kUserDataOctets - header_octets) / 2;
  }
}

void AppendUserData(const UserText& text, std::size_t from, std::size_t count, int fill_bits,
                    std::string& hex) {
  switch (text.alphabet) {
    case Alphabet::kGsm7:
      gsm7::AppendPacked(text.codes.data() + from, count, fill_bits, hex);
      break;
    case Alphabet::kOctets:
      for (std::size_t i = from; i < from + count; ++i)
        AppendOctet(static_cast<unsigned char>(text.codes[i]), hex);
      break;
    case Alphabet::kUcs2:
      for (std::size_t i = from; i < from + count; ++i) {
        AppendOctet(text.units[i] >> 8, hex);
        AppendOctet(text.units[i] & 0xFF, hex);
      }
      break;
  }
}

void AppendPart(const UserText& text, std::size_t from, std::size_t count,
                const std::string& elements, std::string& pdu) {
  const std::size_t header = HeaderOctets(elements.size() / 2);
  std::size_t udl = text.UdlOf(count);
  int fill_bits = 0;
  if (text.alphabet == Alphabet::kGsm7) {
    // TP-UDL counts septets: the header's, rounded up to a whole septet, and the text's.
    const std::size_t header_septets = (header * 8 + 6) / 7;
    fill_bits = static_cast<int>(header_septets * 7 - header * 8);
    udl += header_septets;
  } else {
    udl += header;
  }
  pdu += CSmsCodec::HexOctet(static_cast<int>(udl));
  if (header) {
    pdu += CSmsCodec::HexOctet(static_cast<int>(header - 1));
    pdu += elements;
  }
  AppendUserData(text, from, count, fill_bits, pdu);
}

}  // namespace submit
