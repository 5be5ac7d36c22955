// The submission engine: hands each PDU of a message to the phone with "AT+CMGS" (send)
// or "AT+CMGW" (store), with retries and a minimum spacing between submissions.
#include <algorithm>
#include <cctype>

#include "driver/mobile.h"
#include "driver/command_text.h"
#include "link/answer_lines.h"
#include "link/log_file.h"
#include "base/result_codes.h"

namespace {

const std::string kCtrlZ(1, '\x1A');

// After Ctrl-Z the phone owns the part until its final result, and the network round trip
// behind "+CMGS" can take long: the result is awaited this long whatever SMSSendTimeout says.
constexpr int kResultWaitMs = 60000;

// A transport status that says the PDU never reached the phone.
bool PduNotWritten(int status) { return status == rc::kWriteFailed || status == rc::kNotConnected; }

// When the last submission ended, for every driver in the process: SMSSendDelayTime spaces
// submissions to the network, whichever phone they go through. The mark is read on the clock it
// was taken on (the drivers of a program share the real one); a driver on another clock, as a
// test's, starts from a mark of its own.
struct SendMark {
  const platform::Clock* clock = nullptr;
  uint32_t at = 0;
};
SendMark g_mark;

void Mark(platform::Clock& clock) { g_mark = {&clock, clock.TickCount()}; }

uint32_t SinceMark(platform::Clock& clock) {
  const uint32_t now = clock.TickCount();
  return std::min(now - g_mark.at, g_mark.at - now);
}

// The number after the colon of a "+CMGS:" or "+CMGW:" result; false when there is none.
bool ResultNumber(const std::string& answer, std::size_t at, int* number) {
  at += 6;
  while (at < answer.size() && answer[at] == ' ') ++at;
  if (at >= answer.size() || !std::isdigit(static_cast<unsigned char>(answer[at]))) return false;
  *number = AnswerInt(answer.substr(at));
  return true;
}

// The PDU's TP-SRR: a status report will come for it.
bool AsksForReport(const std::string& pdu) {
  const int centre = CSmsCodec::ReadOctet(pdu, 0);
  return centre >= 0 && (CSmsCodec::ReadOctet(pdu, 1 + centre) & 0x20) != 0;
}

}  // namespace

int CMobile::SubmitPdus(const std::vector<std::string>& pdus, int mode,
                        const std::string& destination) {
  if (pdus.empty()) return 1;
  if (g_mark.clock != &clock()) Mark(clock());
  if (SMSSendTryTimes <= 0) {
    last_error = rc::kBadArgument;  // no attempt allowed: nothing can be sent
    return -1;
  }
  CLogFile& log = DiagnosticLog();
  const bool send = mode == CSmsCodec::MODE_SEND;
  const int timeout = SettingMilliseconds(SMSSendTimeout);
  int result = 1;
  std::vector<int> reported;  // the references of the parts that asked for a report
  int part = 0;
  // Asked while nothing of the part has reached the phone, so stopping loses nothing.
  auto stopped = [&] {
    if (!stop_requested || !stop_requested()) return false;
    log.FormatStamped("\nStopped before part %d", part + 1);
    last_error = rc::kStopped;
    return true;
  };
  const int parts = static_cast<int>(pdus.size());
  for (; part < parts; ++part) {
    const std::string& pdu = pdus[part];
    log.FormatStamped("\nSMSCount=%d", parts);
    bool done = false;
    for (int attempt = 0; attempt < SMSSendTryTimes && !done; ++attempt) {
      if (stopped()) return -1;
      log.FormatStamped("\nSMSSendTryTimes=%d, times=%d", SMSSendTryTimes, attempt);
      if (attempt > 0) connection.SendCommand("AT+CMGF=0\r", "", 2000);
      const std::string probe = connection.SendCommand("AT\r", "", 5000);
      if (!AnswerOk(probe)) {
        // Ctrl-Z ends a message text the phone may still be waiting for.
        connection.SendCommand(kCtrlZ, "", 5000);
        log.FormatStamped("\nNo Answer");
        CheckAnswer(probe);
        continue;
      }
      if (send) {
        const uint32_t spacing = static_cast<uint32_t>(
            SettingMilliseconds(static_cast<long long>(SMSSendDelayTime) + attempt));
        while (SinceMark(clock()) < spacing) {
          PumpPaintMessages();
          clock().Sleep(50);
        }
        if (stopped()) return -1;
      }
      const std::string command = std::string(send ? "AT+CMGS=" : "AT+CMGW=") +
                                  std::to_string(static_cast<int>(pdu.size() / 2) - 1) + "\r";
      log.FormatStamped("\nCommand=%s", command.c_str());
      std::string answer = connection.SendCommand(command, ">", timeout);
      if (!PromptSeen(answer)) {
        log.FormatStamped("\n'>' Not Found");
        CheckAnswer(answer);
        Mark(clock());
        continue;
      }
      log.FormatStamped("\nCommand=%s", (pdu + kCtrlZ).c_str());
      answer = connection.SendCommand(pdu + kCtrlZ, "", std::max(timeout, kResultWaitMs));
      Mark(clock());
      const bool ok = AnswerOk(answer);
      const bool ended = !FinalResult(answer).empty();
      const std::size_t at = answer.find("+CMG");
      if (at != std::string::npos && (ok || !ended)) {
        ResultNumber(answer, at, &result);  // the reference is the confirmation, OK or not
        done = true;
        if (send && AsksForReport(pdu)) reported.push_back(result);
        if (part_submitted) part_submitted(part + 1, parts, result);
        continue;
      }
      if (!ok && (ended || PduNotWritten(connection.Status()))) {
        // Refused, or never written: the phone did not take the part, so it may go again.
        log.FormatStamped("\n OK Not Found  %s", answer.c_str());
        CheckAnswer(answer);
        continue;
      }
      // The phone took the part (OK without a reference) or may have (no final result): sending
      // it again could deliver it twice, so the message ends here.
      if (ok) {
        log.FormatStamped("\n +CMG Not Found  %s", answer.c_str());
        last_error = rc::kNoCmgResult;
      } else {
        log.FormatStamped("\n No Final Result  %s", answer.c_str());
        last_error = rc::kSentUnconfirmed;
      }
      return -1;
    }
    if (!done) {
      Mark(clock());
      return -1;
    }
  }
  if (JoinReports == 1) sent_reports.Sent(reported, destination, clock().TickCount());
  return result;
}
