// Delivery reports joined into one state per sent message (JoinReports 1): the joiner as a table
// of report sequences on the virtual clock's ticks, then the driver against the simulated phone.
#include <gtest/gtest.h>

#include "base/scan_events.h"
#include "driver/mobile.h"
#include "driver/report_join.h"
#include "tests/support/simulated_phone.h"

namespace {

using Taken = ReportJoiner::Taken;

// One value from each group of delivery status codes: below 0x20 the message is through, from 0x20
// the network still tries, from 0x40 it failed for good, and from 0x60 the error was temporary but
// no more attempts follow. Only the second group leaves a part open.
constexpr int kDelivered = 0x00, kStillTrying = 0x30, kExpired = 0x46, kNoLongerTried = 0x62;
constexpr uint32_t kTimeoutMs = 60000;

// One moment in a message's life and what Take must return for it. With reference 0 Take is not
// called, so the last field is ignored.
struct Step {
  uint32_t at_ms;  // when the report comes (a step with reference 0 only lets time pass)
  int reference;
  int status;
  Taken taken;
};

// Every row starts from the same message of three parts, 11, 12 and 13, sent at tick 0, and plays
// its reports in order of time.
TEST(ReportJoiner, AMessagesStateIsFinalOnceEveryPartDeliveredOrOneFailed) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    bool given_out;  // a final state came out, by a report or the time-out
    bool delivered;
    // The parts without a final status when the time runs out. In the time-out row that is 11,
    // which never reported, and 12, which was still being tried.
    std::vector<int> missing;
  } cases[] = {
      {"all delivered",
       {{100, 11, kDelivered, Taken::kHeld},
        {200, 12, kDelivered, Taken::kHeld},
        {300, 13, kDelivered, Taken::kFinal}},
       true,
       true,
       {}},
      {"one failed for good ends it at once",
       {{100, 11, kDelivered, Taken::kHeld},
        {200, 12, kExpired, Taken::kFinal},
        {300, 13, kDelivered, Taken::kLate}},
       true,
       false,
       {}},
      {"a temporary error no longer tried is a failure",
       {{100, 13, kNoLongerTried, Taken::kFinal}},
       true,
       false,
       {}},
      {"pending, then delivered",
       {{100, 11, kDelivered, Taken::kHeld},
        {200, 12, kStillTrying, Taken::kHeld},
        {300, 13, kDelivered, Taken::kHeld},
        {400, 12, kStillTrying, Taken::kHeld},
        {500, 12, kDelivered, Taken::kFinal}},
       true,
       true,
       {}},
      {"out of order",
       {{100, 13, kDelivered, Taken::kHeld},
        {200, 11, kDelivered, Taken::kHeld},
        {300, 12, kDelivered, Taken::kFinal}},
       true,
       true,
       {}},
      {"a report cut off (status unknown) is not final",
       {{100, 11, -1, Taken::kHeld}, {200, 12, kDelivered, Taken::kHeld}},
       false,
       false,
       {}},
      {"reports missing at the time-out",
       {{100, 12, kStillTrying, Taken::kHeld},
        {200, 13, kDelivered, Taken::kHeld},
        {kTimeoutMs + 1000, 0, 0, Taken::kHeld},
        {kTimeoutMs + 2000, 11, kDelivered, Taken::kLate}},
       true,
       false,
       {11, 12}},
      {"another message's reference", {{100, 99, kDelivered, Taken::kNotOurs}}, false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReportJoiner joiner;
    joiner.Sent({11, 12, 13}, "+4930123", 0);
    bool given_out = false;
    ReportJoiner::Final final;
    for (const Step& s : c.steps) {
      // Time-outs are looked at before the report of the same step. At 61000 the message expires,
      // so the report for part 11 at 62000 finds it closed and is kLate.
      if (!given_out && joiner.TakeExpired(s.at_ms, kTimeoutMs, &final)) given_out = true;
      if (s.reference == 0) continue;
      ReportJoiner::Final now;
      EXPECT_EQ(joiner.Take(s.reference, s.status, "+4930123", "261216020000", 4, &now), s.taken)
          << "reference " << s.reference << " at " << s.at_ms;
      // Follows the expected outcome, not the returned one; a mismatch has already been recorded
      // by the check above.
      if (s.taken == Taken::kFinal) {
        EXPECT_FALSE(given_out) << "one state a message";
        given_out = true;
        final = now;
      }
    }
    ASSERT_EQ(given_out, c.given_out);
    if (!given_out) continue;
    // A message is known by the reference of its last part, whichever report completed it.
    EXPECT_EQ(final.reference, 13) << "the reference SMSSend returned";
    EXPECT_EQ(final.delivered, c.delivered);
    EXPECT_EQ(final.phone, "+4930123");
    EXPECT_EQ(final.missing, c.missing);
    // Far past the time-out, at 600000, a message already given out must not come out again as
    // expired.
    EXPECT_FALSE(joiner.TakeExpired(10 * kTimeoutMs, kTimeoutMs, &final)) << "given out once";
  }
}

