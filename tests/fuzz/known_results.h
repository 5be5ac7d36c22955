// What the fuzz targets accept as a result: success or a code of the shared table.
#pragma once
#include <algorithm>
#include <initializer_list>
#include <string>

#include "base/result_codes.h"

// Gives the fuzz targets two yes-or-no checks that keep no state between calls. IsKnownResult
// looks a code up in a fixed list, and IsUtf8 decodes a text one sequence at a time and stops at
// the first fault. A code missing from the list counts as unknown, so a driver result added to the
// shared table must be added here too, or the targets abort on it. Counts and other positive
// results are not accepted as such; callers pass error codes.
inline bool IsKnownResult(int code) {
  // The array behind a static initializer_list lives as long as the list, so it stays valid
  // between calls.
  static const std::initializer_list<int> kCodes = {rc::kOk,
                                                    rc::kCloseFailed,
                                                    rc::kOpenFailed,
                                                    rc::kBadPortOrDevice,
                                                    rc::kAlreadyOpen,
                                                    rc::kNotConnected,
                                                    rc::kWriteFailed,
                                                    rc::kReceiveError,
                                                    rc::kBusy,
                                                    rc::kBadArgument,
                                                    rc::kInvalidIndex,
                                                    rc::kNotFound,
                                                    rc::kTextTooLong,
                                                    rc::kDialStringTooLong,
                                                    rc::kInvalidCharacters,
                                                    rc::kSmsReserved,
                                                    rc::kPhoneError,
                                                    rc::kCannotBuild,
                                                    rc::kBadPdu,
                                                    rc::kMemoryFull,
                                                    rc::kMemoryFailure,
                                                    rc::kWrongPassword,
                                                    rc::kSimFailure,
                                                    rc::kNoSim,
                                                    rc::kPinRequired,
                                                    rc::kPukRequired,
                                                    rc::kPin2Required,
                                                    rc::kPuk2Required,
                                                    rc::kNoTime,
                                                    rc::kNetworkTimeout,
                                                    rc::kNetworkCause,
                                                    rc::kTransferFailure,
                                                    rc::kNoNetwork,
                                                    rc::kNoAnswer,
                                                    rc::kNotAllowed,
                                                    rc::kNoCmgResult,
                                                    rc::kOtherCme,
                                                    rc::kNoDialtone,
                                                    rc::kNoCarrier,
                                                    rc::kCallNoAnswer,
                                                    rc::kPictureUnreadable,
                                                    rc::kMidiNotCreated,
                                                    rc::kDial257,
                                                    rc::kDial258,
                                                    rc::kSentUnconfirmed,
                                                    rc::kUssdRefused,
                                                    rc::kUssdTimeout,
                                                    rc::kUssdSessionOpen,
                                                    rc::kUssdUnsupported,
                                                    rc::kUssdNoSession,
                                                    rc::kStopped,
                                                    rc::kPortBusy,
                                                    rc::kPhoneLockRequired,
                                                    rc::kLinkLost};
  return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}

// Whether `text` is well-formed UTF-8 (no cut or lone surrogate, no overlong form).
inline bool IsUtf8(const std::string& text) {
  // Always the index of a lead byte at the top of the loop. An empty text skips the loop and
  // counts as well-formed.
  std::size_t i = 0;
  while (i < text.size()) {
    // Where char is signed, a byte such as 0xC3 would be negative without the cast and pass the
    // ASCII test below.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The number of continuation bytes the lead byte calls for. Zero marks a byte that cannot
    // lead: 0x80 to 0xBF are continuations, 0xC0 and 0xC1 could only start overlong forms, and
    // 0xF5 upwards lies beyond 0x10FFFF.
    const std::size_t n = b >= 0xC2 && b < 0xE0   ? 1
                          : b >= 0xE0 && b < 0xF0 ? 2
                          : b >= 0xF0 && b < 0xF5 ? 3
                                                  : 0;
    // i + n is the index of the sequence's last byte, so this check keeps the reads below inside
    // the text: E2 82 alone has n = 2 and size 2, and is refused as cut.
    if (n == 0 || i + n >= text.size()) return false;
    // The mask keeps the lead byte's payload: 5 bits for n = 1, 4 for n = 2 and 3 for n = 3. For
    // E2 82 AC, cp starts at 2, becomes 0x82 and ends as 0x20AC, the euro sign.
    unsigned cp = b & (0x3F >> n);
    for (std::size_t k = 1; k <= n; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, F4 90 80 80 to 0x110000
    // and ED A0 80 to the surrogate 0xD800. Two-byte forms need no check, as a lead of 0xC2
    // already gives at least 0x80.
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}
