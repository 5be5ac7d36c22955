#include "tools/phonesim/pdu.h"

#include "platform/codepage.h"
#include "tools/phonesim/gsm_alphabet.h"

namespace phonesim {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kSemiOctets[] = "0123456789*#abc";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Octet(int value) { return ToHex(std::string(1, static_cast<char>(value & 0xFF))); }

// Reads octets from the front of a PDU; running past the end marks the reader failed.
class Reader {
 public:
  explicit Reader(const std::string& octets) : data_(octets) {}
  int Next() {
    if (at_ >= data_.size()) {
      failed_ = true;
      return 0;
    }
    return static_cast<unsigned char>(data_[at_++]);
  }
  std::string Take(std::size_t n) {
    if (data_.size() - at_ < n) {
      failed_ = true;
      at_ = data_.size();
      return {};
    }
    std::string part = data_.substr(at_, n);
    at_ += n;
    return part;
  }
  std::size_t position() const { return at_; }
  std::size_t left() const { return data_.size() - at_; }
  bool failed() const { return failed_; }

 private:
  const std::string& data_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

std::string DecodeSemiOctets(const std::string& octets, std::size_t digits) {
  std::string number;
  for (std::size_t i = 0; i < digits && i / 2 < octets.size(); ++i) {
    const int byte = static_cast<unsigned char>(octets[i / 2]);
    const int nibble = (i % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
    if (nibble < 15) number.push_back(kSemiOctets[nibble]);
  }
  return number;
}

// An address field whose first octet counts digits (TP-DA, TP-OA, TP-RA).
void ReadAddress(Reader& r, std::string* number, int* type) {
  const int digits = r.Next();
  *type = r.Next();
  const std::string octets = r.Take(static_cast<std::size_t>(digits + 1) / 2);
  if ((*type & 0x70) == 0x50) {  // alphanumeric: packed GSM characters
    *number = platform::FromUtf16(FromGsmSeptets(UnpackSeptets(octets, digits * 4 / 7)), 65001);
    return;
  }
  *number = DecodeSemiOctets(octets, static_cast<std::size_t>(digits));
  if (*type == 0x91) number->insert(0, "+");
}

std::size_t UserDataOctets(int dcs, int udl) {
  return DcsAlphabet(dcs) == 0 ? (static_cast<std::size_t>(udl) * 7 + 7) / 8
                               : static_cast<std::size_t>(udl);
}

}  // namespace

std::string ToHex(const std::string& octets) {
  std::string hex;
  for (char c : octets) {
    const auto b = static_cast<unsigned char>(c);
    hex.push_back(kHexDigits[b >> 4]);
    hex.push_back(kHexDigits[b & 0x0F]);
  }
  return hex;
}

bool FromHex(const std::string& hex, std::string* octets) {
  octets->clear();
  if (hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    octets->push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

int DcsAlphabet(int dcs) {
  if ((dcs & 0xC0) == 0x00 || (dcs & 0xC0) == 0x40) {  // general data coding
    if (dcs & 0x20) return 1;                          // compressed: octets to us
    const int alphabet = (dcs >> 2) & 3;
    return alphabet == 3 ? 1 : alphabet;
  }
  if ((dcs & 0xF0) == 0xF0) return (dcs & 0x04) ? 1 : 0;
  if ((dcs & 0xF0) == 0xE0) return 2;
  if ((dcs & 0xF0) == 0xC0 || (dcs & 0xF0) == 0xD0) return 0;
  return 1;
}

bool ParsePdu(const std::string& hex, Tpdu* pdu, std::string* error) {
  std::string octets;
  if (hex.empty() || !FromHex(hex, &octets)) {
    *error = "not hexadecimal octets";
    return false;
  }
  *pdu = Tpdu();
  Reader r(octets);
  const int sca_length = r.Next();
  if (sca_length > 0) {
    const int type = r.Next();
    pdu->service_centre = DecodeSemiOctets(r.Take(static_cast<std::size_t>(sca_length - 1)),
                                           static_cast<std::size_t>(sca_length - 1) * 2);
    if (type == 0x91) pdu->service_centre.insert(0, "+");
  }
  const std::size_t tpdu_start = r.position();
  pdu->first_octet = r.Next();
  const int mti = pdu->first_octet & 3;
  if (mti == 3) {
    *error = "reserved message type";
    return false;
  }
  pdu->type = static_cast<TpduType>(mti);
  if (pdu->type != TpduType::kDeliver) pdu->reference = r.Next();
  ReadAddress(r, &pdu->address, &pdu->address_type);
  if (pdu->type == TpduType::kStatusReport) {
    pdu->timestamp = r.Take(7);
    pdu->discharge_time = r.Take(7);
    pdu->status = r.Next();
    // Optional parameters may follow; the phone has no use for them.
    r.Take(r.left());
  } else {
    pdu->pid = r.Next();
    pdu->dcs = r.Next();
    if (pdu->type == TpduType::kSubmit) {
      const int vpf = (pdu->first_octet >> 3) & 3;
      pdu->validity = r.Take(vpf == 0 ? 0 : vpf == 2 ? 1 : 7);
    } else {
      pdu->timestamp = r.Take(7);
    }
    pdu->udl = r.Next();
    if (r.failed()) {
      *error = "ends before the user data";
      return false;
    }
    const bool septets = DcsAlphabet(pdu->dcs) == 0;
    if (pdu->udl > (septets ? 160 : 140)) {
      *error = "user data length beyond one message";
      return false;
    }
    const std::size_t expected = UserDataOctets(pdu->dcs, pdu->udl);
    if (r.left() != expected) {
      *error = "user data length " + std::to_string(pdu->udl) + " does not match " +
               std::to_string(r.left()) + " octets of user data";
      return false;
    }
    pdu->user_data = r.Take(expected);
  }
  if (r.failed()) {
    *error = "ends too early";
    return false;
  }
  pdu->tpdu_octets = static_cast<int>(octets.size() - tpdu_start);
  return true;
}

std::string MessageText(const Tpdu& pdu) {
  const std::string& ud = pdu.user_data;
  std::size_t header = 0;
  if (pdu.has_header() && !ud.empty()) header = 1 + static_cast<unsigned char>(ud[0]);
  if (header > ud.size()) header = ud.size();
  switch (DcsAlphabet(pdu.dcs)) {
    case 0: {
      // Text septets start at the first septet boundary after the header.
      const int header_septets = static_cast<int>((header * 8 + 6) / 7);
      const int fill = header_septets * 7 - static_cast<int>(header * 8);
      const std::string septets = UnpackSeptets(ud.substr(header), pdu.udl - header_septets, fill);
      return platform::FromUtf16(FromGsmSeptets(septets), 65001);
    }
    case 2: {
      std::u16string text;
      for (std::size_t i = header; i + 1 < ud.size(); i += 2)
        text.push_back(static_cast<char16_t>((static_cast<unsigned char>(ud[i]) << 8) |
                                             static_cast<unsigned char>(ud[i + 1])));
      return platform::FromUtf16(text, 65001);
    }
    default: return ud.substr(header);
  }
}

std::string SwapDigits(const std::string& digits) {
  std::string padded = digits;
  if (padded.size() % 2 != 0) padded.push_back('F');
  std::string swapped;
  for (std::size_t i = 0; i < padded.size(); i += 2) {
    swapped.push_back(padded[i + 1]);
    swapped.push_back(padded[i]);
  }
  return swapped;
}

std::string EncodeAddress(const std::string& number) {
  const bool international = !number.empty() && number[0] == '+';
  const std::string digits = international ? number.substr(1) : number;
  return Octet(static_cast<int>(digits.size())) + (international ? "91" : "81") +
         SwapDigits(digits);
}

std::string EncodeServiceCentre(const std::string& number) {
  if (number.empty()) return "00";
  const bool international = number[0] == '+';
  const std::string digits = international ? number.substr(1) : number;
  return Octet(static_cast<int>((digits.size() + 1) / 2 + 1)) + (international ? "91" : "81") +
         SwapDigits(digits);
}

std::string BuildDeliver(const std::string& service_centre, const std::string& sender, int pid,
                         int dcs, const std::string& timestamp, int udl,
                         const std::string& user_data, bool has_header, bool report_follows) {
  // TP-MMS set: no more messages are waiting.
  const int first = 0x04 | (report_follows ? 0x20 : 0) | (has_header ? 0x40 : 0);
  return EncodeServiceCentre(service_centre) + Octet(first) + EncodeAddress(sender) + Octet(pid) +
         Octet(dcs) + ToHex(timestamp) + Octet(udl) + ToHex(user_data);
}

std::string BuildStatusReport(const std::string& service_centre, int reference,
                              const std::string& recipient, int recipient_type,
                              const std::string& timestamp, const std::string& discharge_time,
                              int status) {
  std::string address = EncodeAddress(recipient);
  address.replace(2, 2, Octet(recipient_type));
  return EncodeServiceCentre(service_centre) + "06" + Octet(reference) + address +
         ToHex(timestamp) + ToHex(discharge_time) + Octet(status);
}

}  // namespace phonesim
