// A phone that answers from a script, on the fake serial line and the virtual clock. Each
// command's answers are used in turn and the last one again and again; a command without an
// entry is answered "OK". Every command written is recorded in order, with the time it came.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "driver/mobile.h"
#include "tests/support/fake_system.h"

namespace testing_support {

class ScriptedPhone {
 public:
  ScriptedPhone();

  // Answers for `command` (with its CR). An answer is the text between the phone's leading and
  // trailing CR LF ("+CSQ: 17,99\r\n\r\nOK"); an empty answer is silence.
  void On(const std::string& command, std::vector<std::string> answers);
  // After `command` the phone also sends `line` (wrapped in CR LF) `delay_ms` later.
  void Then(const std::string& command, const std::string& line, uint32_t delay_ms);
  // The clock and serial line to make a driver with; the phone outlives it.
  platform::Services services() { return system_.services(); }
  // Opens `mobile`'s serial link without the initialisation sequence.
  void Attach(CMobile& mobile);

  FakeSerialLine& line() { return *system_.line; }
  VirtualClock& clock() { return system_.clock; }
  uint32_t Now() { return system_.clock.TickCount(); }

  std::vector<std::string> commands;
  std::vector<uint32_t> command_times;  // when each command arrived (virtual ms)
  bool echo = false;                    // the phone echoes every command (as after ATE1)

 private:
  void Answer(const std::string& command);

  FakeSystem system_;
  std::map<std::string, std::vector<std::string>> script_;
  std::map<std::string, std::size_t> used_;
  std::map<std::string, std::pair<std::string, uint32_t>> then_;
};

// The answers of an ordinary phone to the initialisation sequence.
void ScriptOrdinaryPhone(ScriptedPhone& phone);
// The commands an ordinary phone gets from Connect.
std::vector<std::string> OrdinaryConnectTranscript();

}  // namespace testing_support
