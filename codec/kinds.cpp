// The ringtone and logo dispatchers: a Code to its message kind, and the kind to its encoder and
// framing, all from one table.
#include "codec/kinds.h"

#include <cstdint>
#include <functional>

#include "base/result_codes.h"
#include "codec/framing.h"
#include "codec/melody_convert.h"
#include "codec/picture.h"
#include "codec/ringtone_builders.h"
#include "codec/smart_encoders.h"
#include "platform/file.h"

namespace {

using F = Framing;
using T = KindTable;

const MessageKind kKinds[] = {
    {T::kLogo, logo_kind::kNokiaCli, 0, F::kPortMessage, EncodeNokiaLogo, 0x1583},
    {T::kLogo, logo_kind::kNokiaOperator, 0, F::kPortMessage, EncodeNokiaLogo, 0x1582},
    {T::kLogo, logo_kind::kNokiaScreenSaver, 0, F::kPortMessage, EncodeNokiaLogo, 0x158A},
    {T::kLogo, logo_kind::kNokiaPicture, 1051, F::kPortMessage, EncodeNokiaLogo, 0x158A},
    {T::kLogo, logo_kind::kSiemens, 0, F::kSeoObject, EncodeSiemensLogo, 0},
    {T::kLogo, logo_kind::kAlcatel, 0, F::kAlcatelObject, EncodeAlcatelLogo, 0},
    {T::kLogo, logo_kind::kEms, 1031, F::kEmsElements, EncodeEmsPicture, 0},
    {T::kRingtone, ringtone_kind::kNokia, 2051, F::kPortMessage, EncodeNokiaRingtone, 0x1581},
    {T::kRingtone, ringtone_kind::kSiemens, 0, F::kSeoObject, EncodeSiemensRingtone, 0},
    {T::kRingtone, ringtone_kind::kAlcatel, 0, F::kAlcatelObject, EncodeAlcatelRingtone, 0},
    {T::kRingtone, ringtone_kind::kMotorola, 0, F::kTextMessage, EncodeMotorolaRingtone, 0},
    {T::kRingtone, ringtone_kind::kEms, 0, F::kEmsElements, EncodeEmsRingtone, 0},
};

// The concatenation references, process-wide so that two messages sent one after the other,
// from any control instance, never share one. The port messages use the counter mod 255; the
// Siemens objects a 32-bit reference; the EMS kinds share the long text's (NextEmsReference).
uint32_t port_message_counter = 0;
unsigned char alcatel_reference = 17;
uint32_t seo_reference = 12288;

int NextReference(Framing framing) {
  switch (framing) {
    case Framing::kPortMessage: return static_cast<int>(++port_message_counter % 255);
    case Framing::kSeoObject: return static_cast<int>(++seo_reference);
    case Framing::kAlcatelObject: return ++alcatel_reference;
    case Framing::kEmsElements: return NextEmsReference();
    case Framing::kTextMessage: break;
  }
  return 0;
}

int Frame(const MessageKind& kind, const SmartPayload& payload, const MessageOptions& options,
          std::vector<std::string>& pdus) {
  switch (kind.framing) {
    case Framing::kPortMessage: return FramePortMessage(payload, kind.port, options, pdus);
    case Framing::kSeoObject: return FrameSeoObject(payload, options, pdus);
    case Framing::kAlcatelObject: return FrameAlcatelObject(payload, options, pdus);
    case Framing::kEmsElements: return FrameEmsElements(payload, options, pdus);
    case Framing::kTextMessage: return FrameTextMessage(payload, options, pdus);
  }
  return rc::kCannotBuild;
}

// Reads what the encoder needs beyond the source (the picture, the MIDI object) into it.
using Load = std::function<int(SmartSource&)>;

// The message of a resolved kind. A framing with a reference draws it first, so a message that
// fails still uses one up; then the destination is judged (not for a stored Siemens object,
// which goes without an SMS-SUBMIT header), the input loaded, encoded and framed. A kind sent
// as a text message leaves the destination to the text builder.
SmartMessage BuildKind(const MessageKind& kind, SmartSource source, MessageOptions options,
                       const Load& load) {
  SmartMessage message;
  message.kind = kind.kind;
  source.kind = kind.kind;
  options.reference = NextReference(kind.framing);
  const bool headed = kind.framing != Framing::kTextMessage &&
                      !(kind.framing == Framing::kSeoObject && options.store);
  std::string header;
  message.result = headed ? BuildSubmitHeaderText(options.destination, false, options.validity,
                                                  false, kSmartMessageDcs, header)
                          : rc::kOk;
  if (message.result == rc::kOk && load) message.result = load(source);
  SmartPayload payload;
  if (message.result == rc::kOk) message.result = kind.encode(source, payload);
  if (message.result == rc::kOk) message.result = Frame(kind, payload, options, message.pdus);
  if (message.result != rc::kOk) message.pdus.clear();
  return message;
}

SmartMessage Refused() {
  SmartMessage message;
  message.result = message.kind = rc::kCannotBuild;
  return message;
}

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

SmartMessage BuildLogoMessage(int code, const InputFile& picture, int mcc, int mnc,
                              const MessageOptions& options, int code_page) {
  const MessageKind* kind = ResolveCode(KindTable::kLogo, code);
  if (!kind) return Refused();
  SmartSource source;
  source.name = picture.name;
  source.mcc = mcc;
  source.mnc = mnc;
  source.code_page = code_page;
  return BuildKind(*kind, std::move(source), options,
                   [&](SmartSource& s) { return DecodePicture(picture, &s.picture); });
}

SmartMessage BuildRingtoneMessage(int code, const std::string& ringtone,
                                  const MessageOptions& options, int code_page) {
  const MessageKind* kind = ResolveCode(KindTable::kRingtone, code);
  if (!kind) return Refused();
  SmartMessage failed;
  failed.result = rc::kCannotBuild;
  failed.kind = kind->kind;
  // The intermediate MIDI file is private to this conversion and goes with it: a file of the
  // user's own is never overwritten, nor one left behind. The conversion may turn a Motorola
  // request with an iMelody text into an EMS sound.
  const platform::TemporaryFile midi;
  if (midi.path().empty()) {
    failed.result = rc::kMidiNotCreated;
    return failed;
  }
  std::string form = ringtone;
  if (ConvertRingtone(form, failed.kind, midi.path()) != rc::kOk) return failed;
  kind = FindKind(failed.kind);
  if (!kind) return failed;
  SmartSource source;
  source.content = form;
  // A ringtone converted to MIDI goes by kRingtoneMidiFile: the private file's name means
  // nothing to the phone.
  source.name = form == midi.path() ? kRingtoneMidiFile : form;
  source.code_page = code_page;
  Load load;
  if (kind->kind == ringtone_kind::kSiemens)
    load = [](SmartSource& s) {
      const std::string file = s.content;
      return ReadMidiObject(file, s.content);
    };
  return BuildKind(*kind, std::move(source), options, load);
}
