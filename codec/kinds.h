// The message kinds of logos and ringtones, and the one table that maps a Code to its kind and
// a kind to its encoder and framing. The ringtone kinds are named in codec/melody_convert.h,
// beside the conversion that chooses between them.
#pragma once

struct SmartSource;
struct SmartPayload;

namespace logo_kind {
constexpr int kNokiaCli = 1001;
constexpr int kNokiaOperator = 1002;
constexpr int kNokiaScreenSaver = 1003;
constexpr int kNokiaPicture = 1004;
constexpr int kSiemens = 1011;
constexpr int kAlcatel = 1021;
constexpr int kEms = 1041;
}  // namespace logo_kind

// The Codes of the text builders (the Code argument of SMSSend and friends).
namespace text_code {
constexpr int kText = 1;
constexpr int kLongText = 2;  // concatenated parts with a user data header
constexpr int kAutoShow = 3;  // message class 0: shown at once
constexpr int kFlash = 4;     // UCS2 with marks the phone shows
constexpr int kData = 5;
}  // namespace text_code

// How the data of a kind travels.
enum class Framing {
  kPortMessage,    // Nokia: to an application port, concatenated when long
  kSeoObject,      // Siemens "//SEO" object; raw chunks when stored
  kAlcatelObject,  // Alcatel object element in every part
  kEmsElements,    // EMS information elements in the user data header
  kTextMessage,    // one plain text message (Motorola ringtones)
};

enum class KindTable { kLogo, kRingtone };

struct MessageKind {
  KindTable table;
  int kind;
  // Another Code that resolves to this kind (Samsung phones take Nokia's formats, Motorola
  // phones EMS pictures); 0 for none.
  int alias;
  Framing framing;
  int (*encode)(const SmartSource& source, SmartPayload& payload);  // codec/smart_encoders.h
  int port;  // destination port of a port message; 0 for the other framings
};

// The kind `code` resolves to in `table`; null for a Code of another table.
const MessageKind* ResolveCode(KindTable table, int code);

// The row of a resolved kind; null for a number that is no kind.
const MessageKind* FindKind(int kind);
