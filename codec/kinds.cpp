// The ringtone and logo dispatchers: a Code to its message kind, and the kind to its builder.
#include "codec/kinds.h"

#include "codec/melody_convert.h"
#include "codec/sms_codec.h"
#include "base/result_codes.h"

namespace {

// Samsung phones take Nokia's formats and Motorola phones EMS pictures, so their Codes resolve
// to those kinds.
int LogoKind(int code) {
  switch (code) {
    case logo_kind::kNokiaCli:
    case logo_kind::kNokiaOperator:
    case logo_kind::kNokiaScreenSaver:
    case logo_kind::kNokiaPicture:
    case logo_kind::kSiemens:
    case logo_kind::kAlcatel:
    case logo_kind::kEms:
      return code;
    case 1051:
      return logo_kind::kNokiaPicture;
    case 1031:
      return logo_kind::kEms;
    default:
      return rc::kCannotBuild;
  }
}

int RingtoneKind(int code) {
  switch (code) {
    case ringtone_kind::kNokia:
    case ringtone_kind::kSiemens:
    case ringtone_kind::kAlcatel:
    case ringtone_kind::kMotorola:
    case ringtone_kind::kEms:
      return code;
    case 2051:
      return ringtone_kind::kNokia;
    default:
      return rc::kCannotBuild;
  }
}

}  // namespace

int CSmsCodec::EncodeLogo() {
  resolved_kind = LogoKind(code);
  switch (resolved_kind) {
    case logo_kind::kNokiaCli:
    case logo_kind::kNokiaOperator:
    case logo_kind::kNokiaScreenSaver:
    case logo_kind::kNokiaPicture:
      return FramePortMessage();
    case logo_kind::kSiemens:
      return FrameSeoObject();
    case logo_kind::kAlcatel:
      return FrameAlcatelObject();
    case logo_kind::kEms:
      return BuildEmsPdus();
    default:
      return rc::kCannotBuild;
  }
}

int CSmsCodec::EncodeRingtone() {
  resolved_kind = RingtoneKind(code);
  if (resolved_kind == rc::kCannotBuild) return rc::kCannotBuild;
  // The conversion may turn a Motorola request with an iMelody text into an EMS sound.
  if (ConvertRingtone(ringtone, resolved_kind) != rc::kOk) return rc::kCannotBuild;
  switch (resolved_kind) {
    case ringtone_kind::kNokia:
      return FramePortMessage();
    case ringtone_kind::kSiemens:
      return FrameSeoObject();
    case ringtone_kind::kAlcatel:
      return FrameAlcatelObject();
    case ringtone_kind::kMotorola:
      return FrameMotorolaRingtone();
    case ringtone_kind::kEms:
      return BuildEmsPdus();
    default:
      return rc::kCannotBuild;
  }
}
