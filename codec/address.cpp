// Telephone numbers into the address fields of SMS PDUs (reading them: received_message.cpp).
#include "codec/sms_codec.h"

CSmsCodec::Address CSmsCodec::EncodeAddress(const std::string& number) {
  Address address;
  std::string digits;
  for (char c : number) {
    if (c == '+')
      address.type = 0x91;
    else if (c == '*')
      digits.push_back('A');  // the semi-octet values of "*" and "#" in an address
    else if (c == '#')
      digits.push_back('B');
    else
      digits.push_back(c);
  }
  address.length = static_cast<int>(digits.size());
  if (digits.size() % 2 != 0) digits.push_back('F');
  address.digits = SwapSemiOctets(digits);
  return address;
}
