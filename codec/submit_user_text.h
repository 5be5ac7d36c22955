// A message text in the alphabet it travels in, and its cutting into parts.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "codec/submit_message.h"

namespace submit {

enum class Alphabet { kGsm7, kOctets, kUcs2 };

struct UserText {
  Alphabet alphabet = Alphabet::kGsm7;
  std::string codes;     // kGsm7: GSM codes, escapes included; kOctets: the bytes
  std::u16string units;  // kUcs2: UTF-16 units
  // kGsm7: the national languages whose locking and single shift tables the codes are in (0:
  // the default alphabet, the extension table). The header of every part names them.
  int locking_language = 0;
  int single_language = 0;

  // Septets, octets or UTF-16 units.
  std::size_t size() const { return alphabet == Alphabet::kUcs2 ? units.size() : codes.size(); }
  // Octets of user data that `count` units take (septets are counted, not packed).
  std::size_t UdlOf(std::size_t count) const {
    return alphabet == Alphabet::kUcs2 ? 2 * count : count;
  }
};

// The text in the GSM alphabet when every character has a code, else in UCS2.
UserText TextOrUcs2(const std::u16string& text);

// How a text is cut: into independent messages, or one message when it fits and else
// concatenated parts.
enum class Layout { kIndependent, kConcatenated };

// The text in the encoding that takes the fewest parts when `language` (1 to 13; -1 any
// language) may lend its tables: the default alphabet, the default alphabet with the
// language's single shift table, its locking and single shift tables, or UCS2. Ties go to the
// default alphabet, then to the fewer header octets, then to the lower language. Language 0
// (or any other value) gives TextOrUcs2.
UserText ChooseUserText(const std::u16string& text, int language, Layout layout);

// The information elements that name the text's national tables, as hex text; empty for none.
std::string LanguageElements(const UserText& text);

// The concatenation element: identifier, length, reference, part count and sequence number.
constexpr std::size_t kConcatenationOctets = 5;

// The concatenation element (8-bit reference) of part `sequence` (from 1) of `parts`, as hex.
std::string ConcatenationElement(int reference, std::size_t parts, std::size_t sequence);

// Octets of a user data header that holds `element_octets` of information elements, its length
// octet included; 0 when there are no elements (and so no header).
inline std::size_t HeaderOctets(std::size_t element_octets) {
  return element_octets ? element_octets + 1 : 0;
}

// Units of text one part holds behind a user data header of `header_octets` (0: no header). A
// 7-bit text starts at the first septet boundary after the header.
std::size_t PartRoom(Alphabet alphabet, std::size_t header_octets);

// Its bytes when every unit lies in Latin-1, else UCS2.
UserText OctetsOrUcs2(const std::u16string& text);

// The length of each part when at most `capacity` units go in one part. A part never ends
// between an escape and its character or between the halves of a surrogate pair; such a part
// is one unit shorter. An empty text has no parts.
std::vector<std::size_t> PartLengths(const UserText& text, std::size_t capacity);

// Sets TP-SRR in the first octet of a built SMS-SUBMIT header.
void AskForReport(std::string& header);

// Appends units [from, from + count) as hex text; septets start `fill_bits` into the first
// octet.
void AppendUserData(const UserText& text, std::size_t from, std::size_t count, int fill_bits,
                    std::string& hex);

// Appends TP-UDL and TP-UD of a part that carries units [from, from + count) behind a header of
// `elements` (hex text of information elements; empty: no header).
void AppendPart(const UserText& text, std::size_t from, std::size_t count,
                const std::string& elements, std::string& pdu);

// Appends one PDU for each of `count` parts to message.pdus: message.header (with TP-SRR for the
// last part when a report is wanted) and what append_body(i, pdu) adds.
template <typename AppendBody>
void AppendParts(const SubmitRequest& request, SubmitMessage& message, std::size_t count,
                 AppendBody append_body) {
  constexpr std::size_t kMaxBodyDigits = 2 + 2 * 140;  // TP-UDL and 140 octets of user data
  message.pdus.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if ((i + 1 == count || request.report_every_part) && request.need_report)
      AskForReport(message.header);
    message.pdus.emplace_back();
    std::string& pdu = message.pdus.back();
    pdu.reserve(message.header.size() + kMaxBodyDigits);
    pdu += message.header;
    append_body(i, pdu);
  }
}

}  // namespace submit
