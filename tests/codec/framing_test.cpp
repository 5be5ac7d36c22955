// The smart-message framings, driven through the logo dispatcher with picture files: the exact
// PDUs, the split into parts, the status report on the last part, the process-wide references
// and what each framing refuses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "codec/logo_images.h"
#include "codec/smart_encoders.h"
#include "codec/submit_message.h"
#include "base/result_codes.h"
#include "logo_test_support.h"

namespace {

using namespace logo_test;

class Framing : public ::testing::Test {
 protected:
  // Builds the logo of `code` from `picture`, saved as `name`; the result is in result_.
  SmartRequest Build(int code, const MonoBitmap& picture, const std::string& name = "logo.bmp",
                     int need_report = 1) {
    SmartRequest codec = LogoRequest(code, folder_.Write(name, picture), need_report);
    result_ = codec.EncodeLogo();
    return codec;
  }

  PictureFolder folder_;
  int result_ = 0;
};

// The first PDU of the first logo of `code` in the process: for the statement of a threadsafe
// death test, which runs in a process of its own.
std::string FirstPduOfProcess(int code, const MonoBitmap& picture, const std::string& name) {
  PictureFolder folder;
  SmartRequest codec = LogoRequest(code, folder.Write(name, picture));
  codec.EncodeLogo();
  return codec.pdus()[0];
}

// The title the Alcatel encoder gives the picture, named `name`.
std::string AlcatelTitle(const MonoBitmap& picture, const std::string& name) {
  SmartSource source;
  source.kind = 1021;
  source.picture = picture;
  source.name = name;
  SmartPayload payload;
  EXPECT_EQ(EncodeAlcatelLogo(source, payload), rc::kOk);
  return payload.title;
}

// The concatenation reference of a Nokia port message of several parts.
int PortReference(const SmartRequest& codec) { return CSmsCodec::ReadOctet(codec.pdus()[0], 24); }

// ---- Nokia port messages

TEST_F(Framing, CliLogo72x14GoesInOnePartWithThePortHeader) {
  SmartRequest codec = Build(1001, Picture(72, 14));
  ASSERT_EQ(result_, rc::kOk);
  ASSERT_EQ(codec.Parts(), 1);
  EXPECT_EQ(codec.pdus()[0], SmartHeader("71") +
                                 "89"
                                 "06050415830000"
                                 "00480E01" +
                                 Repeat("00", 126));
}

TEST_F(Framing, PortPayloadOf134OctetsGoesInTwoParts) {
  // 80 x 13: an OTA bitmap of 4 + 130 octets. Only the last part asks for the report.
  SmartRequest codec = Build(1001, AllBlack(80, 13));
  ASSERT_EQ(result_, rc::kOk);
  ASSERT_EQ(codec.Parts(), 2);
  std::string reference = Octet(codec.pdus()[0], 24);
  EXPECT_EQ(codec.pdus()[0], SmartHeader("51") +
                                 "8C"
                                 "0B05041583000000"
                                 "03" +
                                 reference + "0201" + "00500D01" + Repeat("FF", 124));
  EXPECT_EQ(codec.pdus()[1], SmartHeader("71") +
                                 "12"
                                 "0B05041583000000"
                                 "03" +
                                 reference + "0202" + Repeat("FF", 6));
}

TEST_F(Framing, WithoutAReportNoPartAsksForOne) {
  SmartRequest codec = Build(1001, AllBlack(80, 13), "logo.bmp", 0);
  ASSERT_EQ(result_, rc::kOk);
  ASSERT_EQ(codec.Parts(), 2);
  EXPECT_EQ(Octet(codec.pdus()[0], 1), "51");
  EXPECT_EQ(Octet(codec.pdus()[1], 1), "51");
}

TEST_F(Framing, OperatorLogoFillsOneMessage) {
  SmartRequest codec = Build(1002, Picture(72, 14));
  ASSERT_EQ(result_, rc::kOk);
  ASSERT_EQ(codec.Parts(), 1);
  EXPECT_EQ(codec.pdus()[0], SmartHeader("71") +
                                 "8C"
                                 "06050415820000"
                                 "64F000"
                                 "00480E01" +
                                 Repeat("00", 126));
}

TEST_F(Framing, PictureAndScreenSaverAreMultipartItems) {
  // 72 x 28: item 02 of 256 octets, 260 with its head: parts of 128, 128 and 4.
  SmartRequest picture = Build(1004, Picture(72, 28));
  ASSERT_EQ(result_, rc::kOk);
  ASSERT_EQ(picture.Parts(), 3);
  std::string reference = Octet(picture.pdus()[0], 24);
  EXPECT_EQ(UserData(picture.pdus()[0]).substr(0, 40),
            "0B0504158A000000"
            "03" +
                reference +
                "0301"
                "30020100"
                "00481C01");
  EXPECT_EQ(Octet(picture.pdus()[1], 14), "8C");
  EXPECT_EQ(Octet(picture.pdus()[2], 14), "10");
  EXPECT_EQ(UserData(picture.pdus()[2]),
            "0B0504158A000000"
            "03" +
                reference +
                "0303"
                "00000000");

  SmartRequest saver = Build(1003, Picture(16, 16));
  ASSERT_EQ(result_, rc::kOk);
  ASSERT_EQ(saver.Parts(), 1);
  EXPECT_EQ(saver.pdus()[0], SmartHeader("71") +
                                 "2F"
                                 "060504158A0000"
                                 "30060024"
                                 "00101001" +
                                 Repeat("00", 32));
}

TEST_F(Framing, ReferencesFollowEachOtherAlsoAcrossFailures) {
  SmartRequest first = Build(1001, AllBlack(80, 13));
  SmartRequest second = Build(1001, AllBlack(80, 13));
  SmartRequest no_destination = LogoRequest(1001, folder_.Write("x.bmp", AllBlack(80, 13)));
  no_destination.options.destination = "";
  EXPECT_EQ(no_destination.EncodeLogo(), rc::kCannotBuild);
  SmartRequest third = Build(1001, AllBlack(80, 13));
  EXPECT_EQ(PortReference(second), (PortReference(first) + 1) % 255);
  EXPECT_EQ(PortReference(third), (PortReference(second) + 2) % 255);
}

TEST_F(Framing, The255thAnd510thPortMessageOfTheProcessUseReference0) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(
      {
        int wrong = 0;
        {
          PictureFolder folder;
          SmartRequest codec = LogoRequest(1001, folder.Write("long.bmp", AllBlack(80, 13)));
          SmartRequest refused = codec;
          refused.options.destination = "";
          for (int call = 1; call <= 510; ++call) {
            if (call != 1 && call != 255 && call != 510) {
              refused.EncodeLogo();  // counts, though it builds nothing
              continue;
            }
            codec.EncodeLogo();
            wrong += PortReference(codec) != (call == 1 ? 1 : 0);
          }
        }
        std::exit(wrong);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Framing, NokiaLogosRefusePicturesAndCodesTheyCannotCarry) {
  struct Case {
    const char* name;
    int code;
    MonoBitmap picture;
    int mcc;
    int result;
  } cases[] = {
      {"256 wide", 1001, Picture(256, 1), 460, rc::kCannotBuild},
      {"256 high", 1004, Picture(8, 256), 460, rc::kCannotBuild},
      {"MCC 1000", 1002, Picture(72, 14), 1000, rc::kCannotBuild},
      {"MCC -1", 1002, Picture(72, 14), -1, rc::kCannotBuild},
      {"255 x 1", 1001, Picture(255, 1), 460, rc::kOk},
  };
  for (const Case& c : cases) {
    SmartRequest codec = LogoRequest(c.code, folder_.Write("logo.bmp", c.picture));
    codec.mcc = c.mcc;
    EXPECT_EQ(codec.EncodeLogo(), c.result) << c.name;
    if (c.result != rc::kOk) {
      EXPECT_EQ(codec.Parts(), 0) << c.name;
    }
  }
}

TEST_F(Framing, UnreadablePicturesGive47FromEveryFraming) {
  std::string not_a_picture = folder_.Path("text.bmp");
  std::ofstream(not_a_picture) << "not a bitmap";
  std::string renamed = folder_.Path("logo.jpeg");
  std::filesystem::copy_file(folder_.Write("logo.bmp", Picture(8, 8)), renamed);
  for (const std::string& file : {folder_.Path("missing.bmp"), not_a_picture, renamed}) {
    for (int code : {1001, 1002, 1003, 1004, 1011, 1021, 1041}) {
      SmartRequest codec = LogoRequest(code, file);
      EXPECT_EQ(codec.EncodeLogo(), rc::kPictureUnreadable) << file << " " << code;
    }
  }
}

TEST_F(Framing, NoDestinationIsRefusedBeforeThePictureIsRead) {
  for (int code : {1001, 1011, 1021, 1041}) {
    SmartRequest codec = LogoRequest(code, folder_.Path("missing.bmp"));
    codec.options.destination = "";
    EXPECT_EQ(codec.EncodeLogo(), rc::kCannotBuild) << code;
  }
}

// ---- EMS

TEST_F(Framing, EmsSmallPictureIsTheWholeUserDataHeader) {
  SmartRequest codec = Build(1041, Picture(16, 16));
  ASSERT_EQ(result_, rc::kOk);
  ASSERT_EQ(codec.Parts(), 1);
  EXPECT_EQ(codec.pdus()[0], SmartHeader("71") +
                                 "24"
                                 "23"
                                 "112100" +
                                 Repeat("00", 32));
}

TEST_F(Framing, EmsTilesInConcatenatedPartsWithTheRowBreakAsText) {
  SmartRequest codec = Build(1041, AllBlack(64, 64));
  ASSERT_EQ(result_, rc::kOk);
  ASSERT_EQ(codec.Parts(), 4);
  std::string reference = Octet(codec.pdus()[0], 18);
  const std::string tile = "108100" + Repeat("FF", 128);
  struct Part {
    std::string first_octet, udl, text;
  } parts[] = {{"51", "89", ""}, {"51", "8A", "0D"}, {"51", "89", ""}, {"71", "89", ""}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Octet(codec.pdus()[i], 1), parts[i].first_octet) << i;
    EXPECT_EQ(Octet(codec.pdus()[i], 14), parts[i].udl) << i;
    EXPECT_EQ(UserData(codec.pdus()[i]),
              "88"
              "0003" +
                  reference + "04" + CSmsCodec::HexOctet(i + 1) + tile + parts[i].text)
        << i;
  }
}

TEST_F(Framing, EmsPicturesAndLongTextsShareTheirReference) {
  SubmitRequest request;
  request.destination = "+491701234567";
  request.code = 2;
  request.text = std::u16string(200, u'x');
  SubmitMessage text;
  ASSERT_EQ(BuildCodeMessage(request, text), rc::kOk);
  SmartRequest picture = Build(1041, Picture(64, 64));
  ASSERT_EQ(result_, rc::kOk);
  EXPECT_EQ(CSmsCodec::ReadOctet(picture.pdus()[0], 18),
            (CSmsCodec::ReadOctet(text.pdus[0], 18) + 1) % 256);
}

TEST_F(Framing, TheFirstEmsPictureOfTheProcessUsesReference18) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      std::exit(CSmsCodec::ReadOctet(FirstPduOfProcess(1041, Picture(64, 64), "tiles.bmp"), 18)),
      ::testing::ExitedWithCode(0x12), "");
}

