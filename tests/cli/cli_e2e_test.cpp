// pagewren end to end: the program against pagewren-phonesim over a pseudo-terminal, judged by
// what a user sees: its output, its messages and its exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/processes.h"
#include "tools/phonesim/charset.h"
#include "tools/phonesim/pdu.h"
#include "tests/support/test_data.h"

namespace {

using cli_test::Count;
using cli_test::Outcome;
using cli_test::Pagewren;
using cli_test::Phone;
using cli_test::RunPagewren;
using cli_test::TempFolder;
using cli_test::With;

const char kOwnNumber[] = "+491700000001";

// The texts of the inbox in index order, from its JSON lines.
std::vector<std::string> InboxTexts(const Phone& phone) {
  const Outcome inbox = RunPagewren(With(phone, {"--json", "inbox"}));
  std::vector<std::string> texts;
  for (std::size_t at = inbox.out.find("\"text\":\""); at != std::string::npos;
       at = inbox.out.find("\"text\":\"", at + 1)) {
    const std::size_t start = at + 8;
    texts.push_back(inbox.out.substr(start, inbox.out.find("\"}", start) - start));
  }
  return texts;
}

TEST(Pagewren, IdentifiesThePhone) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  const Outcome plain = RunPagewren(With(phone, {"identify"}));
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("manufacturer:"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("GENERIC"), std::string::npos);
  EXPECT_NE(plain.out.find("490154203237518"), std::string::npos);
  EXPECT_NE(plain.out.find("+491710760000"), std::string::npos);

  const Outcome json = RunPagewren(With(phone, {"--json", "identify"}));
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"imei\":\"490154203237518\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"signal_dbm\":-73,\"signal_bars\":4,\"battery_percent\":80,"
                          "\"power\":\"battery\""),
            std::string::npos);
  EXPECT_EQ(Count(json.out, "\n"), 1);  // one object
  // The clock with its zone: +CCLK gives it in quarter hours.
  EXPECT_NE(json.out.find("\"clock\":\"20"), std::string::npos);
  EXPECT_NE(json.out.find("+00:00\"}"), std::string::npos) << json.out;

  // No signal known (99) and the phone on its charger.
  phone.Control("signal 99 99");
  phone.Control("battery 1 50");
  const Outcome unknown = RunPagewren(With(phone, {"--json", "identify"}));
  EXPECT_NE(unknown.out.find("\"signal_dbm\":null,\"signal_bars\":null,\"battery_percent\":null,"
                             "\"power\":\"on charger\""),
            std::string::npos)
      << unknown.out;
  const Outcome shown = RunPagewren(With(phone, {"identify"}));
  EXPECT_NE(shown.out.find("signal_dbm:       unknown\n"), std::string::npos) << shown.out;
}

// A short text to the phone's own number comes back into its inbox, then is read and deleted.
TEST(Pagewren, SendsReadsAndDeletesAMessage) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  const Outcome sent = RunPagewren(With(phone, {"send", "--report", kOwnNumber, "Hello there"}));
  ASSERT_EQ(sent.status, 0) << sent.err;
  ASSERT_EQ(Count(sent.out, "reference "), 2) << sent.out;  // the sending, then the report
  const std::string reference = sent.out.substr(10, sent.out.find('\n') - 10);  // "reference N"
  EXPECT_NE(sent.out.find("report  reference " + reference + "  " + kOwnNumber + "  delivered"),
            std::string::npos)
      << sent.out;

  const Outcome inbox = RunPagewren(With(phone, {"inbox"}));
  ASSERT_EQ(inbox.status, 0) << inbox.err;
  EXPECT_NE(inbox.out.find("index"), std::string::npos) << inbox.out;
  EXPECT_NE(inbox.out.find(kOwnNumber), std::string::npos);
  EXPECT_NE(inbox.out.find("Hello there"), std::string::npos);

  const Outcome read = RunPagewren(With(phone, {"--json", "read", "1"}));
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_NE(read.out.find("\"text\":\"Hello there\""), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("\"phone\":\"+491700000001\""), std::string::npos);

  EXPECT_EQ(RunPagewren(With(phone, {"delete", "1"})).status, 0);
  EXPECT_TRUE(InboxTexts(phone).empty());
  const Outcome gone = RunPagewren(With(phone, {"read", "1"}));
  EXPECT_EQ(gone.status, 4) << gone.err;
  EXPECT_EQ(gone.err.rfind("pagewren: ", 0), 0u) << gone.err;
  EXPECT_EQ(Count(gone.err, "\n"), 1) << gone.err;
}

