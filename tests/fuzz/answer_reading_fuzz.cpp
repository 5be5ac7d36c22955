// Every driver operation that reads an answer, on whatever the phone says: each returns a
// known result, leaves the driver free, and keeps what it reads bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/mobile.h"
#include "link/command_channel.h"
#include "tests/fuzz/phone_answers.h"
#include "tests/support/fake_system.h"

namespace {

bool KnownResult(int result) { return result == 1 || result == -1 || result > 1; }

}  // namespace

// The input, cut at every 0xFF byte, is the phone's answer to each command in turn (the last
// piece again and again); the first byte picks the operations' order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<std::string> pieces = PhoneAnswers(data, size);

  testing_support::FakeSystem fake;
  CMobile mobile(fake.services());
  mobile.message_storage = "SM";
  mobile.SMSSendTryTimes = 1;
  mobile.SMSSendDelayTime = 0;
  mobile.SMSSendTimeout = 1;
  mobile.connection.connection_mode = 1;
  if (mobile.connection.Connect() != 1) std::abort();
  size_t next = 0;
  fake.line->on_write = [&](const std::string&) {
    fake.line->Feed(pieces[std::min(next, pieces.size() - 1)], 5);
    ++next;
  };

  const int order = data[0];
  for (int round = 0; round < 2; ++round) {
    const int start = (order + round) % 4;
    for (int step = 0; step < 4; ++step) {
      switch ((start + step) % 4) {
        case 0:
          mobile.GetManufacturer();
          mobile.GetModel();
          mobile.GetIMEI();
          mobile.GetVersion();
          break;
        case 1:
          if (!KnownResult(mobile.PBRead(1).result) || !KnownResult(mobile.PBGetCount() + 2))
            std::abort();
          mobile.GetNetInfo();
          mobile.GetTime();
          mobile.GetSMSCNumber();
          mobile.CallFQuery(0, 1);
          break;
        case 2:
          if (!KnownResult(mobile.SMSRead(1).result)) std::abort();
          mobile.GetSignalLevel();
          mobile.GetBatteryLevel();
          mobile.SMSGetCapacity();
          break;
        case 3:
          mobile.SMSSend("+4917012345", "Hi", 1);
          mobile.CheckUnsolicited();
          break;
      }
      if (mobile.busy) std::abort();
      if (mobile.last_error > 1 || mobile.last_error < -60) std::abort();
      if (mobile.connection.UnsolicitedText().size() > CommandChannel::kStoreLimit) std::abort();
    }
  }
  mobile.connection.Disconnect();
  return 0;
}
