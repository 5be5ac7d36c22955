// Siemens logos (kind 1011): the picture as a 1-bit Windows bitmap file, sent as a Siemens
// object of type "bmp".
#include "codec/logo_images.h"
#include "codec/sms_codec.h"
#include "codec/smart_encoders.h"
#include "base/result_codes.h"

namespace {
constexpr uint32_t kFileHeaderOctets = 14;
constexpr uint32_t kInfoHeaderOctets = 40;
constexpr uint32_t kPaletteOctets = 8;
constexpr uint32_t kPixelOffset = kFileHeaderOctets + kInfoHeaderOctets + kPaletteOctets;
}  // namespace

namespace logo {

std::string BmpFileImage(const MonoBitmap& picture) {
  auto le = CSmsCodec::HexLittleEndian;
  uint32_t width = static_cast<uint32_t>(picture.Width());
  uint32_t height = static_cast<uint32_t>(picture.Height());
  uint32_t row_octets = (width + 31) / 32 * 4;  // rows end on a 32-bit boundary
  uint32_t pixel_octets = row_octets * height;
  std::string image =
      "424D" + le(pixel_octets + kPixelOffset, 4) + le(0, 2) + le(0, 2) + le(kPixelOffset, 4);
  image += le(kInfoHeaderOctets, 4) + le(width, 4) + le(height, 4) + le(1, 2) /* planes */ +
           le(1, 2) /* bits per pixel */ + le(0, 4) /* uncompressed */ + le(pixel_octets, 4) +
           le(0, 4) + le(0, 4) /* resolution */ + le(0, 4) + le(0, 4) /* all colours used */;
  image +=
      "FFFFFF00"
      "00000000";  // index 0 white, 1 black
  for (int y = picture.Height() - 1; y >= 0; --y)
    image += PackRow(picture, 0, y, static_cast<int>(row_octets));
  return image;
}

}  // namespace logo

int EncodeSiemensLogo(const SmartSource& source, SmartPayload& payload) {
  payload.user_data = logo::BmpFileImage(source.picture);
  payload.object_name = CSmsCodec::SeoObjectName(source.name, ".bmp");
  payload.object_type = "bmp";
  return rc::kOk;
}
