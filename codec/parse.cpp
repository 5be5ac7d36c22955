// The received-PDU parser: SMS-DELIVER, SMS-STATUS-REPORT and stored SMS-SUBMIT into `received`.
// A truncated or garbled PDU reads as far as it goes; fields past its end come out empty or 0.
#include <algorithm>

#include "codec/gsm7.h"
#include "codec/sms_codec.h"
#include "link/result_codes.h"

namespace {

constexpr int kUdhi = 0x40;
constexpr int kStatusReport = 6;

// Octets of the TP-VP field that TP-VPF announces in a SUBMIT's first octet.
int ValidityOctets(int first_octet) {
  switch (first_octet & 0x18) {
    case 0x10: return 1;  // relative
    case 0x08:            // enhanced
    case 0x18: return 7;  // absolute
    default: return 0;
  }
}

std::size_t CountPrintable(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x7F;
  }));
}

}  // namespace

int CSmsCodec::ParseReceivedPdu() {
  ReceivedSms& r = received;
  r.phone.clear();
  r.text.clear();
  r.time.clear();
  r.code = 0;
  const std::string& pdu = r.pdu;
  if (pdu.size() < 4) return rc::kBadPdu;

  int p = ReadOctet(pdu, 0) + 1;  // past the service centre field
  int first = ReadOctet(pdu, p++);
  bool stored_submit = r.status == 2 || r.status == 3;
  bool report = !stored_submit && (first & 0x02);
  if (report) {
    r.index = ReadOctet(pdu, p);  // TP-MR: the message the report is about
    r.code = kStatusReport;
  }
  if (stored_submit || report) ++p;

  int digits = ReadOctet(pdu, p);
  r.phone = DecodeAddress(ReadOctet(pdu, p + 1), HexSpan(pdu, p + 2, (digits + 1) / 2 * 2));
  p += (digits + 1) / 2 + 2;

  if (report) {
    r.time = SwapSemiOctets(HexSpan(pdu, p, 12));
    // A report cut off before its TP-ST tells nothing, so it does not count as delivered.
    r.delivered = HexSpan(pdu, p + 14, 2) == "00" ? 1 : 0;
    r.text = SwapSemiOctets(HexSpan(pdu, p + 7, 12)) + (r.delivered ? " Delivered " : " Rejected ");
    return rc::kOk;
  }

  dcs = ReadOctet(pdu, p + 1);  // after TP-PID
  p += 2;
  if (stored_submit) {
    r.time = "000101000000";
    p += ValidityOctets(first);
  } else {
    r.time = SwapSemiOctets(HexSpan(pdu, p, 12));  // the time zone octet is not used
    p += 7;
  }
  int length = ReadOctet(pdu, p);  // septets for 7-bit data, else octets
  user_data = HexSpan(pdu, p + 1, 2 * length);

  // TP-UDHI says whether a header (concatenation, ports) comes first; it is dropped. In 7-bit
  // data the text starts at the next septet boundary after it.
  std::size_t header_octets = 0;
  if (first & kUdhi)
    header_octets = std::min<std::size_t>(ReadOctet(user_data, 0) + 1, user_data.size() / 2);
  std::string data = user_data.substr(2 * header_octets);
  std::size_t header_septets = (header_octets * 8 + 6) / 7;

  int alphabet = dcs & 0x0C;
  std::string septets;
  if (alphabet == 0x00) {
    septets = gsm7::Unpack(user_data);
    septets.erase(0, header_septets);
    // Some phones mark 8-bit data as 7-bit: take whichever reading holds more plain text.
    if (CountPrintable(DecodeOctets(data)) > CountPrintable(septets)) {
      alphabet = 0x04;
      dcs |= 0x04;
    }
  }

  if (alphabet == 0x08) {
    bool flash = false;
    for (std::size_t at = 0; at + 4 <= data.size(); at += 4) {
      if (data.compare(at, 4, "0001") == 0) {
        data.replace(at, 4, "005E");
        flash = true;
      }
    }
    r.code = flash ? 4 : 1;
    r.text = DecodeUcs2(data);
  } else if (alphabet == 0x00) {
    r.code = 1;
    std::size_t text_septets = static_cast<std::size_t>(length);
    text_septets = text_septets > header_septets ? text_septets - header_septets : 0;
    r.text = Gsm7ToLocal(septets.substr(0, text_septets));
  } else {
    r.code = 5;
    r.text = DecodeOctets(data);
  }
  if ((dcs & 0xF0) == 0x10) r.code = 3;  // a message class is given: shown at once
  return rc::kOk;
}
