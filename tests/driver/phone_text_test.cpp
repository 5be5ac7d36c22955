#include <gtest/gtest.h>

#include "driver/mobile.h"

namespace {

struct Case {
  const char* manufacturer;
  const char* charset;
  const char* phone_text;
  const char* local_text;
};

TEST(PhoneText, DecodesInThePhonesCharacterSet) {
  const Case cases[] = {
      {"SIEMENS", "UCS2", "00410042", "AB"},
      {"SIEMENS", "HEX", "00410042", "AB"},
      {"SIEMENS", "UCS2", "03A9", "\xCE\xA9"},  // local text is UTF-8 natively
      {"SIEMENS", "GSM", "C8329BFD06", "Hello"},
      {"SIEMENS", "8859-1", "00410042", "00410042"},
      {"SIEMENS", "PCCP437", "Anna", "Anna"},
      {"SIEMENS", "UCS2", "", ""},
      // Wavecom marks UCS2 with "80" and pads it with FF, whatever the set.
      {"WAVECOM MODEM", "GSM", "8000410042FFFF", "AB"},
      {"WAVECOM MODEM", "UCS2", "8000410042", "AB"},
      {"WAVECOM MODEM", "UCS2", "00410042", "00410042"},
      {"WAVECOM MODEM", "GSM", "80FFFF", "80FFFF"},
      {"WAVECOM MODEM", "GSM", "Anna", "Anna"},
  };
  for (const Case& c : cases) {
    CMobile mobile;
    mobile.manufacturer = c.manufacturer;
    mobile.charset = c.charset;
    EXPECT_EQ(mobile.DecodePhoneText(c.phone_text), c.local_text)
        << c.manufacturer << " " << c.charset << " " << c.phone_text;
  }
}

TEST(PhoneText, EncodesInThePhonesCharacterSet) {
  const Case cases[] = {
      {"SIEMENS", "UCS2", "00410042", "AB"},
      {"SIEMENS", "HEX", "00410042", "AB"},
      {"SIEMENS", "GSM", "C8329BFD06", "Hello"},
      {"SIEMENS", "8859-1", "Anna", "Anna"},
      {"SIEMENS", "UCS2", "", ""},
      // Wavecom takes plain text unless it needs UCS2.
      {"WAVECOM MODEM", "UCS2", "AB", "AB"},
      {"WAVECOM MODEM", "GSM", "8003A9", "\xCE\xA9"},
      {"WAVECOM MODEM", "GSM", "800061007B0062", "a{b"},
  };
  for (const Case& c : cases) {
    CMobile mobile;
    mobile.manufacturer = c.manufacturer;
    mobile.charset = c.charset;
    EXPECT_EQ(mobile.EncodePhoneText(c.local_text), c.phone_text)
        << c.manufacturer << " " << c.charset << " " << c.local_text;
  }
}

}  // namespace
