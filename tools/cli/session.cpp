#include "tools/cli/session.h"

#include <cstdio>
#include <cstdlib>

#include "base/result_codes.h"
#include "driver/answer_parsers.h"
#include "tools/cli/console.h"

namespace cli {
namespace {

// A path names a port number the program keeps for itself (the highest one), so that a
// PAGEWREN_COM<n> the user set for another port stays as it is.
constexpr int kPortForPath = 63;

// What the SIM says it waits for. Connect without a PIN succeeds whatever the SIM then says; a
// user must hear of a missing PIN or any other lock.
int SimState(CMobile& m) {
  const std::string answer = m.Command("AT+CPIN?", "", 5000);
  if (const auto state = SimWaitsFor(answer)) return CMobile::SimLockResult(*state);
  // A phone that cannot say (no such command) is taken as ready; a missing or failed SIM is not.
  if (m.CheckAnswer(answer) != 1 && (m.last_error == rc::kNoSim || m.last_error == rc::kSimFailure))
    return m.last_error;
  return rc::kOk;
}

// The PIN prompt, with the attempts left where the modem tells them.
std::string PinPrompt(CMobile& m) {
  const int left = m.PinAttempts();
  if (left < 0) return "PIN: ";
  return "PIN (" + std::to_string(left) + (left == 1 ? " attempt" : " attempts") + " left): ";
}

// Why the port would not open, as the system said, naming the port.
Failure OpenFailure(const CMobile& m, const std::string& port) {
  switch (m.connection.serial.open_result) {
    case platform::SerialOpen::kDenied:
      return {rc::kOpenFailed, port + ": permission denied (is the user in the dialout group?)"};
    case platform::SerialOpen::kBusy:
      return {rc::kPortBusy, port + ": port busy: another program holds it"};
    case platform::SerialOpen::kNoDevice: return {rc::kOpenFailed, port + ": no such device"};
    case platform::SerialOpen::kSettingsRefused:
      return {rc::kBadPortOrDevice, port + ": not a serial port, or it refused its settings"};
    default: return {m.last_error, port + ": " + Meaning(m.last_error)};
  }
}

}  // namespace

Session::Session(const Settings& settings) : settings_(settings) {
  if (settings.verbose) log_.Start();
  Apply(settings, mobile_);
}

Session::~Session() {
  if (mobile_.CheckConnection() != 0) mobile_.Disconnect();
}

Failure Session::Connect() {
  if (!settings_.infrared) {
    if (settings_.port.empty())
      return {rc::kBadArgument, "no port: give --port PORT or set PAGEWREN_PORT"};
    int number = 0;
    if (!SelectPort(settings_.port, kPortForPath, &number))
      return {rc::kBadArgument, "not a serial port here: " + settings_.port};
    mobile_.ComNumber = number;
    if (settings_.verbose) std::fprintf(stderr, "port: %s\n", settings_.port.c_str());
  }
  const char* pin = std::getenv("PAGEWREN_PIN");
  mobile_.InitPIN = pin ? pin : "";
  if (mobile_.Connect() != rc::kOk) {
    mobile_.InitPIN.clear();
    if ((mobile_.last_error == rc::kOpenFailed || mobile_.last_error == rc::kBadPortOrDevice ||
         mobile_.last_error == rc::kPortBusy) &&
        !settings_.infrared)
      return OpenFailure(mobile_, settings_.port);
    return {mobile_.last_error, ""};
  }
  int state = SimState(mobile_);
  std::string asked;
  if (state == rc::kPinRequired && IsTerminal(stdin) && PromptSecret(PinPrompt(mobile_), &asked) &&
      !asked.empty()) {
    mobile_.Disconnect();
    mobile_.InitPIN = asked;
    if (mobile_.Connect() != rc::kOk) {
      mobile_.InitPIN.clear();
      return {mobile_.last_error, ""};
    }
    state = SimState(mobile_);
  }
  mobile_.InitPIN.clear();  // kept no longer than needed
  FlushLog();
  if (state == rc::kOk && !settings_.cnmi.empty() && mobile_.new_message_reporting_refused)
    return {rc::kNotAllowed, "the phone refused --cnmi " + settings_.cnmi};
  return {state, ""};
}

}  // namespace cli
