// The unsolicited scan on whatever a phone may say, unasked and in answer to the scan's own
// commands: every pass returns one of its codes and leaves the driver free, an event carries a
// decoded message or report, and a pass without an event leaves the receive buffer bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/mobile.h"
#include "tests/fuzz/phone_answers.h"
#include "tests/support/fake_system.h"

// The first byte sets AutoDeleteMsg, AutoDeleteReport and AutoHangup (bits 0 to 2); the rest,
// cut at every 0xFF byte, is what the phone says: a piece before each pass, and the next piece
// in answer to each command the pass sends.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<std::string> pieces = PhoneAnswers(data, size);

  testing_support::FakeSystem fake;
  CMobile mobile(fake.services());
  mobile.AutoDeleteMsg = data[0] & 1;
  mobile.AutoDeleteReport = (data[0] >> 1) & 1;
  mobile.AutoHangup = (data[0] >> 2) & 1;
  mobile.message_storage = "SM";
  mobile.connection.connection_mode = 1;
  if (mobile.connection.Connect() != 1) std::abort();
  size_t next = 0;
  fake.line->on_write = [&](const std::string&) {
    if (next < pieces.size()) fake.line->Feed(pieces[next++], 10);
  };

  for (int pass = 0; pass < 64 && next < pieces.size(); ++pass) {
    fake.line->Feed(pieces[next++]);
    const ScanResult found = mobile.CheckUnsolicited();
    if (mobile.busy) std::abort();
    switch (found.event) {
      case 1:
        if (mobile.connection.UnsolicitedText().size() > 8192) std::abort();
        break;
      case 9001:
        if (!found.message || found.message->phone.empty() || found.message->code == 6)
          std::abort();
        break;
      case 9002:
        if (!found.report || found.report->phone.empty()) std::abort();
        break;
      case 9003:
        if (!found.caller) std::abort();
        break;
      default: std::abort();
    }
  }
  mobile.connection.Disconnect();
  return 0;
}
