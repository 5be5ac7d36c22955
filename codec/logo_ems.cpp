// EMS pictures (kind 1041): the small, large and variable picture elements of 3GPP TS 23.040,
// and a picture too large for one element as large-picture tiles, one per part.
#include "codec/logo_images.h"
#include "codec/sms_codec.h"
#include "codec/smart_encoders.h"
#include "base/result_codes.h"

namespace {

constexpr int kTile = 32;
constexpr int kMaxVariableOctets = 128;
const char kCarriageReturn[] = "0D";

}  // namespace

namespace logo {

std::vector<EmsPiece> EmsPicture(const MonoBitmap& picture) {
  int width = picture.Width();
  int height = picture.Height();
  // Elements carry their pictures line by line from the top left, at position 0: before the
  // part's text.
  if (width == 16 && height == 16) return {{"112100" + PackRows(picture, 0, 0, 2, 16), ""}};
  if (width == kTile && height == kTile)
    return {{"108100" + PackRows(picture, 0, 0, 4, kTile), ""}};
  int row_octets = (width + 7) / 8;
  if (row_octets * height <= kMaxVariableOctets) {
    // The width goes in units of eight pixels, the height in pixels.
    return {{"12" + CSmsCodec::HexOctet(row_octets * height + 3) + "00" +
                 CSmsCodec::HexOctet(row_octets) + CSmsCodec::HexOctet(height) +
                 PackRows(picture, 0, 0, row_octets, height),
             ""}};
  }

  // Tiles of 32 x 32, a row of tiles from the top at a time, each row from the left; a carriage
  // return after the last tile of a row starts the next row on a new line.
  int across = (width + kTile - 1) / kTile;
  int down = (height + kTile - 1) / kTile;
  if (static_cast<long long>(across) * down > CSmsCodec::kMaxParts) return {};
  std::vector<EmsPiece> pieces;
  for (int ty = 0; ty < down; ++ty) {
    for (int tx = 0; tx < across; ++tx) {
      bool row_ends = tx == across - 1 && ty < down - 1;
      pieces.push_back({"108100" + PackRows(picture, tx * kTile, ty * kTile, 4, kTile),
                        row_ends ? kCarriageReturn : ""});
    }
  }
  return pieces;
}

}  // namespace logo

int EncodeEmsPicture(const SmartSource& source, SmartPayload& payload) {
  payload.pieces = logo::EmsPicture(source.picture);
  return payload.pieces.empty() ? rc::kCannotBuild : rc::kOk;
}
