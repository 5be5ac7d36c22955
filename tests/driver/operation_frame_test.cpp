/*
 * Checks that the driver runs one operation at a time and that no text can break out of an AT
 * command. ReentryHook makes a second call from inside the wait of a first one, on the same
 * thread, and the scripted phone records what was sent and how much virtual time passed. A refused
 * call must send nothing, set kBusy and leave the running operation untouched. The last test needs
 * no phone and checks SafeInCommand alone.
 */
#include "driver/command_text.h"
#include "driver/operation_frame.h"

#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "platform/pump.h"
#include "tests/support/scripted_phone.h"

namespace {

using testing_support::ScriptedPhone;

// Runs `call` once from the first message dispatch inside a wait, as a host's click handler or
// timer would run.
class ReentryHook {
 public:
  // The hook holds `this` and `call` may refer to the test's locals, so the object must live until
  // the outer operation has returned; the destructor then removes the hooks.
  explicit ReentryHook(std::function<void()> call) {
    platform::SetPumpHooks(
        [this, call] {
          if (fired_) return;
          // Set before the call, because the call may wait too and dispatch again, which would
          // otherwise run it a second time inside itself.
          fired_ = true;
          call();
        },
        {});
  }
  ~ReentryHook() { platform::SetPumpHooks({}, {}); }

 private:
  bool fired_ = false;
};

TEST(OperationFrame, ACallFromInsideAnotherOperationsWaitIsRefusedUnsent) {
  ScriptedPhone phone;
  CMobile mobile(phone.services());
  phone.Attach(mobile);
  phone.On("AT+CSQ\r", {"+CSQ: 17,99\r\n\r\nOK"});

  int nested = 0, nested_error = 0;
  uint32_t nested_took = 0;
  std::size_t sent_before = 0, sent_after = 0;
  ReentryHook hook([&] {
    const uint32_t start = phone.Now();
    sent_before = phone.commands.size();
    nested = mobile.GetBatteryLevel();
    nested_error = mobile.last_error;
    sent_after = phone.commands.size();
    nested_took = phone.Now() - start;
  });
  EXPECT_EQ(mobile.GetSignalLevel(), 17);
  EXPECT_EQ(nested, -1);
  EXPECT_EQ(nested_error, rc::kBusy);
  EXPECT_EQ(sent_after, sent_before);
  // The nested call waits about a second for its turn. It cannot get it, since the outer operation
  // goes on only when the nested one returns.
  EXPECT_GE(nested_took, 1000u);
  EXPECT_LT(nested_took, 1100u);
  EXPECT_EQ(phone.commands, std::vector<std::string>{"AT+CSQ\r"});
  EXPECT_EQ(mobile.busy, 0);
}

TEST(OperationFrame, EveryOperationIsGuarded) {
  ScriptedPhone phone;
  CMobile mobile(phone.services());
  phone.Attach(mobile);
  // Set by hand to stand for an operation that never ends, so each call below has to give up with
  // its own failure value, -1 or an empty result.
  mobile.busy = 1;
  const std::function<bool()> calls[] = {
      [&] { return mobile.Connect() == -1; },
      [&] { return mobile.Disconnect() == -1; },
      [&] { return mobile.GetIMEI().empty(); },
      [&] { return mobile.GetVersion().empty(); },
      [&] { return mobile.GetNetInfo().empty(); },
      [&] { return mobile.SetTime("24/01/01,00:00:00") == -1; },
      [&] { return mobile.SetSMSCNumber("+491710760000") == -1; },
      [&] { return mobile.Command("AT", "", 1000).empty(); },
      [&] { return mobile.PBGetCount() == -1; },
      [&] { return mobile.PBRead(1).result == -1; },
      [&] { return mobile.PBSave(1, "123", "A") == -1; },
      [&] { return mobile.CallDial("123", 10) == -1; },
      [&] { return mobile.CallHangup() == -1; },
      [&] { return mobile.CallFQuery(0, 1).empty(); },
      [&] { return mobile.CallFErasure(0, 1) == -1; },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    // Overwritten each time, so a kBusy left by the call before cannot count for this one.
    mobile.last_error = 1;
    EXPECT_TRUE(calls[i]()) << i;
    EXPECT_EQ(mobile.last_error, rc::kBusy) << i;
    EXPECT_EQ(mobile.busy, 1) << "the running operation keeps the driver";
  }
  EXPECT_TRUE(phone.commands.empty());
  // The one opening is that of Attach; the refused Connect added none.
  EXPECT_EQ(phone.line().opens, 1);
}

TEST(OperationFrame, CheckConnectionDuringAnOperationSaysBusyAtOnce) {
  ScriptedPhone phone;
  CMobile mobile(phone.services());
  phone.Attach(mobile);
  // These starting values fail the checks below if the hook never ran.
  int state = -1;
  uint32_t took = 1;
  ReentryHook hook([&] {
    const uint32_t start = phone.Now();
    state = mobile.CheckConnection();
    took = phone.Now() - start;
  });
  EXPECT_EQ(mobile.CallHangup(), 1);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(took, 0u);
  EXPECT_EQ(phone.commands, std::vector<std::string>{"ATH\r"});
}

TEST(OperationFrame, AnOperationFromInsideCheckConnectionWaitsItsTurn) {
  ScriptedPhone phone;
  CMobile mobile(phone.services());
  phone.Attach(mobile);
  int nested = 0;
  ReentryHook hook([&] { nested = mobile.CallHangup(); });
  // CheckConnection sends a command and waits as well, so it holds the driver like any operation.
  // It still gets its own answer, 3, after the nested call was refused.
  EXPECT_EQ(mobile.CheckConnection(), 3);
  EXPECT_EQ(nested, -1);
  EXPECT_EQ(mobile.last_error, rc::kBusy);
  EXPECT_EQ(phone.commands, std::vector<std::string>{"AT\r"});
}

// A semicolon chains commands only outside quotes, and a quote mark matters only inside them.
// Control characters are refused in both: a carriage return ends the command, 1A sends a message
// text and 1B cancels it.
TEST(SafeInCommand, RefusesWhatCouldEndOrChainACommand) {
  struct Case {
    std::string value;
    bool quoted_ok, unquoted_ok;
  } cases[] = {
      {"+49 170-12345", true, true},
      {"", true, true},
      {"a;b", true, false},
      {"a\"b", false, true},
      {"a\rb", false, false},
      {"a\nb", false, false},
      {"a\x1a", false, false},
      {"\x1b", false, false},
      {std::string("a\0b", 3), false, false},
      {"\xe4\xf6\xfc,()'", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeInCommand(c.value, AtField::kQuoted), c.quoted_ok) << c.value;
    EXPECT_EQ(SafeInCommand(c.value, AtField::kUnquoted), c.unquoted_ok) << c.value;
  }
}

}  // namespace
