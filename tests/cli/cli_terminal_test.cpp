// pagewren at a terminal (tmux): what a user typing at it sees. Ctrl-C from the keyboard, the
// PIN prompt that does not echo, and message texts that must not steer the terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/processes.h"
#include "tests/cli/terminal.h"
#include "tools/phonesim/pdu.h"

namespace {

using cli_test::Count;
using cli_test::Phone;
using cli_test::Terminal;
using cli_test::With;

std::vector<std::string> Program(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), PAGEWREN_PROGRAM);
  return arguments;
}

TEST(PagewrenAtATerminal, CtrlCStopsASendAndSaysWhatWent) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  Terminal terminal(Program(
      {"--port", phone.link(), "--send-delay", "1", "send", "+4930123", std::string(700, 'z')}));
  ASSERT_TRUE(terminal.WaitFor("part 1 of 5 sent")) << terminal.Screen();
  terminal.Keys("C-c");
  EXPECT_EQ(terminal.ExitStatus(), 130) << terminal.Screen();
  EXPECT_NE(terminal.Screen().find("interrupted: part 1 of 5 went (reference"), std::string::npos)
      << terminal.Screen();
  EXPECT_EQ(Count(phone.HostBytes(), "AT+CMGS="), 1);
}

TEST(PagewrenAtATerminal, AsksForThePinWithoutShowingIt) {
  Phone phone({"--pin", "2468"});
  ASSERT_TRUE(phone.WaitReady());
  Terminal terminal(Program(With(phone, {"identify"})));
  // The modem tells the attempts left (+CPINR): the prompt says them.
  ASSERT_TRUE(terminal.WaitFor("PIN (3 attempts left): ")) << terminal.Screen();
  terminal.Type("2468");
  terminal.Keys("Enter");
  EXPECT_EQ(terminal.ExitStatus(), 0) << terminal.Screen();
  EXPECT_NE(terminal.Screen().find("490154203237518"), std::string::npos) << terminal.Screen();
  EXPECT_EQ(terminal.Screen().find("2468"), std::string::npos) << terminal.Screen();
}

// A stored message whose text sets the terminal's title (OSC 0 ... BEL) and clears the screen.
TEST(PagewrenAtATerminal, NeverLetsAMessageSteerTheTerminal) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  const std::u16string text = u"Hi\x1B]0;pwned\x07\x1B[2J!";
  std::string user_data;
  for (char16_t unit : text) {
    user_data += static_cast<char>(unit >> 8);
    user_data += static_cast<char>(unit & 0xFF);
  }
  std::string timestamp;
  phonesim::FromHex("42504121000000", &timestamp);
  phone.Control("pdu-stored " + phonesim::BuildDeliver(
                                    "+491710760000", "+4930999", 0, 0x08, timestamp,
                                    static_cast<int>(user_data.size()), user_data, false, false));
  for (const char* command : {"read", "inbox"}) {
    std::vector<std::string> arguments = {command};
    if (std::string(command) == "read") arguments.push_back("1");
    Terminal terminal(Program(With(phone, arguments)));
    EXPECT_EQ(terminal.ExitStatus(), 0) << command << terminal.Screen();
    EXPECT_NE(terminal.Screen().find("Hi\\x1B]0;pwned\\x07\\x1B[2J!"), std::string::npos)
        << command << terminal.Screen();
    EXPECT_EQ(terminal.Title().find("pwned"), std::string::npos) << command;
  }
  // --raw: the text as it is, as the user asked.
  Terminal raw(Program(With(phone, {"read", "--raw", "1"})));
  EXPECT_EQ(raw.ExitStatus(), 0) << raw.Screen();
  EXPECT_NE(raw.Title().find("pwned"), std::string::npos) << raw.Screen();
}

// A ringtone of many messages is not sent from a terminal without --yes.
TEST(PagewrenAtATerminal, AsksForYesBeforeManyMessages) {
  Phone phone;
  ASSERT_TRUE(phone.WaitReady());
  cli_test::TempFolder files;
  const std::string tune = files.path() + "/long.txt";
  std::ofstream out(tune);
  out << "Long:d=4,o=5,b=125:c";
  for (int i = 0; i < 40; ++i) out << ",e,g,8a";
  out << "\n";
  out.close();
  Terminal refused(Program(With(phone, {"ringtone", "--kind", "siemens", "+4930123", tune})));
  EXPECT_EQ(refused.ExitStatus(), 2) << refused.Screen();
  EXPECT_NE(refused.Screen().find("messages: give --yes to send them all"), std::string::npos)
      << refused.Screen();
  EXPECT_EQ(Count(phone.HostBytes(), "AT+CMGS="), 0);
  Terminal sent(Program(With(phone, {"ringtone", "--yes", "--kind", "siemens", "+4930123", tune})));
  EXPECT_EQ(sent.ExitStatus(), 0) << sent.Screen();
  EXPECT_GT(Count(phone.HostBytes(), "AT+CMGS="), 5);
}

}  // namespace
