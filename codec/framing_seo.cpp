// Siemens objects ("//SEO"): a named, typed object (a picture or a MIDI file) in parts, each
// with its own SEO header at the start of the user data. Stored into the phone, the object
// goes in raw chunks instead.
#include <vector>

#include "codec/file_name.h"
#include "codec/framing.h"
#include "codec/sms_codec.h"
#include "base/result_codes.h"

namespace {

constexpr std::size_t kStoreOctets = 100;  // one chunk of the object download
constexpr std::size_t kMaxUserData = 140;
// The SEO header without its type and name texts: signature and version 6, data length 2,
// reference 4, part number 2, part count 2, object size 4, type length 1, name length 1.
constexpr std::size_t kFixedHeaderOctets = 22;
const char kSignatureAndVersion[] = "2F2F53454F01";  // "//SEO", version 1

// The type and name lengths are true to their texts: "bmp" gives 3 and "Midi" 4, and every part
// of a sent object fills the 140 octets exactly, whatever the lengths.
std::string SeoHeader(std::size_t data_octets, uint32_t reference, std::size_t part,
                      std::size_t parts, std::size_t object_octets, const std::string& type,
                      const std::string& name) {
  return kSignatureAndVersion + CSmsCodec::HexLittleEndian(static_cast<uint32_t>(data_octets), 2) +
         CSmsCodec::HexLittleEndian(reference, 4) +
         CSmsCodec::HexLittleEndian(static_cast<uint32_t>(part), 2) +
         CSmsCodec::HexLittleEndian(static_cast<uint32_t>(parts), 2) +
         CSmsCodec::HexLittleEndian(static_cast<uint32_t>(object_octets), 4) +
         CSmsCodec::HexOctet(static_cast<int>(type.size())) + CSmsCodec::EncodeOctets(type) +
         CSmsCodec::HexOctet(static_cast<int>(name.size())) + CSmsCodec::EncodeOctets(name);
}

}  // namespace

std::string CSmsCodec::SeoObjectName(const std::string& file_name, const std::string& extension) {
  std::string name = FileBaseName(file_name);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);  // ".name" keeps its dot
  return name + extension;
}

int FrameSeoObject(const SmartPayload& payload, const MessageOptions& options,
                   std::vector<std::string>& pdus) {
  const std::string& object = payload.user_data;
  const bool store = options.store;
  std::size_t octets = object.size() / 2;
  if (octets == 0) return rc::kCannotBuild;
  // Stored, the object goes in raw chunks; sent, each part fills a message with its header.
  std::size_t header_octets =
      kFixedHeaderOctets + payload.object_type.size() + payload.object_name.size();
  if (!store && header_octets >= kMaxUserData) return rc::kCannotBuild;  // no room for data
  std::size_t per_part = store ? kStoreOctets : kMaxUserData - header_octets;
  std::size_t parts = (octets + per_part - 1) / per_part;
  if (parts > static_cast<std::size_t>(CSmsCodec::kMaxParts)) return rc::kCannotBuild;
  if (store) {
    // Stored chunks need no SMS-SUBMIT header.
    pdus.clear();
    for (std::size_t i = 0; i < parts; ++i)
      pdus.push_back(object.substr(2 * per_part * i, 2 * per_part));
    return rc::kOk;
  }

  // Padded to whole parts; the object size in every header tells the phone where it ends.
  const std::string data = object + std::string(2 * (parts * per_part - octets), '0');
  const uint32_t reference = static_cast<uint32_t>(options.reference);
  std::vector<std::string> bodies;
  for (std::size_t i = 0; i < parts; ++i) {
    std::string chunk = data.substr(2 * per_part * i, 2 * per_part);
    bodies.push_back(CSmsCodec::HexOctet(static_cast<int>(header_octets + per_part)) +
                     SeoHeader(per_part, reference, i + 1, parts, octets, payload.object_type,
                               payload.object_name) +
                     chunk);
  }
  // The SEO header is data, not a user data header.
  return SmartMessagePdus(options, false, bodies, pdus);
}