TEST_F(Framing, EmsPicturesOfMoreThan64TilesAreRefused) {
  SmartRequest codec = Build(1041, Picture(256, 257));
  EXPECT_EQ(result_, rc::kCannotBuild);
}

// ---- Alcatel objects

TEST_F(Framing, Alcatel32x32LogoHasAnEmptyTitleAndFitsOneMessage) {
  SmartRequest codec = Build(1021, Picture(32, 32), "my.logo.bmp");
  ASSERT_EQ(result_, rc::kOk);
  ASSERT_EQ(codec.Parts(), 1);
  EXPECT_EQ(AlcatelTitle(Picture(32, 32), "my.logo.bmp"), "0004");
  EXPECT_EQ(codec.pdus()[0], SmartHeader("71") +
                                 "89"
                                 "06"
                                 "80040004"
                                 "0082"
                                 "2020" +
                                 Repeat("00000000", 32));
}

TEST_F(Framing, AlcatelObjectElementRepeatsInEveryPart) {
  // 72 x 14: 146 octets of bitmap, each column 14 bits and two of padding. The title: the name
  // "mylogo" in six packed septets between its length and 04; the element takes 12 octets, so
  // a part carries 122.
  SmartRequest codec = Build(1021, AllBlack(72, 14), "my.logo.bmp");
  ASSERT_EQ(result_, rc::kOk);
  ASSERT_EQ(codec.Parts(), 2);
  EXPECT_EQ(AlcatelTitle(AllBlack(72, 14), "my.logo.bmp"),
            "06"
            "ED3CFB7D7E03"
            "04");
  std::string element =
      "800A"
      "06ED3CFB7D7E0304"
      "0092";
  std::string reference = Octet(codec.pdus()[0], 30);
  std::string bitmap = "480E" + Repeat("FFFC", 72);
  EXPECT_EQ(codec.pdus()[0], SmartHeader("51") +
                                 "8C"
                                 "11" +
                                 element + "0003" + reference + "0201" + bitmap.substr(0, 2 * 122));
  EXPECT_EQ(codec.pdus()[1], SmartHeader("71") +
                                 "2A"
                                 "11" +
                                 element + "0003" + reference + "0202" + bitmap.substr(2 * 122));
}

