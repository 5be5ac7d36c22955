// The driver against today's LTE and IoT modules (the simulated phone's module profiles),
// in-process on the virtual clock: a table of what each answers, read through the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "base/result_codes.h"
#include "driver/mobile.h"
#include "tests/support/simulated_phone.h"
#include "tests/support/sample_pdus.h"
#include "tests/support/last_reads.h"

namespace {

using testing_support::FakeSystem;
using testing_support::LastReads;
using testing_support::SimulatedPhone;

// A DELIVER from +491701234567 with TP-DCS `dcs` and the text "Hello".
std::string HelloWithDcs(const std::string& dcs) {
  // The octets in order: no service centre, the DELIVER type, then the sender as 0C = 12 digits
  // with each pair swapped, so 94 71 10 32 54 76 reads 49 17 01 23 45 67. After a zero protocol
  // octet and `dcs` comes the time, swapped likewise: 2024-11-12 13:00:00, one hour ahead of UTC.
  // 05 counts the characters of "Hello", packed in seven bits each.
  return "00"
         "04"
         "0C91947110325476"
         "00" +
         dcs + "42112131000040" + "05C8329BFD06";
}

const std::string& kReport = testing_support::kReportPdu;  // TP-MR 42, delivered

// What one profile must answer. `profile` is the name the simulated phone is built from, and the
// other fields are the values expected through the driver.
struct Module {
  std::string profile;
  std::string manufacturer, model, imei;
  int first;         // the first message place
  std::string kept;  // the start-up lines kept for the scan: standard results, no chatter
};

// Each row is run through every DriverOnModules test. Places start at 0 or at 1 depending on the
// module, so the tests count from `first` and never from a fixed number.
const Module kModules[] = {
    {"generic", "GENERIC", "GSM Phone", "490154203237518", 1, ""},
    {"quectel", "Quectel", "EC25", "861107030112345", 0, "+CFUN: 1\r\n+CPIN: READY\r\n"},
    {"simcom", "SIMCOM INCORPORATED", "SIMCOM_SIM7600E-H", "862636053012345", 0,
     "+CPIN: READY\r\n"},
    {"huawei-lte", "huawei", "E3372", "866123031234567", 0, ""},
    {"ublox", "u-blox", "SARA-U201", "357520071234567", 1, ""},
};

// GoogleTest finds this by the argument's type and prints the profile's name for a failing case.
// It has to stay in the namespace of Module to be found.
void PrintTo(const Module& module, std::ostream* out) { *out << module.profile; }

class DriverOnModules : public ::testing::TestWithParam<Module> {
 protected:
  // The phone must exist before Connect, as it answers the commands sent there. A failed assertion
  // here keeps the test body from running.
  void SetUp() override {
    phone_ = std::make_unique<SimulatedPhone>(system_, GetParam().profile);
    mobile_.ConnectionMode = 1;
    system_.clock.Advance(500);  // the module has started and said so
    ASSERT_EQ(mobile_.Connect(), 1) << phone_->TranscriptText();
  }
  phonesim::PhoneModel& model() { return phone_->model(); }