// Text from standard input, longer than one message and beyond the 7-bit alphabet: it goes in
// parts, each with its reference, and the whole text arrives.
TEST(Pagewren, SendsALongTextWithEmojiFromStandardInput) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  std::string text;
  for (int i = 0; i < 5; ++i) text += "Grüße \xF0\x9F\x98\x80 aus Köln, part of a long text. ";
  // With the report the last part has come back before the program ends.
  const Outcome sent = RunPagewren(With(phone, {"send", "--report", kOwnNumber, "-"}), text + "\n");
  ASSERT_EQ(sent.status, 0) << sent.err;
  const int parts = Count(sent.out, "reference ") - 1;
  EXPECT_GE(parts, 3) << sent.out;
  EXPECT_EQ(Count(sent.out, " of " + std::to_string(parts) + ")"), parts) << sent.out;

  std::string arrived;
  for (const std::string& part : InboxTexts(phone)) arrived += part;
  EXPECT_EQ(arrived, text);
}

// The inbox says where it lists from and which part of a long message each is; --join gives
// the message whole, and a part that is gone is marked where it was.
TEST(Pagewren, ListsTheInboxWithPartsAndStorage) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  std::string text;
  for (int i = 0; i < 12; ++i) text += "Teil " + std::to_string(i) + " \xF0\x9F\x98\x80 ";
  ASSERT_EQ(RunPagewren(With(phone, {"send", "--report", kOwnNumber, text})).status, 0);

  const Outcome inbox = RunPagewren(With(phone, {"--json", "inbox"}));
  ASSERT_EQ(inbox.status, 0) << inbox.err;
  ASSERT_EQ(Count(inbox.out, "\n"), 2) << inbox.out;
  const std::size_t reference_at = inbox.out.find(", reference ") + 12;
  const std::string reference =
      inbox.out.substr(reference_at, inbox.out.find('"', reference_at) - reference_at);
  EXPECT_NE(inbox.out.find("{\"storage\":\"SM\",\"index\":1,"), std::string::npos) << inbox.out;
  EXPECT_NE(inbox.out.find("\"part\":\"part 2 of 2, reference " + reference + "\""),
            std::string::npos);
  EXPECT_NE(inbox.out.find("+00:00\""), std::string::npos);  // times with their zone

  const Outcome joined = RunPagewren(With(phone, {"--json", "inbox", "--join"}));
  EXPECT_EQ(Count(joined.out, "\n"), 1) << joined.out;
  EXPECT_NE(joined.out.find("\"index\":\"1,2\""), std::string::npos) << joined.out;
  EXPECT_NE(joined.out.find("\"text\":\"" + text + "\"}"), std::string::npos) << joined.out;

  ASSERT_EQ(RunPagewren(With(phone, {"delete", "1"})).status, 0);
  const Outcome half = RunPagewren(With(phone, {"inbox", "--join", "--storage", "all"}));
  EXPECT_NE(half.out.find("[part 1 of 2 missing] "), std::string::npos) << half.out;
  EXPECT_EQ(half.out.find("\nME "), std::string::npos) << half.out;  // nothing kept in the phone
  const Outcome read = RunPagewren(With(phone, {"read", "2"}));
  EXPECT_EQ(read.out.rfind("storage:  SM\n", 0), 0u) << read.out;
}