TEST(ReportJoiner, AReferenceComingRoundAgainBelongsToTheNewestMessageStillWaiting) {
  ReportJoiner joiner;
  joiner.Sent({200, 201}, "+4930111", 0);
  joiner.Sent({201, 202}, "+4930222", 10);  // the phone's reference wrapped past 255 meanwhile
  ReportJoiner::Final final;
  // Both messages hold a part 201; the report goes to the later one, which then lacks only 202.
  EXPECT_EQ(joiner.Take(201, kDelivered, "+4930222", "", 0, &final), Taken::kHeld);
  EXPECT_EQ(joiner.Take(202, kDelivered, "+4930222", "", 0, &final), Taken::kFinal);
  EXPECT_EQ(final.reference, 202);
  // The newer message is complete by now, so the same reference falls to the older one, which
  // still waits for 200 and 201.
  EXPECT_EQ(joiner.Take(201, kDelivered, "+4930111", "", 0, &final), Taken::kHeld)
      << "the older message's part";
  EXPECT_EQ(joiner.Take(200, kDelivered, "+4930111", "", 0, &final), Taken::kFinal);
  EXPECT_EQ(final.reference, 201);
}

TEST(ReportJoiner, RemembersTheLastThousandMessages) {
  ReportJoiner joiner;
  // References repeat after 256 sends, yet each send counts as a message of its own. The store
  // must stop growing at its limit and not at the number of distinct references.
  for (int i = 0; i < 1005; ++i) joiner.Sent({i % 256}, "+4930123", static_cast<uint32_t>(i));
  EXPECT_EQ(joiner.size(), ReportJoiner::kRemembered);
}

// A long text with JoinReports 1: every part asks for its report, and the three reports the
// simulated network sends make one NewReport with the reference SMSSend returned.
TEST(JoinedReports, ALongTextSentGivesOneReportOnceEveryPartIsDelivered) {
  testing_support::FakeSystem system;
  testing_support::SimulatedPhone phone(system);
  CMobile mobile(system.services());
  mobile.ConnectionMode = 1;
  mobile.SMSSendNeedReport = 1;
  mobile.JoinReports = 1;
  ASSERT_EQ(mobile.Connect(), 1);
  // 400 characters of the GSM alphabet make three parts, as a joined part holds 153: 153 + 153 +
  // 94.
  const int reference = mobile.SMSSend("+4930123456", std::string(400, 'x'), 2);
  ASSERT_GT(reference, 0);
  std::vector<NewReport> reports;
  // Covers 10 seconds of virtual time and goes on after the first report, so that a second one
  // would be caught.
  for (int pass = 0; pass < 100; ++pass) {
    system.clock.Advance(100);
    if (auto report = mobile.CheckUnsolicited().report) reports.push_back(*report);
  }
  ASSERT_EQ(reports.size(), 1u);
  // The index field carries the message reference here, which lets a caller match the report to
  // what SMSSend returned.
  EXPECT_EQ(reports[0].index, reference);
  EXPECT_EQ(reports[0].delivery, 1);
  EXPECT_EQ(reports[0].phone, "+4930123456");

  // Without joining, one report a part: the last part only asks.
  mobile.JoinReports = 0;
  const int single = mobile.SMSSend("+4930123456", std::string(400, 'x'), 2);
  std::vector<int> events;
  for (int pass = 0; pass < 100; ++pass) {
    system.clock.Advance(100);
    if (auto report = mobile.CheckUnsolicited().report) events.push_back(report->index);
  }
  // Exactly one report again, this time straight from the last part, whose reference is the one
  // SMSSend returned.
  EXPECT_EQ(events, std::vector<int>{single});
}

}  // namespace