  // The order of these members matters: mobile_ is built from the services of system_, and reads_
  // from mobile_, and they are destroyed the other way round.
  FakeSystem system_;
  std::unique_ptr<SimulatedPhone> phone_;
  CMobile mobile_{system_.services()};
  LastReads reads_{mobile_};
};

TEST_P(DriverOnModules, ConnectsAndTellsWhatItIs) {
  const Module& m = GetParam();
  EXPECT_EQ(mobile_.GetManufacturer(), m.manufacturer);
  EXPECT_EQ(mobile_.GetModel(), m.model);
  EXPECT_EQ(mobile_.GetIMEI(), m.imei);
  EXPECT_EQ(mobile_.GetSignalLevel(), 20);
  EXPECT_EQ(mobile_.last_error, rc::kOk);
  // Start-up words and status chatter are neither answers nor kept for the scan.
  system_.clock.Advance(3000);
  EXPECT_EQ(mobile_.GetSignalLevel(), 20);
  // The whole text is compared, so a start-up line that was lost fails as surely as chatter that
  // was kept.
  EXPECT_EQ(mobile_.connection.UnsolicitedText(), m.kept) << phone_->TranscriptText();
}

TEST_P(DriverOnModules, AMessageAtTheFirstPlaceIsReadAndDeleted) {
  const int first = GetParam().first;
  // StoreMessage puts the message into the phone's memory without the line and returns its place.
  // The second argument is the status: 0 unread, 1 read, 3 stored and sent.
  ASSERT_EQ(model().StoreMessage("SM", 0, HelloWithDcs("00")), first);
  ASSERT_EQ(mobile_.SMSSetStorage("SM"), 1) << phone_->TranscriptText();
  ASSERT_EQ(reads_.SMSRead(first), 1) << mobile_.last_error;
  EXPECT_EQ(reads_.Message().index, first);
  EXPECT_EQ(reads_.Message().phone, "+491701234567");
  EXPECT_EQ(reads_.Message().text, "Hello");
  EXPECT_EQ(mobile_.SMSDelete(first), 1);
  EXPECT_TRUE(model().Messages("SM").empty());
}

// The low two bits of the coding octet give the class, where it has one: 10 and F0 are class 0 and
// yield code 3, while FB ends in binary 11, class 3, and yields code 1. 00 also ends in zero bits
// but carries no class, so it is an ordinary message with code 1.
TEST_P(DriverOnModules, OnlyClassZeroIsShownAtOnce) {
  const struct {
    const char* dcs;
    int code;
  } cases[] = {{"00", 1}, {"10", 3}, {"11", 1}, {"12", 1},
               {"13", 1}, {"F0", 3}, {"F1", 1}, {"FB", 1}};
  ASSERT_EQ(mobile_.SMSSetStorage("SM"), 1);
  for (const auto& c : cases) {
    const int place = model().StoreMessage("SM", 0, HelloWithDcs(c.dcs));
    ASSERT_GE(place, 0) << c.dcs;
    ASSERT_EQ(reads_.SMSRead(place), 1) << c.dcs;
    EXPECT_EQ(reads_.Message().code, c.code) << c.dcs;
    EXPECT_EQ(reads_.Message().text, "Hello") << c.dcs;
    ASSERT_EQ(mobile_.SMSDelete(place), 1);
  }
}

// Status 3 would suggest a message sent from this phone. Code 6 shows that the content decides,
// not the status.
TEST_P(DriverOnModules, AReportStoredAsSentIsStillAReport) {
  const int place = model().StoreMessage("SM", 3, kReport);
  ASSERT_GE(place, 0);
  ASSERT_EQ(mobile_.SMSSetStorage("SM"), 1);
  ASSERT_EQ(reads_.SMSRead(place), 1) << mobile_.last_error;
  EXPECT_EQ(reads_.Message().code, 6);
  // The report's reference is 42 and its place here 0 or 1, so one cannot pass for the other.
  EXPECT_EQ(reads_.Message().index, place) << "the place, not the reference";
  EXPECT_EQ(reads_.Message().phone, "+491701234567");
  EXPECT_EQ(reads_.Message().time, "241112130000");
}

TEST_P(DriverOnModules, ListsTheWholeMemoryInOneExchange) {
  const int first = GetParam().first;
  ASSERT_EQ(model().StoreMessage("SM", 1, HelloWithDcs("00")), first);
  ASSERT_EQ(model().StoreMessage("SM", 3, kReport), first + 1);
  ASSERT_EQ(model().StoreMessage("SM", 0, HelloWithDcs("11")), first + 2);
  ASSERT_EQ(mobile_.SMSSetStorage("SM"), 1);
  // Cleared after the storage is chosen, so the comparison below sees the commands of SMSList
  // alone. Status 4 asks for all messages, and a separate read for any of them would show as an
  // extra command.
  phone_->model().ClearTranscript();
  std::vector<CMobile::LastReadMessage> listed;
  ASSERT_EQ(mobile_.SMSList(&listed), 1) << mobile_.last_error;
  EXPECT_EQ(phone_->Commands(), std::vector<std::string>{"AT+CMGL=4\r"});
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].index, first);
  EXPECT_EQ(listed[0].text, "Hello");
  // -1 marks a message that is no report and so has no reference.
  EXPECT_EQ(listed[0].reference, -1);
  EXPECT_EQ(listed[1].index, first + 1) << "a report shows under its place";
  EXPECT_EQ(listed[1].code, 6);
  EXPECT_EQ(listed[1].reference, 42);
  EXPECT_EQ(listed[2].status, 0);
  EXPECT_EQ(listed[2].code, 1);
}

