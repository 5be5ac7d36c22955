// Shared by the control's tests: the process log redirected to a private folder, read back
// unscrambled, a virtual clock and fake devices for the controls, and a site that records what
// the control asks of its host.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/control_site.h"
#include "control/pagewren_ctrl.h"
#include "tests/support/fake_system.h"

namespace testing_support {

// Redirects the log on construction, before any control of a derived fixture exists.
class ControlTest : public ::testing::Test {
 protected:
  ControlTest();
  ~ControlTest() override;
  // The log as plain text.
  std::string Log() const;
  bool LogExists() const;
  // Switches the shared log on through a control's property.
  static void LogOn(CPagewrenCtrl& ctrl) { ctrl.PutProperty(kNeedLog, CHostValue::Number(1)); }

  std::string dir_;
  FakeSystem system_;  // for controls that need no phone to answer
};

struct RecordingSite : CControlSite {
  bool has_window = true;
  std::vector<std::string> calls;        // "SetTimer 1 200", "NewMsg 3,+4912,hi,...", ...
  std::function<void()> on_event;        // runs inside each event, as a host's handler would
  std::function<void()> poll_requester;  // what the control gets to ask for a poll; none: timer

  bool HasWindow() override { return has_window; }
  std::function<void()> PollRequester() override { return poll_requester; }
  void SetTimer(uint32_t id, uint32_t ms) override;
  void KillTimer(uint32_t id) override;
  void FireNewMsg(int32_t index, const std::u16string& phone, const std::u16string& text,
                  const std::u16string& time, int32_t code) override;
  void FireNewReport(int32_t index, const std::u16string& phone, const std::u16string& time,
                     int32_t delivery) override;
  void FireNewIncommingCall(const std::u16string& phone) override;
  void FireConnectionChanged(int32_t connected) override;
  void FireNewUSSD(int32_t status, const std::u16string& text) override;
  void ShowAboutBox() override { calls.push_back("AboutBox"); }
};

// UTF-8 <-> UTF-16 for assertions.
std::u16string U(const std::string& utf8);
std::string Utf8(const std::u16string& text);

}  // namespace testing_support
