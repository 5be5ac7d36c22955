// The SMS-SUBMIT header every builder puts in front of its user data.
#include <algorithm>

#include "codec/sms_codec.h"
#include "codec/submit_message.h"
#include "base/result_codes.h"

namespace {

// Relative TP-VP for a validity in minutes.
int RelativeValidity(int minutes) {
  int value;
  if (minutes < 720)
    value = minutes / 5 - 1;  // steps of 5 minutes
  else if (minutes < 1440)
    value = (minutes - 720) / 30 + 143;  // 12 hours and steps of 30 minutes
  else if (minutes < 43200)
    value = minutes / 1440 + 166;  // days
  else if (minutes < 302400)
    value = minutes / 10080 + 192;  // weeks
  else
    value = 255;
  return std::clamp(value, 0, 255);
}

// TP-DA holds at most 20 semi-octets of digits, "*" and "#": anything else would make the hex
// text of the PDU, which goes to the phone as it is, carry other bytes.
bool IsDialable(const std::string& number) {
  int digits = 0;
  for (char c : number) {
    if (c == '+') continue;
    if ((c < '0' || c > '9') && c != '*' && c != '#') return false;
    ++digits;
  }
  return digits >= 1 && digits <= 20;
}

}  // namespace

int BuildSubmitHeaderText(const std::string& destination, bool report, int validity, bool udhi,
                          int dcs, std::string& header) {
  header.clear();
  if (!IsDialable(destination)) return rc::kCannotBuild;
  int first = report ? 0x21 : 0x01;
  if (validity > 0) first |= 0x10;
  if (udhi) first |= 0x40;
  const CSmsCodec::Address address = CSmsCodec::EncodeAddress(destination);
  header.reserve(30 + address.digits.size());
  header += "00";
  header += CSmsCodec::HexOctet(first);
  header += "00";
  header += CSmsCodec::HexOctet(address.length);
  header += CSmsCodec::HexOctet(address.type);
  header += address.digits;
  header += "00";
  header += CSmsCodec::HexOctet(dcs);
  if (validity > 0) header += CSmsCodec::HexOctet(RelativeValidity(validity));
  return rc::kOk;
}
