// The received-PDU parser. Octets are read in place from the hex text, and the text is decoded
// straight into UTF-16, so a message costs a handful of allocations and no code page work.
#include "codec/received_message.h"

#include <algorithm>

#include "codec/gsm7_decode.h"
#include "base/result_codes.h"

namespace {

using gsm7::HexOctets;

constexpr int kUdhi = 0x40;
constexpr int kMtiMask = 0x03;
constexpr int kSubmitMti = 0x01;
constexpr int kStatusReportMti = 0x02;

enum class Alphabet { kGsm7, kOctets, kUcs2 };

// What TP-DCS says about the user data, by its coding group.
struct Coding {
  Alphabet alphabet = Alphabet::kGsm7;
  bool compressed = false;
  int message_class = -1;
};

Coding ReadCoding(int dcs) {
  Coding coding;
  const int group = dcs >> 4;
  if (group <= 0x7) {  // general data coding, with or without automatic deletion
    coding.compressed = (dcs & 0x20) != 0;
    if (dcs & 0x10) coding.message_class = dcs & 0x03;
    const int alphabet = dcs & 0x0C;
    // The reserved alphabet (0C) is read as the default alphabet, as the standard asks.
    if (alphabet == 0x04) coding.alphabet = Alphabet::kOctets;
    if (alphabet == 0x08) coding.alphabet = Alphabet::kUcs2;
  } else if (group == 0xE) {  // message waiting indication, UCS2
    coding.alphabet = Alphabet::kUcs2;
  } else if (group == 0xF) {  // data coding with message class
    coding.message_class = dcs & 0x03;
    if (dcs & 0x04) coding.alphabet = Alphabet::kOctets;
  }
  // Groups C and D (message waiting) and the reserved 8 to B use the default alphabet.
  return coding;
}

// Octets of the TP-VP field that TP-VPF announces in a SUBMIT's first octet.
std::size_t ValidityOctets(int first_octet) {
  switch (first_octet & 0x18) {
    case 0x10: return 1;  // relative
    case 0x08:            // enhanced
    case 0x18: return 7;  // absolute
    default: return 0;
  }
}

// Semi-octets, low one first: the digits of a number or a time stamp.
char16_t SemiOctetDigit(int value) {
  static const char16_t kDigits[] = u"0123456789*#abc";
  return value < 15 ? kDigits[value] : 0;  // F fills the last octet
}

// The address field at `p` (length in semi-octets, type of address, value) into `phone`;
// returns the position after it.
std::size_t ReadAddress(const HexOctets& o, std::size_t p, std::u16string* phone) {
  const std::size_t semi_octets = static_cast<std::size_t>(o[p]);
  const int type = o[p + 1];
  const HexOctets value = o.Span(p + 2, (semi_octets + 1) / 2);
  if ((type & 0x70) == 0x50) {
    // Alphanumeric: GSM 7-bit text packed into the semi-octets the length counts.
    *phone = gsm7::DecodeSeptets(value, 0, semi_octets * 4 / 7);
  } else {
    if ((type & 0x70) == 0x10) phone->push_back(u'+');  // international
    for (std::size_t k = 0; k < value.size(); ++k) {
      for (int digit : {value[k] & 0x0F, value[k] >> 4}) {
        if (char16_t c = SemiOctetDigit(digit)) phone->push_back(c);
      }
    }
  }
  return p + 2 + (semi_octets + 1) / 2;
}

// Twelve digits of a time stamp at octet `p`, semi-octets swapped back.
std::string TimeDigits(const HexOctets& o, std::size_t p) {
  const std::string_view hex = o.Span(p, 6).hex();
  std::string digits(hex);
  for (std::size_t k = 0; k + 1 < digits.size(); k += 2) std::swap(digits[k], digits[k + 1]);
  return digits;
}

// The zone octet: quarter hours in two swapped semi-octets, bit 3 giving the sign.
int TimeZone(int octet) {
  const int quarters = (octet & 0x07) * 10 + (octet >> 4);
  return octet & 0x08 ? -quarters : quarters;
}

void ReadReport(const HexOctets& o, std::size_t p, ReceivedMessage* m) {
  m->kind = received_kind::kStatusReport;
  m->time = TimeDigits(o, p);
  if (o.size() > p + 6) m->zone = TimeZone(o[p + 6]);
  if (o.size() > p + 14) m->report_status = o[p + 14];
  // 00-1F: the transaction is complete; 20-3F: the centre is still trying; 40 on: it gave up.
  // A report cut off before its TP-ST tells nothing, so it does not count as delivered.
  const int st = m->report_status;
  m->delivered = st >= 0 && st < 0x20 ? 1 : 0;
  const char* outcome = m->delivered              ? " Delivered "
                        : st >= 0x20 && st < 0x40 ? " Pending "
                                                  : " Rejected ";
  const std::string discharge = TimeDigits(o, p + 7);
  m->text.assign(discharge.begin(), discharge.end());
  for (const char* c = outcome; *c; ++c) m->text.push_back(static_cast<char16_t>(*c));
}

// The information elements of a user data header that tell how to put the message together
// and which national tables its text is in.
void ReadHeader(const HexOctets& header, ReceivedMessage* m) {
  for (std::size_t at = 1; at + 1 < header.size();) {
    const int element = header[at];
    const std::size_t length = static_cast<std::size_t>(header[at + 1]);
    const HexOctets v = header.Span(at + 2, length);
    at += 2 + length;
    if (v.size() < length) break;
    int reference = -1, parts = 0, part = 0;
    if (element == 0x00 && length == 3) {
      reference = v[0], parts = v[1], part = v[2];
    } else if (element == 0x08 && length == 4) {
      reference = v[0] << 8 | v[1], parts = v[2], part = v[3];
    } else if (element == 0x04 && length == 2) {
      m->destination_port = v[0], m->origin_port = v[1];
    } else if (element == 0x05 && length == 4) {
      m->destination_port = v[0] << 8 | v[1], m->origin_port = v[2] << 8 | v[3];
    } else if ((element == 0x24 || element == 0x25) && length == 1) {
      int& language = element == 0x24 ? m->single_language : m->locking_language;
      language = gsm7::IsLanguage(v[0]) ? v[0] : 0;
      if (!language) m->unknown_language = v[0];
    }
    // A part number outside 1 to the count makes the element void.
    if (reference >= 0 && parts > 0 && part > 0 && part <= parts) {
      m->concat_reference = reference, m->parts = parts, m->part = part;
    }
  }
}

std::u16string Ucs2Text(const HexOctets& octets, bool* flash) {
  std::u16string text;
  text.reserve(octets.size() / 2);
  for (std::size_t at = 0; at + 1 < octets.size(); at += 2) {
    char16_t unit = static_cast<char16_t>(octets[at] << 8 | octets[at + 1]);
    if (unit == 0) break;  // U+0000 ends the text
    if (unit == 1) {
      unit = u'^';
      *flash = true;
    }
    text.push_back(unit);
  }
  return text;
}

std::string RawOctets(const HexOctets& octets) {
  std::string data(octets.size(), '\0');
  for (std::size_t k = 0; k < octets.size(); ++k) data[k] = static_cast<char>(octets[k]);
  return data;
}

}  // namespace

