// Rows of pixels as octets, the building block of every logo format.
#include "codec/logo_images.h"
#include "codec/sms_codec.h"

namespace logo {

std::string PackRow(const MonoBitmap& picture, int x0, int y, int octets) {
  std::string bytes(static_cast<std::size_t>(octets), '\0');
  for (int i = 0; i < 8 * octets; ++i) {
    if (picture.IsBlack(x0 + i, y))
      bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
  }
  return CSmsCodec::EncodeOctets(bytes);
}

std::string PackRows(const MonoBitmap& picture, int x0, int y0, int octets, int count) {
  std::string rows;
  for (int y = y0; y < y0 + count; ++y) rows += PackRow(picture, x0, y, octets);
  return rows;
}

}  // namespace logo
