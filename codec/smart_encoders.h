// The encoders of the logo and ringtone kinds: each makes its kind's payload from the source
// alone. 1, or a result code with the payload not to be used.
#pragma once
#include "codec/smart_message.h"

// Logos, from source.picture.
int EncodeNokiaLogo(const SmartSource& source, SmartPayload& payload);    // 1001 to 1004 (MCC, MNC)
int EncodeSiemensLogo(const SmartSource& source, SmartPayload& payload);  // 1011: a 1-bit BMP file
int EncodeAlcatelLogo(const SmartSource& source, SmartPayload& payload);  // 1021: with a title
int EncodeEmsPicture(const SmartSource& source, SmartPayload& payload);   // 1041: EMS pieces

// Ringtones, from source.content in the form ConvertRingtone leaves for the kind.
int EncodeNokiaRingtone(const SmartSource& source, SmartPayload& payload);     // 2001: from RTTTL
int EncodeSiemensRingtone(const SmartSource& source, SmartPayload& payload);   // 2011: MIDI object
int EncodeAlcatelRingtone(const SmartSource& source, SmartPayload& payload);   // 2021: iMelody
int EncodeMotorolaRingtone(const SmartSource& source, SmartPayload& payload);  // 2031: the text
int EncodeEmsRingtone(const SmartSource& source, SmartPayload& payload);  // 2041: sound element
