// The one table of result codes. 1 is success; failures are negative. Every value here can reach
// the driver's last error and so the control's GetLastError.
#pragma once

namespace rc {
constexpr int kOk = 1;
constexpr int kCloseFailed = -1;      // port or socket could not be closed
constexpr int kOpenFailed = -2;       // port not opened; socket not created or closed
constexpr int kBadPortOrDevice = -3;  // bad port or rate, settings refused, no infrared phone
constexpr int kAlreadyOpen = -4;
constexpr int kNotConnected = -5;
constexpr int kWriteFailed = -6;
constexpr int kReceiveError = -7;
constexpr int kBusy = -9;
constexpr int kBadArgument = -11;
constexpr int kInvalidIndex = -13;       // +CME 21
constexpr int kNotFound = -14;           // +CME 22
constexpr int kTextTooLong = -16;        // +CME 24
constexpr int kDialStringTooLong = -17;  // +CME 26
constexpr int kInvalidCharacters = -18;  // +CME 25, 27
constexpr int kSmsReserved = -20;        // +CMS 301; PDU mode refused
constexpr int kPhoneError = -22;         // +CMS 256 and above
constexpr int kCannotBuild = -23;
constexpr int kBadPdu = -24;
constexpr int kMemoryFull = -25;     // +CME 20
constexpr int kMemoryFailure = -26;  // +CME 23
constexpr int kWrongPassword = -27;  // +CME 16
constexpr int kSimFailure = -28;     // +CME 13-15; SIM not ready after the PIN
constexpr int kNoSim = -29;          // +CME 10
constexpr int kPinRequired = -30;
constexpr int kPukRequired = -31;
constexpr int kPin2Required = -32;  // +CME 17
constexpr int kPuk2Required = -33;  // +CME 18
constexpr int kNoTime = -34;
constexpr int kNetworkTimeout = -35;   // +CME 31
constexpr int kNetworkCause = -36;     // +CMS, +CEER below 128
constexpr int kTransferFailure = -37;  // +CMS 128-255, +CEER 128 and above
constexpr int kNoNetwork = -38;        // +CME 30, 32
constexpr int kNoAnswer = -39;
constexpr int kNotAllowed = -40;
constexpr int kNoCmgResult = -41;
constexpr int kOtherCme = -42;
constexpr int kNoDialtone = -43;
constexpr int kNoCarrier = -44;
constexpr int kCallNoAnswer = -45;
constexpr int kPictureUnreadable = -47;
constexpr int kMidiNotCreated = -48;
// A part went to the phone but no final result came back: it may have been sent, so it is
// never sent again.
constexpr int kSentUnconfirmed = -49;
constexpr int kDial257 = -51;
constexpr int kDial258 = -52;
// USSD: the network refused the request (+CUSD: 4, or an error the phone reported for it); no
// answer came within the time-out; a menu waits for its reply; the phone knows no USSD; there
// is no menu to reply to.
constexpr int kUssdRefused = -53;
constexpr int kUssdTimeout = -54;
constexpr int kUssdSessionOpen = -55;
constexpr int kUssdUnsupported = -56;
constexpr int kUssdNoSession = -57;
// The host asked the operation to stop (stop_requested): what was done before stays done.
constexpr int kStopped = -58;
// Another program holds the serial port (it opened it for itself alone).
constexpr int kPortBusy = -59;
// The phone waits for a lock code of its own (PH-SIM PIN, PH-NET PIN and the like): nothing was
// sent, the lock is lifted on the phone itself.
constexpr int kPhoneLockRequired = -60;
// The link to the phone is lost (the device went away, the phone fell silent or restarted) and
// is being restored: operations fail at once until it is back.
constexpr int kLinkLost = -61;
}  // namespace rc
