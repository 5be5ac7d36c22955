/*
 * Maps a position in the type list to its family and message code.
 */
#include "demo/message_types.h"

namespace {
constexpr auto kText = CMessageFamily::kText;
constexpr auto kRingtone = CMessageFamily::kRingtone;
constexpr auto kLogo = CMessageFamily::kLogo;
}  // namespace

// MessageTypeAt indexes straight into this table, so the order of rows is the order of the list.
// The count in the header must match the rows: a larger one would leave zeroed entries with a null
// text at the end.
const CMessageType kMessageTypes[kMessageTypeCount] = {
    {L"TEXT MESSAGE", kText, 1},
    {L"LONG TEXT MESSAGE", kText, 2},
    {L"AUTOSHOW TEXT MESSAGE", kText, 3},
    {L"FLASH TEXT MESSAGE", kText, 4},
    {L"", kText, 0},
    {L"NOKIA RINGTONE", kRingtone, 2001},
    {L"SIEMENS RINGTONE", kRingtone, 2011},
    {L"ALCATEL RINGTONE", kRingtone, 2021},
    {L"MOTOROLA RINGTONE", kRingtone, 2031},
    {L"EMS RINGTONE", kRingtone, 2041},
    {L"SAMSUNG RINGTONE", kRingtone, 2051},
    {L"", kText, 0},
    {L"NOKIA CLI LOGO", kLogo, 1001},
    {L"NOKIA OPERATOR LOGO", kLogo, 1002},
    {L"NOKIA PICTURE", kLogo, 1004},
    {L"SIEMENS LOGO", kLogo, 1011},
    {L"ALCATEL LOGO", kLogo, 1021},
    {L"MOTOROLA LOGO", kLogo, 1031},
    {L"EMS LOGO", kLogo, 1041},
    {L"SAMSUNG LOGO", kLogo, 1051},
};

const CMessageType& MessageTypeAt(int index) {
  static const CMessageType kNone = {L"", kText, 0};
  // A combo box gives -1 for no selection, which ends here.
  if (index < 0 || index >= kMessageTypeCount) return kNone;
  return kMessageTypes[index];
}
