// The driver's USSD against the simulated network, in-process on the virtual clock: a plain
// phone and a stick that wants packed septets, each through the same services.
#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "base/scan_events.h"
#include "driver/mobile.h"
#include "tests/support/simulated_phone.h"

namespace {

using testing_support::FakeSystem;
using testing_support::SimulatedPhone;

// Each profile name gets a new simulated phone and a newly connected driver, both on one
// FakeSystem and its virtual clock. USSDSend and USSDReply return the network's text and leave the
// reason for an empty one in last_error; pushes are collected by polling CheckUnsolicited. A
// failed Connect ends SetUp fatally, so the test body does not run.
class UssdOnSimulatedPhone : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    phone_ = std::make_unique<SimulatedPhone>(system_, GetParam());
    mobile_.ConnectionMode = 1;
    // 65001 is the UTF-8 code page, which lets the Cyrillic answer be compared with a plain
    // literal.
    mobile_.DecodePage = mobile_.EncodePage = 65001;
    system_.clock.Advance(500);
    ASSERT_EQ(mobile_.Connect(), 1);
  }

  FakeSystem system_;
  std::unique_ptr<SimulatedPhone> phone_;
  CMobile mobile_{system_.services()};
};

TEST_P(UssdOnSimulatedPhone, ServicesMenusAndRefusals) {
  EXPECT_EQ(mobile_.USSDSend("*100#"), "Balance: 5.00 EUR, valid until 31.12.2027");
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  EXPECT_EQ(mobile_.USSDSend("*144#"), "Баланс: 42 ₽");

  EXPECT_EQ(mobile_.USSDSend("*123#"), "1 Balance\n2 Top up");
  EXPECT_EQ(mobile_.USSDState(), 1);
  EXPECT_EQ(mobile_.USSDReply("1"), "Balance: 5.00 EUR");
  EXPECT_EQ(mobile_.USSDState(), 0);

  EXPECT_EQ(mobile_.USSDSend("*999#"), "");
  EXPECT_EQ(mobile_.last_error, rc::kUssdRefused);

  // The slow service answers after the time-out of an impatient host, then within a patient one.
  mobile_.USSDTimeout = 5;
  EXPECT_EQ(mobile_.USSDSend("*135#"), "");
  EXPECT_EQ(mobile_.last_error, rc::kUssdTimeout);
  mobile_.USSDTimeout = 30;
  // The same code can be sent again only because the timed-out request left no session open.
  EXPECT_EQ(mobile_.USSDSend("*135#"), "Bonus: 100 MB");
}

TEST_P(UssdOnSimulatedPhone, APushIsOneScanEvent) {
  phone_->model().PushUssd("Happy hour");
  ScanResult found;
  // Event 1 means nothing to report, so polling ends at the first real event or after 10 passes of
  // 100 ms, one virtual second.
  for (int pass = 0; pass < 10 && found.event == 1; ++pass) {
    system_.clock.Advance(100);
    found = mobile_.CheckUnsolicited();
  }
  EXPECT_EQ(found.event, scan_event::kNewUssd);
  EXPECT_EQ(found.ussd.value().status, 0);
  EXPECT_EQ(found.ussd.value().text, "Happy hour");
}

INSTANTIATE_TEST_SUITE_P(Profiles, UssdOnSimulatedPhone,
                         ::testing::Values("generic", "huawei-lte", "quectel"),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in test names,
                           // so huawei-lte becomes huawei_lte.
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
