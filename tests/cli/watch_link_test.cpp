// watch across a lost link: said and watched on until the phone is back, or the end with
// --no-reconnect; and the messages stored unread before it started are shown first.
#include <gtest/gtest.h>

#include "tests/cli/processes.h"

namespace {

using cli_test::Count;
using cli_test::Outcome;
using cli_test::Pagewren;
using cli_test::Phone;
using cli_test::RunPagewren;
using cli_test::With;

TEST(PagewrenWatch, KeepsWatchingAcrossALostLink) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  // Stored before the watch starts: shown once, first.
  phone.Control("sms-stored +4930111000 Before the watch");
  Pagewren watch(With(phone, {"-v", "--json", "watch"}));
  ASSERT_TRUE(watch.WaitForOutput("Before the watch"));
  phone.Control("drop");  // the line goes away and a new one comes under the same path
  ASSERT_TRUE(watch.WaitForOutput("{\"event\":\"link\",\"connected\":false}"));
  ASSERT_TRUE(watch.WaitForOutput("{\"event\":\"link\",\"connected\":true}"));
  phone.Control("sms +4930111222 After the outage");
  ASSERT_TRUE(watch.WaitForOutput("After the outage"));
  watch.Interrupt();
  const Outcome outcome = watch.Finish();
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(Count(outcome.out, "Before the watch"), 1) << outcome.out;
  EXPECT_EQ(Count(outcome.out, "After the outage"), 1) << outcome.out;
}

TEST(PagewrenWatch, NoReconnectEndsWithStatusThreeOnALostLink) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  Pagewren watch(With(phone, {"-v", "watch", "--no-reconnect"}));
  ASSERT_TRUE(watch.WaitForLog("CMobile::Connect()=1"));
  phone.Control("drop");
  const Outcome outcome = watch.Finish();
  EXPECT_NE(outcome.out.find("link lost"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.status, 3) << outcome.err;
  EXPECT_NE(outcome.err.find("the link to the phone was lost"), std::string::npos) << outcome.err;
  // The port was let go: another run gets it.
  EXPECT_EQ(RunPagewren(With(phone, {"identify"})).status, 0);
}

}  // namespace