TEST_P(DriverOnModules, TheImsiAndTheOperatorCode) {
  EXPECT_EQ(mobile_.GetIMSI(), "262011234567890");
  // Two profiles are on networks of their own; any other, a newly added row included, is expected
  // to give 26201.
  const std::string code = GetParam().profile == "simcom"  ? "23420"
                           : GetParam().profile == "ublox" ? "20408"
                                                           : "26201";
  EXPECT_EQ(mobile_.GetNetInfo(), code);
  EXPECT_EQ(mobile_.last_error, rc::kOk);
}

INSTANTIATE_TEST_SUITE_P(Profiles, DriverOnModules, ::testing::ValuesIn(kModules),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "huawei-lte" becomes "huawei_lte".
                           std::string name = info.param.profile;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

class DriverOnHuaweiStick : public ::testing::Test {
 protected:
  FakeSystem system_;
  SimulatedPhone phone_{system_, "huawei-lte"};
  CMobile mobile_{system_.services()};
};

TEST_F(DriverOnHuaweiStick, ARefusalEndsTheExchangeAtOnce) {
  mobile_.ConnectionMode = 1;
  ASSERT_EQ(mobile_.Connect(), 1) << phone_.TranscriptText();
  const uint32_t start = system_.clock.TickCount();
  EXPECT_EQ(mobile_.GetBatteryLevel(), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);
  // The time is virtual, so the limit measures the waits the driver asked for and not the speed of
  // the machine.
  EXPECT_LT(system_.clock.TickCount() - start, 1000u) << "no waiting for a time-out";
  // Seconds of status chatter later, the session goes on and nothing of it was kept.
  system_.clock.Advance(5000);
  EXPECT_EQ(mobile_.GetSignalLevel(), 20);
  EXPECT_EQ(mobile_.CheckUnsolicited().event, 1);
  EXPECT_EQ(mobile_.connection.UnsolicitedText(), "");
}

}  // namespace

namespace {

// Connects to a profile the test picks or alters itself. Use has to come first in a test, since
// phone_ is empty until then; the form taking a name looks the profile up and hands it to the
// other.
class DriverOnOneModule : public ::testing::Test {
 protected:
  void Use(const phonesim::Profile& profile) {
    phone_ = std::make_unique<SimulatedPhone>(system_, profile);
    mobile_.ConnectionMode = 1;
    system_.clock.Advance(500);
    ASSERT_EQ(mobile_.Connect(), 1) << phone_->TranscriptText();
  }
  void Use(const std::string& name) {
    phonesim::Profile profile;
    ASSERT_TRUE(phonesim::FindProfile(name, &profile));
    Use(profile);
  }

  FakeSystem system_;
  std::unique_ptr<SimulatedPhone> phone_;
  CMobile mobile_{system_.services()};
  LastReads reads_{mobile_};
};

TEST_F(DriverOnOneModule, AStickThatWantsAllThreeMemoriesGetsThem) {
  Use("huawei-lte");
  phone_->model().ClearTranscript();
  ASSERT_EQ(mobile_.SMSSetStorage("ME"), 1) << phone_->TranscriptText();
  // The short form is tried first, and only its refusal brings the form naming all three memories.
  EXPECT_EQ(phone_->Commands(),
            (std::vector<std::string>{"AT+CPMS=\"ME\"\r", "AT+CPMS=\"ME\",\"ME\",\"ME\"\r"}));
  EXPECT_EQ(mobile_.SMSGetStorage(), "ME");
  // A memory the stick does not have stays refused, with the first refusal's reason.
  EXPECT_EQ(mobile_.SMSSetStorage("BM"), -1);
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);
}

TEST_F(DriverOnOneModule, AStickReadsItsReportMemoryBesideTheTwoInUse) {
  Use("huawei-lte");
  ASSERT_EQ(phone_->model().StoreMessage("SR", 0, kReport), 0);
  phone_->model().ClearTranscript();
  ASSERT_EQ(mobile_.SMSSetStorage("SR"), 1) << phone_->TranscriptText();
  // With both forms refused, the driver asks which memories are in use and changes only the first,
  // the one read and deleted from. The SM of the other two, for writing and receiving, is left as
  // it was.
  EXPECT_EQ(phone_->Commands(),
            (std::vector<std::string>{"AT+CPMS=\"SR\"\r", "AT+CPMS=\"SR\",\"SR\",\"SR\"\r",
                                      "AT+CPMS?\r", "AT+CPMS=\"SR\",\"SM\",\"SM\"\r"}));
  ASSERT_EQ(reads_.SMSRead(0), 1) << mobile_.last_error;
  EXPECT_EQ(reads_.Message().reference, 42);
}

