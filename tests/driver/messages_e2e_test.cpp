// Messages end to end: the driver against the simulated phone, over a real pseudo-terminal and
// in-process with every line fault the phone can make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/mobile.h"
#include "tests/driver/phonesim_process.h"
#include "tests/support/simulated_phone.h"

namespace {

using testing_support::FakeSystem;
using testing_support::PhonesimProcess;
using testing_support::SimulatedPhone;

const std::string kOwnNumber = "+491700000001";
const std::string kSender = "+491701234567";

TEST(MessagesEndToEnd, AMessageToTheOwnNumberComesBackWithItsReport) {
  PhonesimProcess phonesim(9);
  ASSERT_TRUE(phonesim.WaitReady());
  CMobile mobile(platform::SystemServices());
  phonesim.Aim(mobile);
  ASSERT_EQ(mobile.Connect(), 1) << mobile.last_error;
  mobile.SMSSendNeedReport = 1;
  mobile.SMSSendDelayTime = 0;
  const std::string text = "Hello from Pagewren";
  // The number SMSSend returns is kept because the report must come back under it; a negative one
  // means nothing was sent.
  const int reference = mobile.SMSSend(kOwnNumber, text, 1);
  ASSERT_GE(reference, 0) << mobile.last_error;

  // The message and its report may come in either order, in one pass or in two, so each has its
  // own flag and the loop ends when both are set or 15 s are over.
  bool message = false, report = false;
  const uint32_t start = mobile.clock().TickCount();
  while (!(message && report) && mobile.clock().TickCount() - start < 15000) {
    mobile.clock().Sleep(200);
    const ScanResult found = mobile.CheckUnsolicited();
    if (found.message) {
      message = true;
      EXPECT_EQ(found.message->phone, kOwnNumber);
      EXPECT_EQ(found.message->text, text);
      EXPECT_EQ(found.message->code, 1);
    }
    if (found.report) {
      report = true;
      EXPECT_EQ(found.report->index, reference);
      EXPECT_EQ(found.report->phone, kOwnNumber);
      EXPECT_EQ(found.report->delivery, 1);
    }
  }
  // The checks inside the loop run only for what arrived, so these two tell which one was missing
  // after a time-out.
  EXPECT_TRUE(message);
  EXPECT_TRUE(report);
  EXPECT_EQ(mobile.Disconnect(), 1);
}

// Whatever the line does to the phone's answers, a message is deleted only once it was read
// and reported as it was sent; one that could not be read stays in the phone.
TEST(MessagesEndToEnd, AMessageIsDeletedOnlyOnceItWasReadWhateverTheLineDoes) {
  struct Case {
    std::string what;
    phonesim::Faults faults;
    bool drop_line;
    int reported;  // 1 read and reported, 0 kept unread, -1 either
  };
  // Starts from the default faults and lets the case change just the fields it names.
  const auto faults = [](auto change) {
    phonesim::Faults f;
    change(f);
    return f;
  };
  std::vector<Case> cases = {
      {"garbage", faults([](auto& f) { f.garbage = "\x7F\xFE#~"; }), false, 1},
      {"slow", faults([](auto& f) { f.extra_delay_ms = 1500; }), false, 1},
      {"split", faults([](auto& f) { f.split_at = 12; }), false, 1},
      {"silent", faults([](auto& f) { f.silent = true; }), false, 0},
      {"dropped line", {}, true, 0},
  };
  // Where the zero byte falls decides whether the message can still be read, so -1 leaves the
  // outcome open. The general checks below hold all the same.
  for (int at : {0, 3, 9, 14, 20, 30, 45, 60, 90})
    cases.push_back({"zero byte at " + std::to_string(at),
                     faults([at](auto& f) { f.zero_byte_at = at; }), false, -1});
  for (int at : {2, 9, 16, 25, 40, 70})
    for (uint32_t gap : {100u, 4000u, 7000u})
      cases.push_back({"split at " + std::to_string(at) + ", " + std::to_string(gap) + " ms",
                       faults([at, gap](auto& f) {
                         f.split_at = at;
                         f.split_gap_ms = gap;
                       }),
                       false, -1});

  // Each case gets its own clock, phone and driver, so nothing kept or counted in one reaches the
  // next.
  for (const Case& c : cases) {
    FakeSystem system;
    SimulatedPhone phone(system);
    CMobile mobile(system.services());
    mobile.ConnectionMode = 1;
    mobile.AutoDeleteMsg = 1;
    ASSERT_EQ(mobile.Connect(), 1) << c.what;

    // The faults start after Connect, so the set-up runs on a good line and only the delivery, the
    // reading and the deleting meet them.
    phone.model().SetFaults(c.faults);
    ASSERT_TRUE(phone.model().DeliverText(kSender, "Hello", phonesim::Route::kStored)) << c.what;
    if (c.drop_line) phone.DropLine();
    std::vector<NewMessage> reported;
    // The pauses alone make 100 x 200 ms = 20 s of virtual time, well beyond the longest gap of 7
    // s.
    for (int pass = 0; pass < 100; ++pass) {
      if (auto message = mobile.CheckUnsolicited().message) reported.push_back(*message);
      system.clock.Sleep(200);
    }
    if (c.drop_line) phone.RestoreLine();
    phone.model().SetFaults({});

    for (const NewMessage& message : reported) {
      EXPECT_EQ(message.phone, kSender) << c.what;
      EXPECT_EQ(message.text, "Hello") << c.what;
    }
    EXPECT_LE(reported.size(), 1u) << c.what;
    // The phone's memory is looked at directly, not through the driver, so a wrong belief of the
    // driver cannot hide a lost message.
    const bool kept = !phone.model().Messages("SM").empty();
    // A message gone from the phone must have been reported; this is checked even where the case
    // leaves the outcome open.
    if (!kept) {
      EXPECT_EQ(reported.size(), 1u) << c.what << "\n" << phone.TranscriptText();
    }
    if (c.reported >= 0) {
      EXPECT_EQ(reported.size(), static_cast<std::size_t>(c.reported)) << c.what;
      EXPECT_EQ(kept, c.reported == 0) << c.what;
    }
  }
}

}  // namespace
