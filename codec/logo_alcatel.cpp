// Alcatel logos (kind 1021): the picture in columns, with a title made from its file name, sent
// as an Alcatel object.
#include "codec/file_name.h"
#include "codec/logo_images.h"
#include "codec/sms_codec.h"
#include "codec/smart_encoders.h"
#include "base/result_codes.h"

namespace {
constexpr std::size_t kMaxNameLength = 15;
}  // namespace

namespace logo {

std::string AlcatelBitmap(const MonoBitmap& picture) {
  int width = picture.Width();
  int height = picture.Height();
  if (width > kMaxOctetSide || height > kMaxOctetSide) return std::string();
  int column_bits = (height + 15) / 16 * 16;
  std::string bytes;
  for (int x = 0; x < (width + 7) / 8 * 8; ++x) {
    std::string column(static_cast<std::size_t>(column_bits / 8), '\0');
    for (int k = 0; k < height; ++k) {
      if (picture.IsBlack(x, height - 1 - k))
        column[k / 8] = static_cast<char>(column[k / 8] | (0x80 >> (k % 8)));
    }
    bytes += column;
  }
  return CSmsCodec::HexOctet(width) + CSmsCodec::HexOctet(height) + CSmsCodec::EncodeOctets(bytes);
}

std::string AlcatelName(const std::string& file_name) {
  std::string name = FileBaseName(file_name);
  for (std::size_t at; (at = name.find("bmp")) != std::string::npos;) name.erase(at, 3);
  std::string kept;
  for (char c : name) {
    if (c != '.' && c != '@') kept.push_back(c);
  }
  return kept.size() > kMaxNameLength ? kept.substr(kept.size() - kMaxNameLength) : kept;
}

}  // namespace logo

int EncodeAlcatelLogo(const SmartSource& source, SmartPayload& payload) {
  const MonoBitmap& picture = source.picture;
  payload.user_data = logo::AlcatelBitmap(picture);
  if (payload.user_data.empty()) return rc::kCannotBuild;
  // A 32 x 32 picture goes without a name.
  std::string name =
      picture.Width() == 32 && picture.Height() == 32 ? "" : logo::AlcatelName(source.name);
  payload.title = CSmsCodec::HexOctet(static_cast<int>(name.size())) +
                  CSmsCodec::EncodeGsm7(name, source.code_page) + "04";
  return rc::kOk;
}