TEST_F(Framing, AlcatelReferencesFollowEachOther) {
  SmartRequest first = Build(1021, Picture(72, 14), "my.logo.bmp");
  SmartRequest second = Build(1021, Picture(72, 14), "my.logo.bmp");
  EXPECT_EQ(CSmsCodec::ReadOctet(second.pdus()[0], 30),
            (CSmsCodec::ReadOctet(first.pdus()[0], 30) + 1) % 256);
}

TEST_F(Framing, TheFirstAlcatelObjectOfTheProcessUsesReference18) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      std::exit(CSmsCodec::ReadOctet(FirstPduOfProcess(1021, Picture(72, 14), "my.logo.bmp"), 30)),
      ::testing::ExitedWithCode(0x12), "");
}

// ---- Siemens objects

// 32 x 50: a bitmap file of 62 + 4 x 50 = 262 octets.
MonoBitmap SiemensLogo() {
  return Picture(32, 50, [](int x, int y) { return x == y % 32; });
}

TEST_F(Framing, SiemensObjectStoredInRawChunksOf100Octets) {
  SmartRequest codec = LogoRequest(1011, folder_.Write("logo.bmp", SiemensLogo()));
  codec.options.store = true;
  codec.options.destination = "";  // stored into the phone: no message header
  ASSERT_EQ(codec.EncodeLogo(), rc::kOk);
  ASSERT_EQ(codec.Parts(), 3);
  std::string image = logo::BmpFileImage(SiemensLogo());
  EXPECT_EQ(codec.pdus()[0], image.substr(0, 200));
  EXPECT_EQ(codec.pdus()[1], image.substr(200, 200));
  EXPECT_EQ(codec.pdus()[2], image.substr(400));
  EXPECT_EQ(codec.pdus()[2].size(), 2u * 62);
}

