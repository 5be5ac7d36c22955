// Phone-book names as a phone sends them, in every character set the driver may have chosen and
// in Wavecom's marked form: the read gives a known result, the name is bounded by what the phone
// sent, and a name decoded from UCS2 or GSM is well-formed local (UTF-8) text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/mobile.h"
#include "tests/fuzz/known_results.h"
#include "tests/support/fake_system.h"

namespace {
struct Setting {
  const char* manufacturer;
  const char* charset;
};
const Setting kSettings[] = {
    {"SIEMENS", "UCS2"},         {"SIEMENS", "HEX"},           {"NOKIA", "GSM"},
    {"SONY ERICSSON", "8859-1"}, {"WAVECOM MODEM", "PCCP437"}, {"MOTOROLA", "UCS2"}};
}  // namespace

// The first byte picks the phone's make and character set (low bits) and whether the rest is a
// whole answer (bit 7) or only the name field of "+CPBR: 1,"+49",145,"<name>"".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Setting& setting = kSettings[(data[0] & 0x7F) % (sizeof kSettings / sizeof kSettings[0])];
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string answer =
      (data[0] & 0x80) ? body : "\r\n+CPBR: 1,\"+49\",145,\"" + body + "\"\r\n\r\nOK\r\n";

  testing_support::FakeSystem fake;
  CMobile mobile(fake.services());
  mobile.manufacturer = setting.manufacturer;
  mobile.charset = setting.charset;
  mobile.connection.connection_mode = 1;
  if (mobile.connection.Connect() != 1) std::abort();
  fake.line->on_write = [&](const std::string&) { fake.line->Feed(answer, 10); };

  const CMobile::EntryRead read = mobile.PBRead(1);
  const int result = read.result;
  if (result == 1 ? false : result != -1 || !IsKnownResult(mobile.last_error)) std::abort();
  if (mobile.busy) std::abort();
  if ((result == 1) != read.entry.has_value()) std::abort();
  const std::string name = read.entry ? read.entry->name : std::string();
  if (name.size() > 2 * answer.size() + 8) std::abort();
  // Wavecom's unmarked names, and a "80" not followed by hex, are the phone's own bytes.
  const std::string cs = setting.charset;
  if ((cs == "UCS2" || cs == "HEX" || cs == "GSM") && !IsUtf8(name)) std::abort();
  mobile.connection.Disconnect();
  return 0;
}