TEST_F(DriverOnOneModule, AReportInTheReportMemoryIsReadUnderItsPlace) {
  Use("quectel");
  ASSERT_EQ(phone_->model().StoreMessage("SR", 0, kReport), 0);
  ASSERT_EQ(mobile_.SMSSetStorage("SR"), 1);
  ASSERT_EQ(reads_.SMSRead(0), 1) << mobile_.last_error;
  EXPECT_EQ(reads_.Message().index, 0);
  EXPECT_EQ(reads_.Message().reference, 42);
  EXPECT_EQ(reads_.Message().code, 6);
  EXPECT_EQ(mobile_.SMSDelete(0), 1);
  EXPECT_TRUE(phone_->model().Messages("SR").empty());
}

TEST_F(DriverOnOneModule, AModuleWithoutASimMemoryListsAnEmptyInbox) {
  phonesim::Profile profile;
  profile.message_memories = {"ME"};
  Use(profile);
  // No SMSSetStorage was called: Connect itself settled on the memory the module has.
  EXPECT_EQ(mobile_.message_storage, "ME");
  std::vector<CMobile::LastReadMessage> listed;
  // An empty memory is a success with an empty list, not an error.
  EXPECT_EQ(mobile_.SMSList(&listed), 1) << mobile_.last_error;
  EXPECT_TRUE(listed.empty());
  EXPECT_EQ(mobile_.SMSSetStorage("SM"), -1) << "a memory it does not have";
  EXPECT_EQ(mobile_.last_error, rc::kNotAllowed);
}

TEST_F(DriverOnOneModule, UcsTwoOperatorNamesAreNamesNotCodes) {
  Use("ublox");
  // Without this character set the test would pass and never meet its case. In UCS2 a name arrives
  // as hex digits, "V" as 0056, which may look like a numeric code.
  ASSERT_EQ(mobile_.charset, "UCS2");
  phone_->model().ClearTranscript();
  EXPECT_EQ(mobile_.GetNetInfo(), "20408");
  // The first answer holds a name, so the driver switches the format to numeric (3 sets the format
  // only, 2 is the number) and asks again.
  EXPECT_EQ(phone_->Commands(),
            (std::vector<std::string>{"AT+COPS?\r", "AT+COPS=3,2\r", "AT+COPS?\r"}));
}

TEST_F(DriverOnOneModule, ThePhoneBookIsReadInRangesThePhoneAccepts) {
  phonesim::Profile profile;
  profile.phonebook_range_limit = 20;  // longer ranges are refused
  Use(profile);
  // The places lie at both ends of the book and on either side of the limit of 20, so an entry
  // skipped or read twice where ranges meet changes the count.
  for (int place : {1, 2, 19, 20, 21, 250})
    ASSERT_TRUE(phone_->model().WritePhonebook("SM", place, "+4930" + std::to_string(place),
                                               "N" + std::to_string(place)));
  ASSERT_EQ(mobile_.PBSetStorage("SM"), 1);
  phone_->model().ClearTranscript();
  std::vector<CMobile::PhonebookRecord> entries;
  ASSERT_EQ(mobile_.PBList(1, 250, &entries, 50), 1) << mobile_.last_error;
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0].index, 1);
  EXPECT_EQ(entries[0].phone, "+49301");
  EXPECT_EQ(entries[0].name, "N1");
  EXPECT_EQ(entries[5].index, 250);
  EXPECT_EQ(entries[5].name, "N250");
  const std::vector<std::string> commands = phone_->Commands();
  EXPECT_EQ(commands.front(), "AT+CPBR=1,50\r");
  // Places 1 to 50 are refused and halved to 1 to 25, which is still longer than 20 and has to be
  // split once more.
  EXPECT_EQ(commands[1], "AT+CPBR=1,25\r") << "a refused range is read in halves";
  // At 20 places a range, 250 places need at least 13 commands; 40 leaves room for the refused
  // ones.
  EXPECT_LT(commands.size(), 40u) << "ranges, not one command a place";
  // Phone book places start at 1, so a range from 0 is a bad argument.
  EXPECT_EQ(mobile_.PBList(0, 10, &entries), -1);
  EXPECT_EQ(mobile_.last_error, rc::kBadArgument);
}

}  // namespace
