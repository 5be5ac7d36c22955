// A modem right after power-up (and its SIM) answers "not ready" for some seconds. While the link
// is being set up, the commands it cannot do without are asked again with growing pauses, for
// at most kBootPatienceMs in all, and each new try is logged.
#include <algorithm>

#include "driver/answer.h"
#include "driver/mobile.h"
#include "link/answer_lines.h"
#include "link/log_file.h"

namespace {

constexpr uint32_t kFirstPauseMs = 500;
constexpr uint32_t kLongestPauseMs = 8000;

// The command's name for the log, never its arguments (a PIN may be among them).
std::string CommandName(const std::string& command) {
  return command.substr(0, command.find_first_of("=?\r"));
}

}  // namespace

void CMobile::StartBootPatience() { boot_wait_started_.reset(); }

std::string CMobile::SendWhileBooting(const std::string& command, const std::string& exit,
                                      int timeout_ms) {
  uint32_t pause = kFirstPauseMs;
  for (;;) {
    std::string answer = connection.SendCommand(command, exit, timeout_ms);
    if (!IsNotReadyAnswer(answer)) return answer;
    const uint32_t now = clock().TickCount();
    if (!boot_wait_started_) boot_wait_started_ = now;
    const uint32_t waited = now - *boot_wait_started_;
    if (waited >= kBootPatienceMs) return answer;
    const uint32_t wait = std::min(pause, kBootPatienceMs - waited);
    DiagnosticLog().WriteStamped("\r\nThe phone is not ready (" + FinalResult(answer) +
                                 "): " + CommandName(command) + " again in " +
                                 std::to_string(wait) + " ms\r\n");
    PumpPaintMessages();
    clock().Sleep(wait);
    pause = std::min(pause * 2, kLongestPauseMs);
  }
}
