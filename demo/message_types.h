// The entries of the message type list and the message kind (Code) each one sends, saves or
// resets with.
#pragma once

enum class CMessageFamily { kText, kRingtone, kLogo };

struct CMessageType {
  const wchar_t* entry;  // empty for the separators between the families
  CMessageFamily family;
  long code;  // 0 for the separators: the control refuses it
};

constexpr int kMessageTypeCount = 20;
extern const CMessageType kMessageTypes[kMessageTypeCount];

// The entry at `index` of the list; no selection (or any index off the list) counts as a
// separator.
const CMessageType& MessageTypeAt(int index);