TEST(Pagewren, EncodesWithoutAPhone) {
  const Outcome one = RunPagewren({"encode", "+4930123456", "Hi"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(Count(one.out, "\n"), 1);
  EXPECT_EQ(one.out.find_first_not_of("0123456789ABCDEF\n"), std::string::npos) << one.out;
  const Outcome three = RunPagewren({"--json", "encode", "+4930123456", std::string(400, 'x')});
  ASSERT_EQ(three.status, 0) << three.err;
  EXPECT_EQ(Count(three.out, "\"pdu\":"), 3) << three.out;
}

TEST(Pagewren, EncodesInANationalLanguageWhenAsked) {
  std::string turkish;  // "Işık " 30 times: 150 characters
  for (int k = 0; k < 30; ++k) turkish += "I\xC5\x9F\xC4\xB1k ";
  EXPECT_EQ(Count(RunPagewren({"encode", "+4930123456", turkish}).out, "\n"), 3);  // UCS2
  for (const char* language : {"tr", "Turkish", "1", "auto"}) {
    const Outcome one = RunPagewren({"encode", "+4930123456", turkish, "--language", language});
    ASSERT_EQ(one.status, 0) << language << one.err;
    EXPECT_EQ(Count(one.out, "\n"), 1) << language;
    EXPECT_NE(one.out.find("06240101250101"), std::string::npos) << language << one.out;
  }
  for (const char* language : {"xx", "14", "-1", "001", ""}) {
    const Outcome refused = RunPagewren({"encode", "+4930123456", "Hi", "--language", language});
    EXPECT_EQ(refused.status, 2) << language;
    EXPECT_EQ(refused.out, "") << language;
  }
  const Outcome help = RunPagewren({"send", "--help"});
  EXPECT_NE(help.out.find("tr 1 Turkish"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("ur 13 Urdu"), std::string::npos) << help.out;
}

// Parts of one UCS2 text from another phone, as SMS-DELIVER PDUs with an 8-bit reference.
std::vector<std::string> LongIncoming(const std::string& sender, const std::string& text,
                                      int reference, std::size_t units_per_part) {
  const std::u16string units = phonesim::FromUtf8(text);
  const std::size_t parts = (units.size() + units_per_part - 1) / units_per_part;
  std::vector<std::string> pdus;
  for (std::size_t p = 0; p < parts; ++p) {
    std::string data;
    char header[16];
    std::snprintf(header, sizeof header, "050003%02X%02X%02X", reference,
                  static_cast<unsigned>(parts), static_cast<unsigned>(p + 1));
    data = header;
    for (char16_t u : units.substr(p * units_per_part, units_per_part)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(u));
      data += hex;
    }
    std::string user_data, timestamp;
    phonesim::FromHex(data, &user_data);
    phonesim::FromHex("42504121000000", &timestamp);
    pdus.push_back(phonesim::BuildDeliver("+491710760000", sender, 0, 0x08, timestamp,
                                          static_cast<int>(user_data.size()), user_data, true,
                                          false));
  }
  return pdus;
}

// While watching: a message, a long one in parts (last part first), a delivery report and a
// call, each one line; an interrupt ends it with status 0, showing what came of a long message
// still missing a part and leaving nothing behind.
TEST(Pagewren, WatchesUntilInterrupted) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  TempFolder temporary;
  Pagewren watch(With(phone, {"-v", "--json", "watch", "--join"}), "",
                 {"TMPDIR=" + temporary.path()});
  ASSERT_TRUE(watch.WaitForLog("CMobile::Connect()=1"));
  phone.Control("sms +4930111222 Are you there?");
  ASSERT_TRUE(watch.WaitForOutput("Are you there?"));

  std::string long_text;
  for (int i = 0; i < 4; ++i) long_text += "Eins, zwei, drei \xF0\x9F\x8E\x89 vier. ";
  // 44 UTF-16 units a part: the second emoji's surrogate pair is cut between parts 1 and 2.
  const std::vector<std::string> parts = LongIncoming("+4930333444", long_text, 0x42, 44);
  ASSERT_EQ(parts.size(), 3u);
  for (auto p = parts.rbegin(); p != parts.rend(); ++p) phone.Control("pdu " + *p);
  ASSERT_TRUE(watch.WaitForOutput("\"phone\":\"+4930333444\""));
  // Another sender's long message with the same reference, whose second part never comes.
  const std::string cut_short = "Nur der erste Teil kommt an, der zweite nie.";
  const std::vector<std::string> halves = LongIncoming("+4930999000", cut_short, 0x42, 22);
  ASSERT_EQ(halves.size(), 2u);
  phone.Control("pdu " + halves[0]);

  phone.Control("report 77 +4930555666");
  ASSERT_TRUE(watch.WaitForOutput("\"event\":\"report\""));
  phone.Control("ring +4930777888");
  ASSERT_TRUE(watch.WaitForOutput("\"event\":\"call\""));
  phone.Control("hangup");

  watch.Interrupt();
  const Outcome outcome = watch.Finish();
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("{\"event\":\"message\",\"index\":1,\"phone\":\"+4930111222\""),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("\"text\":\"" + long_text + "\"}"), std::string::npos) << outcome.out;
  EXPECT_EQ(Count(outcome.out, "+4930333444"), 1);  // one line for the three parts
  // What came of the message cut short is shown when the watch ends.
  EXPECT_NE(outcome.out.find("\"phone\":\"+4930999000\""), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("\"text\":\"" + cut_short.substr(0, 22) +
                             " [part 2 of 2 missing]\",\"incomplete\":true,\"missing\":[2]}"),
            std::string::npos);
  EXPECT_EQ(Count(outcome.out, "+4930999000"), 1);
  EXPECT_NE(outcome.out.find("\"reference\":77,\"phone\":\"+4930555666\""), std::string::npos);
  EXPECT_NE(outcome.out.find("\"phone\":\"+4930777888\""), std::string::npos);
  EXPECT_NE(outcome.err.find("AT+CNMI"), std::string::npos);  // -v: the log, readable
  EXPECT_TRUE(temporary.Entries().empty());                   // the log's file is gone
  // The port is free again.
  EXPECT_EQ(RunPagewren(With(phone, {"identify"})).status, 0);
}

