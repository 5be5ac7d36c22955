// The Code tables of the ringtone and logo dispatchers: which kind each Code resolves to, that
// Codes sharing a kind build the same PDUs, and that a Code of no table builds nothing.
#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "logo_test_support.h"

namespace {

using namespace logo_test;

// Several Codes can end in one kind: 1004 and 1051 both give 1004, 1031 and 1041 both give 1041.
TEST(EncodeLogo, ResolvesEachCodeToItsKind) {
  PictureFolder folder;
  std::string file = folder.Write("logo.bmp", Picture(16, 16));
  struct Case {
    int code, kind;
  } cases[] = {
      {1001, 1001}, {1002, 1002}, {1003, 1003}, {1004, 1004}, {1051, 1004},
      {1011, 1011}, {1021, 1021}, {1031, 1041}, {1041, 1041},
  };
  for (const Case& c : cases) {
    SmartRequest codec = LogoRequest(c.code, file);
    EXPECT_EQ(codec.EncodeLogo(), rc::kOk) << c.code;
    EXPECT_EQ(codec.built.kind, c.kind) << c.code;
  }
}

TEST(EncodeLogo, CodesSharingAKindBuildTheSamePdus) {
  PictureFolder folder;
  std::string file = folder.Write("logo.bmp", Picture(16, 16, [](int x, int y) { return x == y; }));
  // LogoRequest gives both requests the same destination, report and validity, so only the Code
  // could make the PDUs differ.
  for (auto [code, same_as] : {std::pair{1051, 1004}, std::pair{1031, 1041}}) {
    SmartRequest codec = LogoRequest(code, file);
    SmartRequest original = LogoRequest(same_as, file);
    ASSERT_EQ(codec.EncodeLogo(), rc::kOk);
    ASSERT_EQ(original.EncodeLogo(), rc::kOk);
    // An assertion and not an expectation, because pdus()[0] needs a part to exist.
    ASSERT_EQ(codec.Parts(), 1);  // one part: no reference to tell them apart
    EXPECT_EQ(codec.pdus()[0], original.pdus()[0]) << code;
  }
}

TEST(Dispatchers, CodesOfNoTableBuildNothing) {
  PictureFolder folder;
  std::string file = folder.Write("logo.bmp", Picture(16, 16));
  // 1000 and 1005 lie just outside the run 1001 to 1004, and 2001 is a ringtone Code that the logo
  // table must not take.
  for (int code : {0, 1, 2, 1000, 1005, 1999, 2001, 3000}) {
    SmartRequest codec = LogoRequest(code, file);
    EXPECT_EQ(codec.EncodeLogo(), rc::kCannotBuild) << code;
    // With no kind to report, the field carries the error code itself.
    EXPECT_EQ(codec.built.kind, rc::kCannotBuild) << code;
    EXPECT_EQ(codec.Parts(), 0) << code;
  }
  // The tune below is readable RTTTL, so the refusal comes from the Code alone.
  for (int code : {0, 2, 1001, 1999, 2000, 2061, 3000}) {
    SmartRequest codec = LogoRequest(code, "");
    codec.ringtone = "Tune:d=4,o=5,b=120:c";
    EXPECT_EQ(codec.EncodeRingtone(), rc::kCannotBuild) << code;
    EXPECT_EQ(codec.built.kind, rc::kCannotBuild) << code;
    EXPECT_EQ(codec.Parts(), 0) << code;
  }
}

TEST(EncodeRingtone, ResolvesEachCodeToItsKind) {
  const std::string rtttl = "Tune:d=4,o=5,b=120:c";
  const std::string imelody = "BEGIN:IMELODY\r\nVERSION:1.2\r\nMELODY:c4\r\nEND:IMELODY\r\n";
  struct Case {
    int code;
    std::string ringtone;
    int kind;
  } cases[] = {
      {2001, rtttl, 2001},
      {2051, rtttl, 2001},
      {2011, "tune.mid", 2011},
      {2021, imelody, 2021},
      {2031, "L35&3 C4", 2031},
      {2031, imelody, 2041},  // Motorola phones play iMelody as an EMS sound
      {2041, imelody, 2041},
  };
  // The result is not compared: the test creates no tune.mid, yet 2011 must still report its kind.
  // For 2031 the text decides as well: "L35&3 C4" stays 2031, iMelody becomes 2041.
  for (const Case& c : cases) {
    SmartRequest codec = LogoRequest(c.code, "");
    codec.ringtone = c.ringtone;
    codec.EncodeRingtone();
    EXPECT_EQ(codec.built.kind, c.kind) << c.code;
  }
}

}  // namespace
