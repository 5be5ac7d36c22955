/*
 * Checks the conversion of text between the phone's character set and the local one, without a
 * connection. Each table row sets manufacturer and charset directly on a fresh driver, then runs
 * DecodePhoneText, EncodePhoneText or both and compares the result with the other column. The
 * manufacturer matters as well as the charset, because Wavecom text follows its own marking.
 */
#include <gtest/gtest.h>

#include "driver/mobile.h"
#include "tests/support/fake_system.h"

namespace {

using testing_support::FakeSystem;

TEST(PhoneText, ConvertsInThePhonesCharacterSet) {
  // Not every pair reverses. "8000410042FFFF" decodes to "AB", but "AB" fits the GSM alphabet and
  // is encoded plain, so that row only decodes.
  enum Way { kBoth, kDecodeOnly, kEncodeOnly };
  struct Case {
    const char* manufacturer;
    const char* charset;
    const char* phone_text;
    const char* local_text;  // UTF-8: the local code page natively
    Way way;
  } cases[] = {
      {"SIEMENS", "UCS2", "00410042", "AB", kBoth},
      {"SIEMENS", "HEX", "00410042", "AB", kBoth},
      {"SIEMENS", "UCS2", "03A9", "\xCE\xA9", kBoth},
      {"SIEMENS", "GSM", "C8329BFD06", "Hello", kBoth},
      {"SIEMENS", "8859-1", "Anna", "Anna", kBoth},
      {"SIEMENS", "PCCP437", "00410042", "00410042", kBoth},
      {"SIEMENS", "UCS2", "", "", kBoth},
      // Wavecom marks UCS2 with "80" and pads it with FF pairs, whatever the set; text that
      // fits the GSM alphabet stays plain.
      {"WAVECOM MODEM", "GSM", "8000410042FFFF", "AB", kDecodeOnly},
      {"WAVECOM MODEM", "UCS2", "8000410042", "AB", kDecodeOnly},
      {"WAVECOM MODEM", "UCS2", "00410042", "00410042", kDecodeOnly},
      {"WAVECOM MODEM", "GSM", "80FFFF", "80FFFF", kDecodeOnly},
      {"WAVECOM MODEM", "UCS2", "AB", "AB", kBoth},
      {"WAVECOM MODEM", "GSM", "8003A9", "\xCE\xA9", kBoth},
      {"WAVECOM MODEM", "GSM", "800061007B0062", "a{b", kEncodeOnly},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    CMobile mobile(system.services());
    mobile.manufacturer = c.manufacturer;
    mobile.charset = c.charset;
    if (c.way != kEncodeOnly) {
      EXPECT_EQ(mobile.DecodePhoneText(c.phone_text), c.local_text)
          << c.manufacturer << " " << c.charset << " " << c.phone_text;
    }
    if (c.way != kDecodeOnly) {
      EXPECT_EQ(mobile.EncodePhoneText(c.local_text), c.phone_text)
          << c.manufacturer << " " << c.charset << " " << c.local_text;
    }
  }
}

}  // namespace