TEST(Pagewren, KeepsThePhoneBook) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  const std::string name = "Zoë;ATD1";  // only text inside its quotes
  ASSERT_EQ(RunPagewren(With(phone, {"phonebook", "add", "7", "+4930123456", name})).status, 0);
  const Outcome list = RunPagewren(With(phone, {"--json", "phonebook", "list"}));
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("{\"storage\":\"SM\",\"index\":7,\"number\":\"+4930123456\",\"name\":\"" +
                          name + "\"}"),
            std::string::npos)
      << list.out;
  EXPECT_EQ(Count(list.out, "\n"), 1);
  // The book is read in ranges, not place by place.
  const Outcome logged = RunPagewren(With(phone, {"-v", "phonebook", "list"}));
  EXPECT_NE(logged.err.find("AT+CPBR=1,"), std::string::npos) << logged.err;
  EXPECT_LE(Count(logged.err, "AT+CPBR="), 20) << "a few ranges, each sent and echoed";
  ASSERT_EQ(RunPagewren(With(phone, {"phonebook", "delete", "7"})).status, 0);
  EXPECT_EQ(RunPagewren(With(phone, {"phonebook", "list"})).out.find("+4930123456"),
            std::string::npos);
}

TEST(Pagewren, PassesRawAtCommands) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  const Outcome ok = RunPagewren(With(phone, {"at", "AT+CGMI"}));
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_NE(ok.out.find("GENERIC"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("OK"), std::string::npos);
  const Outcome refused = RunPagewren(With(phone, {"at", "AT+CPBR=999"}));
  EXPECT_EQ(refused.status, 4) << refused.out << refused.err;
  EXPECT_NE(refused.out.find("ERROR"), std::string::npos);
}

// A balance code, a menu answered from standard input, a menu left when the input ends, and a
// code the network does not know.
TEST(Pagewren, SendsUssdCodesAndAnswersMenus) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  const Outcome balance = RunPagewren(With(phone, {"ussd", "*100#"}));
  EXPECT_EQ(balance.status, 0) << balance.err;
  EXPECT_EQ(balance.out, "Balance: 5.00 EUR, valid until 31.12.2027\n");

  const Outcome menu =
      RunPagewren(With(phone, {"--json", "ussd", "--session", "*123#"}), "\n2\n4711\n");
  EXPECT_EQ(menu.status, 0) << menu.err;
  EXPECT_EQ(menu.out,
            "{\"status\":1,\"text\":\"1 Balance\\n2 Top up\"}\n"
            "{\"status\":1,\"text\":\"Enter the voucher code\"}\n"
            "{\"status\":0,\"text\":\"Voucher 4711 accepted. Balance: 15.00 EUR\"}\n");
  EXPECT_EQ(Count(menu.err, "reply> "), 3) << "an empty line is asked again";

  const Outcome left = RunPagewren(With(phone, {"ussd", "--session", "*123#"}));
  EXPECT_EQ(left.status, 0) << left.err;
  EXPECT_EQ(left.out, "1 Balance\n2 Top up\n");
  EXPECT_NE(phone.HostBytes().find("AT+CUSD=2"), std::string::npos) << "the session was ended";

  const Outcome unknown = RunPagewren(With(phone, {"ussd", "*999#"}));
  EXPECT_EQ(unknown.status, 5);
  EXPECT_NE(unknown.err.find("the network refused the USSD request (-53)"), std::string::npos)
      << unknown.err;
  const Outcome quoted = RunPagewren(With(phone, {"ussd", "*100#\",0;+CFUN=0"}));
  EXPECT_EQ(quoted.status, 2);
  EXPECT_NE(quoted.err.find("no quotes"), std::string::npos) << quoted.err;
}

