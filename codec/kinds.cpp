// The ringtone and logo dispatchers: a Code to its message kind, and the kind to its encoder and
// framing, all from one table.
#include "codec/kinds.h"

#include "base/result_codes.h"
#include "codec/melody_convert.h"
#include "codec/sms_codec.h"
#include "platform/file.h"

namespace {

using F = Framing;
using T = KindTable;
using C = CSmsCodec;

const MessageKind kKinds[] = {
    {T::kLogo, logo_kind::kNokiaCli, 0, F::kPortMessage, &C::EncodeNokiaLogo, 0x1583},
    {T::kLogo, logo_kind::kNokiaOperator, 0, F::kPortMessage, &C::EncodeNokiaLogo, 0x1582},
    {T::kLogo, logo_kind::kNokiaScreenSaver, 0, F::kPortMessage, &C::EncodeNokiaLogo, 0x158A},
    {T::kLogo, logo_kind::kNokiaPicture, 1051, F::kPortMessage, &C::EncodeNokiaLogo, 0x158A},
    {T::kLogo, logo_kind::kSiemens, 0, F::kSeoObject, &C::EncodeSiemensLogo, 0},
    {T::kLogo, logo_kind::kAlcatel, 0, F::kAlcatelObject, &C::EncodeAlcatelLogo, 0},
    {T::kLogo, logo_kind::kEms, 1031, F::kEmsElements, &C::EncodeEmsPicture, 0},
    {T::kRingtone, ringtone_kind::kNokia, 2051, F::kPortMessage, &C::EncodeNokiaRingtone, 0x1581},
    {T::kRingtone, ringtone_kind::kSiemens, 0, F::kSeoObject, &C::EncodeSiemensRingtone, 0},
    {T::kRingtone, ringtone_kind::kAlcatel, 0, F::kAlcatelObject, &C::EncodeAlcatelRingtone, 0},
    {T::kRingtone, ringtone_kind::kMotorola, 0, F::kTextMessage, &C::EncodeMotorolaRingtone, 0},
    {T::kRingtone, ringtone_kind::kEms, 0, F::kEmsElements, &C::EncodeEmsRingtone, 0},
};

}  // namespace

const MessageKind* ResolveCode(KindTable table, int code) {
  for (const MessageKind& row : kKinds) {
    if (row.table == table && (row.kind == code || (row.alias != 0 && row.alias == code)))
      return &row;
  }
  return nullptr;
}

const MessageKind* FindKind(int kind) {
  for (const MessageKind& row : kKinds) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

int CSmsCodec::EncodeLogo() {
  const MessageKind* kind = ResolveCode(KindTable::kLogo, code);
  resolved_kind = kind ? kind->kind : rc::kCannotBuild;
  return kind ? Frame(*kind) : rc::kCannotBuild;
}

int CSmsCodec::EncodeRingtone() {
  const MessageKind* kind = ResolveCode(KindTable::kRingtone, code);
  resolved_kind = kind ? kind->kind : rc::kCannotBuild;
  if (!kind) return rc::kCannotBuild;
  // The intermediate MIDI file is private to this conversion and goes with it: a file of the
  // user's own is never overwritten, nor one left behind. The conversion may turn a Motorola
  // request with an iMelody text into an EMS sound.
  const platform::TemporaryFile midi;
  if (midi.path().empty()) return rc::kMidiNotCreated;
  if (ConvertRingtone(ringtone, resolved_kind, midi.path()) != rc::kOk) return rc::kCannotBuild;
  converted_midi = ringtone == midi.path();
  kind = FindKind(resolved_kind);
  const int result = kind ? Frame(*kind) : rc::kCannotBuild;
  converted_midi = false;
  return result;
}

int CSmsCodec::Frame(const MessageKind& kind) {
  switch (kind.framing) {
    case Framing::kPortMessage: return FramePortMessage(kind);
    case Framing::kSeoObject: return FrameSeoObject(kind);
    case Framing::kAlcatelObject: return FrameAlcatelObject(kind);
    case Framing::kEmsElements: return FrameEmsElements(NextEmsReference(), kind);
    case Framing::kTextMessage: return FrameTextMessage(kind);
  }
  return rc::kCannotBuild;
}
