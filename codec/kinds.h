// The message kinds of logos: what the logo dispatcher resolves a Code to, each naming one
// encoder and framing. The ringtone kinds are in codec/melody_convert.h, beside the conversion
// that chooses between them.
#pragma once

namespace logo_kind {
constexpr int kNokiaCli = 1001;
constexpr int kNokiaOperator = 1002;
constexpr int kNokiaScreenSaver = 1003;
constexpr int kNokiaPicture = 1004;
constexpr int kSiemens = 1011;
constexpr int kAlcatel = 1021;
constexpr int kEms = 1041;
}  // namespace logo_kind

// TP-DCS of every smart message: 8-bit data, message class 1 (kept in the phone).
constexpr int kSmartMessageDcs = 0xF5;
