#include "tools/cli/failure.h"

#include <cstdio>

#include "base/result_codes.h"

namespace cli {
namespace {

struct CodeInfo {
  int code;
  ExitStatus status;
  const char* meaning;
};

const CodeInfo kCodes[] = {
    {rc::kCloseFailed, kExitPort, "the port could not be closed"},
    {rc::kOpenFailed, kExitPort, "the port could not be opened"},
    {rc::kBadPortOrDevice, kExitPort, "no such port or rate, or the port refused its settings"},
    {rc::kAlreadyOpen, kExitPort, "the port is already open"},
    {rc::kNotConnected, kExitPort, "not connected to the phone"},
    {rc::kWriteFailed, kExitPort, "writing to the port failed"},
    {rc::kReceiveError, kExitPort, "the line reported a receive error"},
    {rc::kBusy, kExitOther, "the driver is busy"},
    {rc::kBadArgument, kExitUsage, "an argument was refused"},
    {rc::kInvalidIndex, kExitRefused, "the phone refused the index"},
    {rc::kNotFound, kExitRefused, "not found in the phone"},
    {rc::kTextTooLong, kExitRefused, "the phone refused the text as too long"},
    {rc::kDialStringTooLong, kExitRefused, "the phone refused the number as too long"},
    {rc::kInvalidCharacters, kExitRefused, "the phone refused characters of the text"},
    {rc::kSmsReserved, kExitRefused, "the phone refused the message mode"},
    {rc::kPhoneError, kExitRefused, "the phone reported a message error"},
    {rc::kCannotBuild, kExitOther, "the message cannot be built from what was given"},
    {rc::kBadPdu, kExitRefused, "the phone gave a message that cannot be read"},
    {rc::kMemoryFull, kExitRefused, "the phone's memory is full"},
    {rc::kMemoryFailure, kExitRefused, "the phone's memory failed"},
    {rc::kWrongPassword, kExitRefused, "the phone refused the PIN"},
    {rc::kSimFailure, kExitRefused, "the SIM failed or is not ready"},
    {rc::kNoSim, kExitRefused, "no SIM in the phone"},
    {rc::kPinRequired, kExitRefused, "the SIM needs its PIN (set PAGEWREN_PIN)"},
    {rc::kPukRequired, kExitRefused, "the SIM is locked and needs its PUK"},
    {rc::kPin2Required, kExitRefused, "the phone needs PIN2"},
    {rc::kPuk2Required, kExitRefused, "the phone needs PUK2"},
    {rc::kNoTime, kExitNetwork, "no time server answered"},
    {rc::kNetworkTimeout, kExitTimeout, "the network did not answer in time"},
    {rc::kNetworkCause, kExitNetwork, "the network refused the message"},
    {rc::kTransferFailure, kExitNetwork, "the message could not be transferred"},
    {rc::kNoNetwork, kExitNetwork, "no network service"},
    {rc::kNoAnswer, kExitTimeout, "the phone did not answer"},
    {rc::kNotAllowed, kExitRefused, "the phone does not allow this"},
    {rc::kNoCmgResult, kExitTimeout, "the phone gave no message reference"},
    {rc::kOtherCme, kExitRefused, "the phone reported an error"},
    {rc::kNoDialtone, kExitNetwork, "no dial tone"},
    {rc::kNoCarrier, kExitNetwork, "the call could not be made or was ended"},
    {rc::kCallNoAnswer, kExitTimeout, "the other party did not answer"},
    {rc::kPictureUnreadable, kExitOther, "the picture cannot be read"},
    {rc::kMidiNotCreated, kExitOther, "the ringtone's MIDI file cannot be written"},
    {rc::kDial257, kExitNetwork, "the call was refused (barred or busy)"},
    {rc::kDial258, kExitNetwork, "the call was refused by the network"},
    {rc::kSentUnconfirmed, kExitTimeout, "the phone did not confirm the message"},
    {rc::kStopped, kExitInterrupted, "interrupted"},
    {rc::kUssdRefused, kExitNetwork, "the network refused the USSD request"},
    {rc::kUssdTimeout, kExitTimeout, "the network did not answer the USSD request in time"},
    {rc::kUssdSessionOpen, kExitRefused, "a USSD session is open"},
    {rc::kUssdUnsupported, kExitRefused, "the phone does not offer USSD"},
    {rc::kUssdNoSession, kExitRefused, "no USSD session is open"},
    {rc::kPortBusy, kExitPort, "port busy: another program holds it"},
    {rc::kPhoneLockRequired, kExitRefused, "the phone is locked and needs its own code"},
    {rc::kLinkLost, kExitPort, "the link to the phone was lost"},
};

const CodeInfo* Find(int code) {
  for (const CodeInfo& info : kCodes)
    if (info.code == code) return &info;
  return nullptr;
}

}  // namespace

int ExitStatusFor(int code) {
  if (code == rc::kOk) return kExitOk;
  const CodeInfo* info = Find(code);
  return info ? info->status : kExitOther;
}

std::string Meaning(int code) {
  const CodeInfo* info = Find(code);
  return info ? info->meaning : "the operation failed";
}

int Report(const Failure& failure) {
  const std::string meaning = failure.detail.empty() ? Meaning(failure.code) : failure.detail;
  std::fprintf(stderr, "pagewren: %s (%d)\n", meaning.c_str(), failure.code);
  return ExitStatusFor(failure.code);
}

}  // namespace cli