// A call answered, tones sent, the call ended; a busy callee; a ringtone and a logo sent.
TEST(Pagewren, CallsAndSendsSmartMessages) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  phone.Control("callee +4930111 answer 300");
  phone.Control("callee +4930222 busy 300");
  const Outcome call = RunPagewren(With(phone, {"call", "+4930111"}));
  EXPECT_EQ(call.status, 0) << call.err;
  EXPECT_EQ(call.out, "answered\n");
  EXPECT_EQ(RunPagewren(With(phone, {"dtmf", "12#"})).status, 0);
  EXPECT_EQ(RunPagewren(With(phone, {"hangup"})).status, 0);
  const Outcome busy = RunPagewren(With(phone, {"call", "--timeout", "4", "+4930222"}));
  EXPECT_EQ(busy.status, 5) << busy.err;
  EXPECT_EQ(Count(busy.err, "\n"), 1) << busy.err;

  TempFolder files;
  const std::string tune = files.path() + "/tune.txt";
  std::ofstream(tune) << "Tune:d=4,o=5,b=125:c,e,g,c6\n";  // a text file, line ended
  const Outcome ringtone = RunPagewren(With(phone, {"ringtone", "+4930123", tune}));
  EXPECT_EQ(ringtone.status, 0) << ringtone.err;
  EXPECT_EQ(ringtone.out.rfind("reference ", 0), 0u) << ringtone.out;
  // A .jpeg file is a JPEG picture.
  const std::string picture = files.path() + "/photo.jpeg";
  std::ofstream(picture, std::ios::binary)
      << std::ifstream(testing_support::TestDataPath("pictures/jpeg_baseline.jpg"),
                       std::ios::binary)
             .rdbuf();
  const Outcome logo = RunPagewren(With(phone, {"logo", "--kind", "ems", "+4930123", picture}));
  EXPECT_EQ(logo.status, 0) << logo.err;
  EXPECT_EQ(logo.out.rfind("reference ", 0), 0u) << logo.out;

  // A ringtone of many parts (not at a terminal: no --yes needed): every part's reference, and
  // the MIDI file of the conversion gone with it.
  const std::string long_tune = files.path() + "/long.txt";
  std::ofstream out(long_tune);
  out << "Long:d=4,o=5,b=125:c";
  for (int i = 0; i < 40; ++i) out << ",e,g,8a";
  out << "\n";
  out.close();
  TempFolder temporary;
  const Outcome siemens =
      RunPagewren(With(phone, {"ringtone", "--kind", "siemens", "+4930123", long_tune}), "",
                  {"TMPDIR=" + temporary.path()});
  EXPECT_EQ(siemens.status, 0) << siemens.err;
  const int parts = Count(siemens.out, "reference ");
  EXPECT_GT(parts, 5) << siemens.out;
  EXPECT_EQ(Count(siemens.out, " of " + std::to_string(parts) + ")\n"), parts) << siemens.out;
  EXPECT_TRUE(temporary.Entries().empty());
}

// The network time from a time server on this machine.
TEST(Pagewren, TellsTheNetworkTime) {
  TempFolder folder;
  const std::string port_file = folder.path() + "/port";
  pid_t responder = -1;
  {
    char* argv[] = {const_cast<char*>(TIME_RESPONDER_PROGRAM), const_cast<char*>("time"),
                    const_cast<char*>(port_file.c_str()), nullptr};
    ASSERT_EQ(posix_spawn(&responder, TIME_RESPONDER_PROGRAM, nullptr, nullptr, argv, environ), 0);
  }
  std::string port;
  for (int i = 0; i < 500 && port.empty(); ++i) {
    std::ifstream(port_file) >> port;
    usleep(10000);
  }
  const Outcome time = RunPagewren({"time", "127.0.0.1", port}, "", {"TZ=UTC"});
  kill(responder, SIGTERM);
  waitpid(responder, nullptr, 0);
  EXPECT_EQ(time.status, 0) << time.err;
  EXPECT_EQ(time.out, "2023-12-31T23:30:00+00:00\n");
}

