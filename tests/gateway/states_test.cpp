// A message's one state and delivery verdict from its parts, and the times the API reads.
#include <gtest/gtest.h>

#include "gateway/iso_time.h"
#include "gateway/states.h"

namespace gateway {
namespace {

using S = PartState;

TEST(StatesTest, MessageStateAndDeliveryFromItsParts) {
  const struct {
    std::vector<PartStatus> parts;
    S state;
    const char* delivery;
  } cases[] = {
      {{{S::kQueued, true}}, S::kQueued, "none"},
      {{{S::kSent, false}, {S::kQueued, true}}, S::kSending, "pending"},
      {{{S::kSent, false}, {S::kSent, true}}, S::kSent, "pending"},
      // The last part's report speaks for a long message.
      {{{S::kSent, false}, {S::kDelivered, true}}, S::kDelivered, "delivered"},
      {{{S::kSent, false}}, S::kSent, "not_requested"},
      {{{S::kDelivered, false}, {S::kInDoubt, true}}, S::kInDoubt, "pending"},
      {{{S::kSent, false}, {S::kFailed, true}}, S::kFailed, "failed"},
      {{{S::kSent, false}, {S::kExpired, true}}, S::kExpired, "failed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageState(c.parts), c.state) << StateName(c.state);
    EXPECT_EQ(DeliveryState(c.parts), c.delivery) << StateName(c.state);
  }
}

TEST(StatesTest, ReportStatusBecomesThePartsState) {
  EXPECT_EQ(ReportedState(0x00), S::kDelivered);
  EXPECT_EQ(ReportedState(0x02), S::kDelivered);
  EXPECT_EQ(ReportedState(0x20), S::kSent);  // the service centre still tries
  EXPECT_EQ(ReportedState(0x46), S::kExpired);
  EXPECT_EQ(ReportedState(0x41), S::kFailed);
  EXPECT_EQ(ReportedState(0x60), S::kFailed);
  for (S s :
       {S::kQueued, S::kSending, S::kSent, S::kDelivered, S::kFailed, S::kExpired, S::kInDoubt})
    EXPECT_EQ(ParseState(StateName(s)), s);
}

TEST(IsoTimeTest, ZonesAreReadAndUtcIsWritten) {
  int64_t ms = 0;
  ASSERT_TRUE(ParseIsoTime("2026-12-16T10:00:00Z", &ms));
  EXPECT_EQ(FormatIsoUtc(ms), "2026-12-16T10:00:00Z");
  ASSERT_TRUE(ParseIsoTime("2026-12-16T10:00:00+01:00", &ms));
  EXPECT_EQ(FormatIsoUtc(ms), "2026-12-16T09:00:00Z");
  ASSERT_TRUE(ParseIsoTime("2024-03-01T00:30:00.250-0530", &ms));
  EXPECT_EQ(FormatIsoUtc(ms), "2024-03-01T06:00:00Z");
  ASSERT_TRUE(ParseIsoTime("1970-01-01T00:00:00Z", &ms));
  EXPECT_EQ(ms, 0);
  for (const char* bad : {"", "2026-12-16", "2026-12-16T10:00:00", "2026-13-01T00:00:00Z",
                          "2026-12-16T25:00:00Z", "2026-12-16T10:00:00+1", "tomorrow"})
    EXPECT_FALSE(ParseIsoTime(bad, &ms)) << bad;
}

}  // namespace
}  // namespace gateway
