// Pictures for the logo and framing tests: drawn in memory, or written to a picture file that a
// request reads, and the requests themselves.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "codec/logo_images.h"
#include "codec/mono_bitmap.h"
#include "codec/picture.h"
#include "codec/smart_message.h"
#include "codec/sms_codec.h"
#include "platform/file.h"

namespace logo_test {

// A picture whose black pixels the rule names; all white without one.
inline MonoBitmap Picture(int width, int height,
                          const std::function<bool(int, int)>& black = nullptr) {
  MonoBitmap picture;
  picture.Reset(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (black && black(x, y)) picture.SetColour(x, y, 0, 0, 0);
    }
  }
  return picture;
}

inline MonoBitmap AllBlack(int width, int height) {
  return Picture(width, height, [](int, int) { return true; });
}

// Rows from the top, '#' for a black pixel.
inline MonoBitmap Art(const std::vector<std::string>& rows) {
  return Picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                 [&](int x, int y) { return rows[y][x] == '#'; });
}

inline std::string Repeat(const std::string& hex, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += hex;
  return text;
}

// A private folder for picture files, removed with everything in it.
class PictureFolder {
 public:
  PictureFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("pagewren_logos_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~PictureFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PictureFolder(const PictureFolder&) = delete;
  PictureFolder& operator=(const PictureFolder&) = delete;

  // Writes the picture as a 1-bit bitmap file `name` (".bmp" for the bitmap reader) and returns
  // its full name.
  std::string Write(const std::string& name, const MonoBitmap& picture) const {
    std::string file = (path_ / name).string();
    std::ofstream(file, std::ios::binary) << CSmsCodec::DecodeOctets(logo::BmpFileImage(picture));
    return file;
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A logo or ringtone request as the driver makes it (the picture file read by the caller), and
// the message the codec built from it.
struct SmartRequest {
  int code = 0;
  std::string logo_file;
  std::string ringtone;
  MessageOptions options;
  int mcc = 460;
  int mnc = 0;
  int code_page = 0;
  SmartMessage built;

  int EncodeLogo() {
    InputFile picture{logo_file, std::string()};
    if (platform::ReadWholeFile(logo_file, kMaxPictureFileSize, &*picture.bytes) !=
        platform::ReadResult::kOk)
      picture.bytes.reset();
    built = BuildLogoMessage(code, picture, mcc, mnc, options, code_page);
    return built.result;
  }
  int EncodeRingtone() {
    built = BuildRingtoneMessage(code, ringtone, options, code_page);
    return built.result;
  }
  int Parts() const { return static_cast<int>(built.pdus.size()); }
  const std::vector<std::string>& pdus() const { return built.pdus; }
};

// A logo request to +491701234567 with a validity of a week.
inline SmartRequest LogoRequest(int code, const std::string& logo_file, int need_report = 1) {
  SmartRequest request;
  request.options.destination = "+491701234567";
  request.code = code;
  request.logo_file = logo_file;
  request.options.need_report = need_report;
  request.options.validity = 10080;
  return request;
}

// Octet n of a PDU built by LogoRequest: 1 is the first octet, 12 TP-DCS, 14 TP-UDL, the user
// data from 15 on.
inline std::string Octet(const std::string& pdu, int n) { return pdu.substr(2 * n, 2); }
inline std::string UserData(const std::string& pdu) { return pdu.substr(30); }
// The header of every smart message to that number, up to TP-VP, with its first octet.
inline std::string SmartHeader(const std::string& first_octet) {
  return "00" + first_octet +
         "000C91947110325476"
         "00"
         "F5"
         "AD";
}

}  // namespace logo_test