TEST_F(Framing, SiemensObjectSentInPaddedPartsWithTheSeoHeader) {
  SmartRequest codec = Build(1011, SiemensLogo(), "logo.bmp");
  ASSERT_EQ(result_, rc::kOk);
  ASSERT_EQ(codec.Parts(), 3);
  std::string image = logo::BmpFileImage(SiemensLogo());
  std::string reference = UserData(codec.pdus()[0]).substr(16, 8);
  // Each part: 107 octets of data, the name logo.bmp of 8, the header of 25: 140 in all.
  for (int i = 0; i < 3; ++i) {
    std::string data = (image + Repeat("00", 59)).substr(2 * 107 * i, 2 * 107);
    EXPECT_EQ(codec.pdus()[i], SmartHeader(i < 2 ? "11" : "31") +
                                   "8C"
                                   "2F2F53454F01"
                                   "6B00" +
                                   reference + "0" + std::to_string(i + 1) +
                                   "00"
                                   "0300"
                                   "06010000"
                                   "03"
                                   "626D70"
                                   "08"
                                   "6C6F676F2E626D70" +
                                   data)
        << i;
  }
}

TEST_F(Framing, SeoReferencesFollowEachOther) {
  SmartRequest first = Build(1011, SiemensLogo());
  SmartRequest second = Build(1011, SiemensLogo());
  auto reference = [](const SmartRequest& codec) {
    std::string le = UserData(codec.pdus()[0]).substr(16, 8);
    return CSmsCodec::ReadOctet(le, 0) | CSmsCodec::ReadOctet(le, 1) << 8 |
           CSmsCodec::ReadOctet(le, 2) << 16;
  };
  EXPECT_EQ(reference(second), reference(first) + 1);
}

