// watch --join's reading of the concatenation header of received parts, which come from outside.
#include <gtest/gtest.h>

#include "tools/cli/concatenation.h"

namespace {

using cli::ConcatenationOf;
using cli::PartOf;

// SMS-DELIVER from +4930333444 with TP-UDHI, TP-DCS `dcs`, and `user_data` after TP-UDL.
std::string Deliver(const char* dcs, const char* udl, const std::string& user_data) {
  return std::string("07919471010670F0") + "40" + "0A91" + "9403334344" + "00" + dcs +
         "42504121000000" + udl + user_data;
}

TEST(Concatenation, ReadsEightAndSixteenBitReferences) {
  PartOf part;
  ASSERT_TRUE(ConcatenationOf(Deliver("08", "0A", "050003420302D83DDE00"), &part));
  EXPECT_EQ(part.reference, 0x42);
  EXPECT_EQ(part.parts, 3);
  EXPECT_EQ(part.sequence, 2);
  EXPECT_EQ(part.ucs2, "D83DDE00");  // what follows the header, for joining before decoding

  // Another element first, then the 16-bit reference; 7-bit text keeps no UCS2.
  ASSERT_TRUE(ConcatenationOf(Deliver("00", "12", "0A0102AABB080412340201C8329BFD06"), &part));
  EXPECT_EQ(part.reference, 0x1234);
  EXPECT_EQ(part.parts, 2);
  EXPECT_EQ(part.sequence, 1);
  EXPECT_EQ(part.ucs2, "");
}

TEST(Concatenation, RefusesHeadersThatDoNotHoldTogether) {
  const std::string cases[] = {
      Deliver("08", "0A", "050003420300"),          // sequence 0
      Deliver("08", "0A", "050003420204"),          // sequence past the count
      Deliver("08", "0A", "050003420002"),          // no parts
      Deliver("08", "0A", "0500044202"),            // element longer than the header
      Deliver("08", "06", "0900034202010041"),      // header longer than the user data
      Deliver("08", "0A", "0700034202"),            // header past the end of the PDU
      Deliver("08", "0A", "0401020304"),            // no concatenation element
      "07919471010670F000" "0A91" "9403334344",     // no TP-UDHI
      "",
      "0",
  };
  for (const std::string& pdu : cases) {
    PartOf part;
    EXPECT_FALSE(ConcatenationOf(pdu, &part)) << pdu;
  }
}

TEST(Concatenation, JoinsPartsInOrderWhateverOrderTheyCome) {
  cli::PartJoiner joiner([](const std::string& hex) { return "<" + hex + ">"; });
  CMobile::NewMessage message, whole;
  message.phone = "+4930333444";
  message.text = "second";
  EXPECT_FALSE(joiner.Add(message, Deliver("00", "0A", "0500034202020000"), &whole));
  message.text = "first";
  message.index = 7;
  ASSERT_TRUE(joiner.Add(message, Deliver("00", "0A", "0500034202010000"), &whole));
  EXPECT_EQ(whole.text, "firstsecond");
  EXPECT_EQ(whole.index, 7);
  // UCS2 parts are joined as characters, then decoded once.
  EXPECT_FALSE(joiner.Add(message, Deliver("08", "0A", "0500030702010041D83D"), &whole));
  ASSERT_TRUE(joiner.Add(message, Deliver("08", "0A", "050003070202DE000042"), &whole));
  EXPECT_EQ(whole.text, "<0041D83DDE000042>");
  // A message from another sender with the same reference is another message.
  message.phone = "+4930999";
  EXPECT_FALSE(joiner.Add(message, Deliver("00", "0A", "0500034202010000"), &whole));
  EXPECT_EQ(joiner.TakeIncomplete().size(), 1u);
  // A message without a header is whole as it is.
  message.text = "short";
  ASSERT_TRUE(joiner.Add(message, "07919471010670F000" "0A91" "9403334344", &whole));
  EXPECT_EQ(whole.text, "short");
}

}  // namespace