// Bad arguments: a usage line, status 2, and not one byte to the phone.
TEST(Pagewren, RefusesBadArgumentsBeforeSendingAnything) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  const std::vector<std::vector<std::string>> cases = {
      {"send", "+49 30 abc", "Hi"},
      {"send"},
      {"send", "--flash", "--autoshow", "+4930123", "Hi"},
      {"read", "-1"},
      {"inbox", "--storage", "XX"},
      {"phonebook", "add", "1", "+4930123", "Eve\r\nAT+CPBW=2,\"+4930\",129,\"x\""},
      {"phonebook", "add", "1", "+4930123", "Eve\",129\rATD+4930;"},
      {"dtmf", "12;ATH"},
      {"--cnmi", "2,1;+CMGD=1", "identify"},
      {"no-such-command"},
  };
  for (const auto& arguments : cases) {
    const Outcome outcome = RunPagewren(With(phone, arguments), "");
    EXPECT_EQ(outcome.status, 2) << arguments[0] << ": " << outcome.err;
    EXPECT_NE(outcome.err.find("usage: pagewren"), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(phone.HostBytes(), "");
}

// Each failure class: its exit status and one line saying what went wrong.
TEST(Pagewren, ReportsFailuresByClass) {
  struct Case {
    const char* what;
    std::vector<std::string> phone_options;
    std::vector<std::string> environment;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"wrong PIN",
       {"--pin", "1234"},
       {"PAGEWREN_PIN=4321"},
       4,
       "pagewren: the phone refused the PIN (-27)\n"},
      {"no PIN",
       {"--pin", "1234"},
       {},
       4,
       "pagewren: the SIM needs its PIN (set PAGEWREN_PIN) (-30)\n"},
      {"silent phone", {"--profile", "silent"}, {}, 6, "pagewren: the phone did not answer"},
  };
  for (const Case& c : cases) {
    Phone phone(c.phone_options);
    ASSERT_TRUE(phone.WaitReady());
    const Outcome outcome = RunPagewren(With(phone, {"identify"}), "", c.environment);
    EXPECT_EQ(outcome.status, c.status) << c.what << ": " << outcome.err;
    EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << c.what << ": " << outcome.err;
    EXPECT_EQ(Count(outcome.err, "\n"), 1) << c.what;
    EXPECT_EQ(outcome.out, "") << c.what;
  }
  const Outcome missing = RunPagewren({"--port", "/nonexistent/ttyUSB9", "identify"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err, "pagewren: /nonexistent/ttyUSB9: no such device (-2)\n");
  const Outcome none = RunPagewren({"identify"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("PAGEWREN_PORT"), std::string::npos) << none.err;
}

// The right PIN, with -v: the log shows the PIN command, never the PIN.
TEST(Pagewren, MasksThePinInTheLog) {
  Phone phone({"--pin", "2468"});
  ASSERT_TRUE(phone.WaitReady());
  const Outcome outcome = RunPagewren(With(phone, {"-v", "identify"}), "", {"PAGEWREN_PIN=2468"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.err.find("sent: AT+CPIN="), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("2468"), std::string::npos) << outcome.err;
  // The device by its path, and what went to the phone told from its echo.
  EXPECT_NE(outcome.err.find("port: " + phone.link() + "\n"), std::string::npos);
  EXPECT_NE(outcome.err.find("sent: AT+CGMI"), std::string::npos);
  EXPECT_NE(outcome.err.find("phone: AT+CGMI"), std::string::npos);
}

}  // namespace

namespace {

// What the user sees of each command line: its exit status and a line it prints (on standard
// output for a success, else on standard error).
struct Expected {
  std::vector<std::string> arguments;
  int status;
  std::string line;
};

void ExpectEach(const Phone& phone, const std::vector<Expected>& table) {
  for (const Expected& e : table) {
    const Outcome outcome = RunPagewren(With(phone, e.arguments), "");
    std::string shown;
    for (const std::string& a : e.arguments) shown += " " + a.substr(0, 40);
    EXPECT_EQ(outcome.status, e.status) << shown << "\n" << outcome.out << outcome.err;
    const std::string& printed = e.status == 0 ? outcome.out : outcome.err;
    EXPECT_NE(printed.find(e.line), std::string::npos) << shown << "\n" << printed;
  }
}

TEST(Pagewren, AnswersEachCommandLineAsAUserExpects) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  phone.Control("callee +4930222 busy 300");
  const std::string too_long(10500, 'x');  // 69 parts of 153 characters, 66 of 160
  ExpectEach(
      phone,
      {
          {{"send", "+49 (30) 123-45.67", "Hi"}, 0, "reference "},
          {{"send", "+4930123", ""}, 2, "the text is empty"},
          {{"send", "+4930123",
            "ab\xFF"
            "c"},
           2,
           "the text is not UTF-8: invalid byte at offset 2"},
          {{"send", "+4930123", "\xE2\x82"}, 2, "invalid byte at offset 0"},
          {{"send", "+4930123", too_long}, 2, "text too long: 69 parts, at most 64"},
          {{"send", "--separate", "+4930123", too_long}, 2, "text too long: 66 parts, at most 64"},
          {{"send", "123456789012345678901", "Hi"}, 2, "number too long: 21 digits, at most 20"},
          {{"--baud", "12345", "identify"}, 2, "--baud: not a standard rate: 12345"},
          {{"frob"}, 2, "unknown command 'frob' (the commands: identify, send,"},
          {{"sedn", "+4930123", "Hi"}, 2, "unknown command 'sedn' (did you mean 'send'?)"},
          {{"--version"}, 0, "pagewren 2.5.0"},
          {{"read", "5"}, 4, "pagewren: no message at index 5"},
          {{"answer"}, 4, "pagewren: no call to answer"},
          {{"dtmf", "12"}, 4, "pagewren: no call in progress"},
          {{"at", ""}, 2, "the command is empty"},
          {{"at", "AT+CMGS=20"}, 0, ">"},
          {{"at", "AT"}, 0, "OK"},  // the phone is not left waiting for a text
          {{"--cnmi", "3,3,3,3", "identify"}, 4, "the phone refused --cnmi 3,3,3,3"},
          {{"call", "--timeout", "4", "+4930222"}, 5, "pagewren: +4930222 is busy"},
      });
  // The number went without its spaces, brackets, dashes and dots.
  EXPECT_NE(phone.HostBytes().find("AT+CMGS="), std::string::npos);
  const Outcome encoded = RunPagewren({"encode", "+49 (30) 123-45.67", "Hi"});
  phonesim::Tpdu pdu;
  std::string error;
  ASSERT_TRUE(phonesim::ParsePdu(encoded.out.substr(0, encoded.out.find('\n')), &pdu, &error))
      << error;
  EXPECT_EQ(pdu.address, "+49301234567");
}

// Which kind of message each option makes, as the PDUs show it: a long text in concatenated
// parts unless --separate; --flash in message class 0; --marked-flash the text in marks.
TEST(Pagewren, EncodesEachKindOfText) {
  struct Case {
    std::vector<std::string> options;
    std::string text;
    int parts;
    bool header;
    int dcs;
  };
  const std::string long_text(300, 'y');
  const Case cases[] = {
      {{}, "Hi", 1, false, 0x00},
      {{}, long_text, 2, true, 0x00},
      {{"--separate"}, long_text, 2, false, 0x00},
      {{"--flash"}, "Hi", 1, false, 0x10},
      {{"--autoshow"}, "Hi", 1, false, 0x10},
      {{"--marked-flash"}, "Hi", 1, false, 0x08},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"encode"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), {"+4930123456", c.text});
    const Outcome outcome = RunPagewren(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    ASSERT_EQ(Count(outcome.out, "\n"), c.parts) << outcome.out;
    phonesim::Tpdu pdu;
    std::string error;
    ASSERT_TRUE(phonesim::ParsePdu(outcome.out.substr(0, outcome.out.find('\n')), &pdu, &error));
    EXPECT_EQ(pdu.has_header(), c.header) << c.text.size();
    EXPECT_EQ(pdu.dcs, c.dcs);
  }
}

// A report that the centre still tries is waited past (-v shows it in the log); the final one
// decides, in one line for the message.
TEST(Pagewren, WaitsPastPendingReportsForTheFinalOne) {
  struct Case {
    int first_status;  // TP-ST of the report that comes before the phone's own
    int exit_status;
    const char* line;
  };
  const Case cases[] = {
      {0x21, 0, "delivered (TP-ST 0x00)"},
      {0x41, 5, "failed (TP-ST 0x41)"},
  };
  for (const Case& c : cases) {
    Phone phone;
    ASSERT_TRUE(phone.WaitReady());
    Pagewren send(With(phone, {"-v", "send", "--report", "+4930555", "Hi"}));
    ASSERT_TRUE(send.WaitForOutput("\n"));
    // The phone's own report (delivered) follows a second after the submission: this one
    // comes first.
    const std::string reference = send.Output().substr(10, send.Output().find('\n') - 10);
    phone.Control("report " + reference + " +4930555 " + std::to_string(c.first_status));
    const Outcome outcome = send.Finish();
    EXPECT_EQ(outcome.status, c.exit_status) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("report  reference " + reference + "  +4930555  " + c.line),
              std::string::npos)
        << outcome.out;
    EXPECT_EQ(Count(outcome.out, "report  reference"), 1) << outcome.out;
    // Pending is not final: the delivered report after it ends the wait.
    EXPECT_EQ(
        outcome.err.find("Report on reference " + reference + " held for its message: TP-ST " +
                         std::to_string(c.first_status)) != std::string::npos,
        c.exit_status == 0)
        << outcome.err;
  }
}