ReceivedMessage ParseReceivedMessage(std::string_view pdu, int /*status*/) {
  ReceivedMessage m;
  if (pdu.size() < 4) {
    m.result = rc::kBadPdu;
    return m;
  }
  const HexOctets o(pdu);
  std::size_t p = static_cast<std::size_t>(o[0]) + 1;  // past the service centre field
  const int first = o[p++];
  // The PDU names its own kind in TP-MTI (see the header on `status`).
  const int mti = first & kMtiMask;
  const bool stored_submit = mti == kSubmitMti;
  const bool report = mti == kStatusReportMti;
  if (stored_submit || report) m.reference = o[p++];
  p = ReadAddress(o, p, &m.phone);
  if (report) {
    ReadReport(o, p, &m);
    return m;
  }

  m.dcs = o[p + 1];  // after TP-PID
  p += 2;
  if (stored_submit) {
    m.time = "000101000000";
    p += ValidityOctets(first);
  } else {
    m.time = TimeDigits(o, p);
    if (o.size() > p + 6) m.zone = TimeZone(o[p + 6]);
    p += 7;
  }

  const Coding coding = ReadCoding(m.dcs);
  m.message_class = coding.message_class;
  const bool septets = coding.alphabet == Alphabet::kGsm7 && !coding.compressed;
  const std::size_t length = static_cast<std::size_t>(o[p]);  // septets, or octets
  const HexOctets ud = o.Span(p + 1, septets ? (length * 7 + 7) / 8 : length);
  m.user_data.assign(ud.hex());

  std::size_t header_octets = 0;
  if (first & kUdhi) {
    header_octets = std::min<std::size_t>(static_cast<std::size_t>(ud[0]) + 1, ud.size());
    ReadHeader(ud.Span(0, header_octets), &m);
  }
  const HexOctets body = ud.Span(header_octets, ud.size());

  if (coding.compressed || coding.alphabet == Alphabet::kOctets) {
    // Compressed text has no decoder here: the host gets the octets, as for 8-bit data.
    m.kind = received_kind::kData;
    m.octets = true;
    m.data = RawOctets(body);
  } else if (coding.alphabet == Alphabet::kUcs2) {
    bool flash = false;
    m.text = Ucs2Text(body, &flash);
    m.kind = flash ? received_kind::kFlash : received_kind::kText;
  } else {
    // The text starts at the first septet boundary after the header; TP-UDL counts both.
    const std::size_t header_septets = (header_octets * 8 + 6) / 7;
    const std::size_t count = length > header_septets ? length - header_septets : 0;
    m.text = gsm7::DecodeSeptets(ud, header_septets, count,
                                 gsm7::TablesFor(m.locking_language, m.single_language));
    m.kind = received_kind::kText;
  }
  // Class 0 is shown at once; classes 1 to 3 only say where the message is kept, so they are
  // ordinary texts.
  if (!coding.compressed && m.message_class == 0) m.kind = received_kind::kClassText;
  return m;
}
