// The SIM's locks at Connect: the PIN is entered only when the SIM asks for it, and a SIM that
// wants anything else (its PUK, PIN2, a lock of the phone's own) stops Connect before a code is
// sent, so that no attempt of a counted code is ever used up by the driver.
#include "driver/answer_parsers.h"
#include "driver/command_text.h"
#include "driver/mobile.h"
#include "driver/operation_frame.h"
#include "link/log_file.h"
#include "base/result_codes.h"

int CMobile::SimLockResult(const std::string& state) {
  if (state == "READY") return rc::kOk;
  if (state == "SIM PIN") return rc::kPinRequired;
  if (state == "SIM PUK") return rc::kPukRequired;
  if (state == "SIM PIN2") return rc::kPin2Required;
  if (state == "SIM PUK2") return rc::kPuk2Required;
  if (state.compare(0, 3, "PH-") == 0 || state.compare(0, 3, "PH ") == 0)
    return rc::kPhoneLockRequired;
  return rc::kSimFailure;
}

int CMobile::EnterPin() {
  const std::string answer = SendWhileBooting("AT+CPIN?\r", "", 5000);
  const auto state = SimWaitsFor(answer);
  if (!state) {
    // A phone that cannot say what its SIM waits for is not sent a PIN blindly.
    DiagnosticLog().Write("The SIM did not say whether it waits for the PIN: none sent\r");
    last_error = rc::kOk;
    return 1;
  }
  const int lock = SimLockResult(*state);
  if (lock == rc::kOk) return 1;
  if (lock != rc::kPinRequired) {
    last_error = lock;
    return -1;
  }
  // Sent once: a refused PIN is reported and never tried again, since each try uses up one of
  // the SIM's few attempts.
  return RunCommand(QuotedCommand("AT+CPIN=", InitPIN), 15000);
}

int CMobile::PinAttempts() {
  OperationFrame frame(*this);
  if (!frame) return -1;
  for (const char* command : {"AT+CPINR=\"SIM PIN\"\r", "AT+QPINC=\"SC\"\r", "AT^CPIN?\r"}) {
    const auto answer = Query(command);
    if (const auto left = answer ? PinAttemptsLeft(*answer) : std::nullopt) {
      last_error = rc::kOk;
      return *left;
    }
  }
  last_error = rc::kNotAllowed;
  return -1;
}