// Ctrl-C during a send stops it after the part in flight: the parts that went are named with
// their references and nothing more goes.
TEST(Pagewren, StopsASendAfterThePartInFlight) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  const std::string text(700, 'z');  // 5 parts
  Pagewren send({"--port", phone.link(), "--send-delay", "1", "send", "+4930123", text});
  ASSERT_TRUE(send.WaitForOutput("(part 1 of 5)"));
  send.Interrupt();  // while the second part waits its turn
  const Outcome outcome = send.Finish();
  EXPECT_EQ(outcome.status, 130) << outcome.err;
  const std::string reference = outcome.out.substr(10, outcome.out.find(' ', 10) - 10);
  EXPECT_EQ(outcome.err, "pagewren: interrupted: part 1 of 5 went (reference " + reference +
                             "); parts 2 to 5 not sent (-58)\n");
  EXPECT_EQ(Count(phone.HostBytes(), "AT+CMGS="), 1);
}

// A second Ctrl-C while the phone has not confirmed a part ends the program at once, saying
// what is in doubt.
TEST(Pagewren, SaysWhatIsInDoubtOnASecondInterrupt) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  Pagewren send(
      {"--port", phone.link(), "--send-delay", "1", "send", "+4930123", std::string(400, 'z')});
  ASSERT_TRUE(send.WaitForOutput("(part 1 of 3)"));
  phone.Control("fault silence");
  send.Interrupt();
  usleep(200000);
  send.Interrupt();
  const Outcome outcome = send.Finish();
  EXPECT_EQ(outcome.status, 130);
  EXPECT_NE(outcome.err.find("interrupted again: part 2 of 3 may or may not have been sent"),
            std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("part 1 of 3 went (reference "), std::string::npos);
  EXPECT_NE(outcome.err.find("part 3 not sent"), std::string::npos);
}

