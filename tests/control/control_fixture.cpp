/*
 * Gives a test its own log folder and turns what the control asks of its host into plain strings.
 * The fixture points XDG_STATE_HOME at a fresh folder, Log() reads back the file found below it,
 * and the destructor takes the folder away. The recording site appends a line for the call and,
 * for an event, then runs on_event, so a handler finds its own event already in calls.
 */
#include "tests/control/control_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "link/log_file.h"
#include "platform/codepage.h"

namespace testing_support {

ControlTest::ControlTest() {
  char dir[] = "/tmp/pwctrlXXXXXX";
  // mkdtemp() writes the final name over the six X in place, so the array must be writable and
  // dir_ is taken from it afterwards.
  if (!mkdtemp(dir)) ADD_FAILURE() << "no temporary folder";
  dir_ = dir;
  setenv("XDG_STATE_HOME", dir, 1);
}

ControlTest::~ControlTest() {
  // The log is shared by the whole process; left on, it would carry over into the next test.
  DiagnosticLog().SetEnabled(0);
  std::filesystem::remove_all(dir_);
  unsetenv("XDG_STATE_HOME");
}

std::string ControlTest::Log() const {
  std::ifstream in(dir_ + "/pagewren/pagewren.log", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. A missing log
  // file reads as an empty string.
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return XorBytes(raw, kLogScramble);
}

bool ControlTest::LogExists() const {
  return std::filesystem::exists(dir_ + "/pagewren/pagewren.log");
}

void RecordingSite::SetTimer(uint32_t id, uint32_t ms) {
  calls.push_back("SetTimer " + std::to_string(id) + " " + std::to_string(ms));
}

void RecordingSite::KillTimer(uint32_t id) { calls.push_back("KillTimer " + std::to_string(id)); }

void RecordingSite::FireNewMsg(int32_t index, const std::u16string& phone,
                               const std::u16string& text, const std::u16string& time,
                               int32_t code) {
  calls.push_back("NewMsg " + std::to_string(index) + "," + Utf8(phone) + "," + Utf8(text) + "," +
                  Utf8(time) + "," + std::to_string(code));
  if (on_event) on_event();
}

void RecordingSite::FireNewReport(int32_t index, const std::u16string& phone,
                                  const std::u16string& time, int32_t delivery) {
  calls.push_back("NewReport " + std::to_string(index) + "," + Utf8(phone) + "," + Utf8(time) +
                  "," + std::to_string(delivery));
  if (on_event) on_event();
}

void RecordingSite::FireNewIncommingCall(const std::u16string& phone) {
  calls.push_back("NewIncommingCall " + Utf8(phone));
  if (on_event) on_event();
}

void RecordingSite::FireConnectionChanged(int32_t connected) {
  calls.push_back("ConnectionChanged " + std::to_string(connected));
  if (on_event) on_event();
}

void RecordingSite::FireNewUSSD(int32_t status, const std::u16string& text) {
  calls.push_back("NewUSSD " + std::to_string(status) + "," + Utf8(text));
  if (on_event) on_event();
}

std::u16string U(const std::string& utf8) { return platform::ToUtf16(utf8, 65001); }
std::string Utf8(const std::u16string& text) { return platform::FromUtf16(text, 65001); }

}  // namespace testing_support