TEST_F(Framing, TheFirstSeoObjectOfTheProcessUsesReference12289) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      std::exit(UserData(FirstPduOfProcess(1011, SiemensLogo(), "logo.bmp")).substr(16, 8) ==
                        "01300000"  // 12289, least significant octet first
                    ? 0
                    : 1),
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Framing, SiemensObjectsRefuseWhatTheirPartsCannotHold) {
  // A name of 115 characters leaves no room for data in a sent part; stored, it is not sent.
  std::string long_name = folder_.Write(std::string(111, 'n') + ".bmp", SiemensLogo());
  SmartRequest sent = LogoRequest(1011, long_name);
  EXPECT_EQ(sent.EncodeLogo(), rc::kCannotBuild);
  SmartRequest stored = LogoRequest(1011, long_name);
  stored.options.store = true;
  EXPECT_EQ(stored.EncodeLogo(), rc::kOk);

  // 256 x 256: 8254 octets, 78 parts sent or 83 chunks stored.
  std::string large = folder_.Write("large.bmp", Picture(256, 256));
  for (bool store : {false, true}) {
    SmartRequest codec = LogoRequest(1011, large);
    codec.options.store = store;
    EXPECT_EQ(codec.EncodeLogo(), rc::kCannotBuild) << store;
  }
}

TEST(SeoObjectName, FileNameWithoutFolderAndLastExtension) {
  struct Case {
    std::string file, extension, name;
  } cases[] = {
      {"C:\\Pics\\Logo.png", ".bmp", "Logo.bmp"},
      {"/home/pat/pics/logo.gif", ".bmp", "logo.bmp"},
      {"a.b.c", ".bmp", "a.b.bmp"},
      {"noext", ".bmp", "noext.bmp"},
      {".hidden", ".bmp", ".hidden.bmp"},  // a leading dot is no extension
      {"C:\\Tunes\\song.mid", ".mid", "song.mid"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CSmsCodec::SeoObjectName(c.file, c.extension), c.name) << c.file;
}

}  // namespace
