// Nokia logos and pictures (kinds 1001 to 1004): OTA bitmaps, alone, after the operator code, or
// as an item of a multipart message.
#include <cstdio>

#include "codec/kinds.h"
#include "codec/logo_images.h"
#include "codec/sms_codec.h"
#include "codec/smart_encoders.h"
#include "base/result_codes.h"

namespace logo {

std::string OtaBitmap(const MonoBitmap& picture) {
  int width = picture.Width();
  int height = picture.Height();
  if (width > kMaxOctetSide || height > kMaxOctetSide) return std::string();
  return "00" + CSmsCodec::HexOctet(width) + CSmsCodec::HexOctet(height) + "01" +
         PackRows(picture, 0, 0, (width + 7) / 8, height);
}

std::string OperatorCode(int mcc, int mnc) {
  if (mcc < 0 || mcc > 999 || mnc < 0 || mnc > 99) return std::string();
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03dF%02d", mcc, mnc);
  return CSmsCodec::SwapSemiOctets(digits);
}

}  // namespace logo

int EncodeNokiaLogo(const SmartSource& source, SmartPayload& payload) {
  std::string bitmap = logo::OtaBitmap(source.picture);
  if (bitmap.empty()) return rc::kCannotBuild;
  switch (source.kind) {
    case logo_kind::kNokiaCli: payload.user_data = bitmap; return rc::kOk;
    case logo_kind::kNokiaOperator: {
      std::string operator_code = logo::OperatorCode(source.mcc, source.mnc);
      if (operator_code.empty()) return rc::kCannotBuild;
      payload.user_data = operator_code + bitmap;
      return rc::kOk;
    }
    case logo_kind::kNokiaScreenSaver:
    case logo_kind::kNokiaPicture: {
      // Multipart version 0x30; the item holds the bitmap and no text.
      std::string item_type = source.kind == logo_kind::kNokiaScreenSaver ? "06" : "02";
      payload.user_data =
          "30" + item_type + CSmsCodec::HexWord(static_cast<int>(bitmap.size() / 2)) + bitmap;
      return rc::kOk;
    }
    default: return rc::kCannotBuild;
  }
}
