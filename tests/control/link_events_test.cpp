// ConnectionChanged from the poll: one event a pass, 0 when the link is lost, 1 when it is back,
// and the messages that came meanwhile after it.
#include <gtest/gtest.h>

#include "control/pagewren_ctrl.h"
#include "tests/control/control_fixture.h"
#include "tests/support/scripted_phone.h"
#include "tests/support/sample_pdus.h"

namespace {

using testing_support::ControlTest;
using testing_support::RecordingSite;
using testing_support::ScriptedPhone;
using Calls = std::vector<std::string>;

const std::string& kHello = testing_support::kHelloPdu;  // "Hello", 24 octets of TPDU

class LinkEventsTest : public ControlTest {
 protected:
  LinkEventsTest() {
    testing_support::ScriptOrdinaryPhone(phone_);
    ctrl_.SetSite(&site_);
  }
  ~LinkEventsTest() override { ctrl_.SetSite(nullptr); }
  // The events fired so far, without the timer calls.
  Calls Events() const {
    Calls events;
    for (const std::string& call : site_.calls)
      if (call.rfind("SetTimer", 0) != 0 && call.rfind("KillTimer", 0) != 0) events.push_back(call);
    return events;
  }
  // Polls every 100 ms of virtual time for `ms`.
  void PollFor(uint32_t ms) {
    for (uint32_t waited = 0; waited < ms; waited += 100) {
      ctrl_.Poll();
      phone_.clock().Sleep(100);
    }
  }

  ScriptedPhone phone_;
  RecordingSite site_;
  CPagewrenCtrl ctrl_{phone_.services()};
};

TEST_F(LinkEventsTest, ALostAndRestoredLinkFiresConnectionChangedThenTheMessagesKept) {
  ASSERT_EQ(ctrl_.GetProperty(kAutoReconnect).number, 1) << "healing is on by default";
  ASSERT_EQ(ctrl_.Connect(), 1);
  phone_.line().gone = true;
  phone_.line().present = false;
  ctrl_.Poll();
  EXPECT_EQ(Events(), (Calls{"ConnectionChanged 0"})) << "one event in the pass that saw it";
  EXPECT_EQ(ctrl_.mobile().CheckConnection(), 1);

  phone_.On("AT+CMGL=4\r", {"+CMGL: 5,0,,24\r\n" + kHello + "\r\n\r\nOK"});
  phone_.On("AT+CMGR=5\r", {"+CMGR: 0,,24\r\n" + kHello + "\r\n\r\nOK"});
  phone_.line().present = true;
  PollFor(3000);
  EXPECT_EQ(Events(), (Calls{"ConnectionChanged 0", "ConnectionChanged 1",
                             "NewMsg 5,+491701234567,Hello,241112130000,1"}));
  EXPECT_EQ(ctrl_.mobile().CheckConnection(), 3);
}

// While the link is down there is nothing to watch and the short timer polls; once it is back,
// arriving bytes wake the poll again and the timer slows down as before the outage.
TEST_F(LinkEventsTest, TheWatchForArrivingBytesComesBackWithTheLink) {
  int requests = 0;
  site_.poll_requester = [&requests] { ++requests; };
  phone_.line().watchable = true;
  const auto last_timer = [this] {
    std::string last;
    for (const std::string& call : site_.calls)
      if (call.rfind("SetTimer", 0) == 0) last = call;
    return last;
  };
  ASSERT_EQ(ctrl_.Connect(), 1);
  ASSERT_GT(phone_.line().watches, 0);
  const std::string woken = last_timer();
  ASSERT_NE(woken, "");

  phone_.line().gone = true;
  phone_.line().present = false;
  ctrl_.Poll();  // finds the link lost, and asks for the next pass at once
  EXPECT_EQ(requests, 1);
  ctrl_.Poll();
  EXPECT_NE(last_timer(), woken) << "nothing to watch: the short timer polls";

  phone_.On("AT+CMGL=4\r", {"OK"});
  phone_.line().present = true;
  const int watches_while_lost = phone_.line().watches;
  PollFor(3000);
  EXPECT_EQ(Events(), (Calls{"ConnectionChanged 0", "ConnectionChanged 1"}));
  EXPECT_GT(phone_.line().watches, watches_while_lost);
  EXPECT_EQ(last_timer(), woken);
}

}  // namespace
