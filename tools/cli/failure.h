// How the program fails: a result code of the driver's table, what it means to a user, and the
// exit status of its class.
#pragma once
#include <string>

namespace cli {

// Documented in --help and README.md.
enum ExitStatus {
  kExitOk = 0,
  kExitOther = 1,          // the message or file could not be made, or another failure
  kExitUsage = 2,          // bad arguments: nothing was sent
  kExitPort = 3,           // the port could not be opened or the link failed
  kExitRefused = 4,        // the phone or SIM refused (PIN, bad index, memory, not allowed)
  kExitNetwork = 5,        // the network refused or could not be reached
  kExitTimeout = 6,        // the phone, the network or the other party did not answer in time
  kExitInterrupted = 130,  // stopped by Ctrl-C, SIGINT or SIGTERM
};

// A failed step: the result code and, when the code alone would not say it, what went wrong.
struct Failure {
  int code = 1;
  std::string detail;
};

int ExitStatusFor(int code);
// "the phone refused the PIN" for -27.
std::string Meaning(int code);
// Writes "pagewren: <meaning> (<code>)" on standard error and gives the exit status.
int Report(const Failure& failure);

}  // namespace cli