// Ctrl-C while a call rings hangs it up; during a raw command it abandons the command.
TEST(Pagewren, HangsUpOrAbandonsOnInterrupt) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  phone.Control("callee +4930111 answer 20000");
  Pagewren call(With(phone, {"-v", "call", "+4930111"}));
  ASSERT_TRUE(call.WaitForLog("AT+CLCC"));
  call.Interrupt();
  const Outcome called = call.Finish();
  EXPECT_EQ(called.status, 130);
  EXPECT_NE(called.err.find("pagewren: interrupted: the call was hung up (-58)"), std::string::npos)
      << called.err;
  const std::string host = phone.HostBytes();
  EXPECT_GT(host.rfind("ATH"), host.rfind("ATD"));

  // A line that is no command: the phone never answers it.
  Pagewren at(With(phone, {"-v", "at", "--timeout", "60", "hello"}));
  ASSERT_TRUE(at.WaitForLog("CMobile::Connect()=1"));
  at.Interrupt();
  const Outcome abandoned = at.Finish();
  EXPECT_EQ(abandoned.status, 130);
  EXPECT_NE(abandoned.err.find("pagewren: interrupted: the command was abandoned"),
            std::string::npos)
      << abandoned.err;
}

}  // namespace

namespace {

// Today's modules: identity with the IMSI, a message at the first place (0 where the module
// counts so) read, listed and deleted, and a status report listed under its place.
struct Module {
  const char* profile;
  const char* imei;
  int first;
};

class PagewrenOnModules : public ::testing::TestWithParam<Module> {};

TEST_P(PagewrenOnModules, IdentifiesReadsListsAndDeletes) {
  const Module& m = GetParam();
  Phone phone({"--profile", m.profile});
  ASSERT_TRUE(phone.WaitReady());
  const Outcome identity = RunPagewren(With(phone, {"--json", "identify"}));
  ASSERT_EQ(identity.status, 0) << identity.err;
  EXPECT_NE(identity.out.find("\"imei\":\"" + std::string(m.imei) + "\""), std::string::npos)
      << identity.out;
  EXPECT_NE(identity.out.find("\"imsi\":\"262011234567890\""), std::string::npos) << identity.out;

  phone.Control("sms-stored +4930123 Hello module");
  const std::string first = std::to_string(m.first);
  const Outcome read = RunPagewren(With(phone, {"--json", "read", first}));
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_NE(read.out.find("\"index\":" + first + ","), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("\"text\":\"Hello module\""), std::string::npos) << read.out;

  phone.Control("report-stored 42 +4930123");
  const Outcome inbox = RunPagewren(With(phone, {"--json", "inbox"}));
  ASSERT_EQ(inbox.status, 0) << inbox.err;
  EXPECT_NE(inbox.out.find("\"index\":" + first + ","), std::string::npos) << inbox.out;
  const bool own_report_memory = std::string(m.profile) != "generic";
  const Outcome reports =
      own_report_memory ? RunPagewren(With(phone, {"--json", "inbox", "--storage", "SR"})) : inbox;
  ASSERT_EQ(reports.status, 0) << reports.err;
  const std::string report_place = std::to_string(own_report_memory ? m.first : m.first + 1);
  EXPECT_NE(reports.out.find("\"index\":" + report_place + ",\"status\":\"unread\""),
            std::string::npos)
      << reports.out;
  EXPECT_NE(reports.out.find("\"reference\":42}"), std::string::npos) << reports.out;

  ASSERT_EQ(RunPagewren(With(phone, {"delete", first})).status, 0);
  const Outcome gone = RunPagewren(With(phone, {"read", first}));
  EXPECT_EQ(gone.status, 4) << gone.out << gone.err;
}

INSTANTIATE_TEST_SUITE_P(Profiles, PagewrenOnModules,
                         ::testing::Values(Module{"generic", "490154203237518", 1},
                                           Module{"quectel", "861107030112345", 0},
                                           Module{"simcom", "862636053012345", 0},
                                           Module{"huawei-lte", "866123031234567", 0},
                                           Module{"ublox", "357520071234567", 1}),
                         [](const auto& info) {
                           std::string name = info.param.profile;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
