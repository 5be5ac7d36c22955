#include "codec/picture.h"

#include <cctype>

#include "base/result_codes.h"
#include "codec/picture_readers.h"
#include "platform/file.h"

namespace {

// Larger than any picture kMaxPixels allows in any of the formats we read.
constexpr std::size_t kMaxFileSize = std::size_t{64} << 20;

std::string UpperExtension(const std::string& path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::string();
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

int LoadPicture(const std::string& path, MonoBitmap* out) {
  out->Clear();
  int (*reader)(const std::string&, MonoBitmap*) = nullptr;
  std::string extension = UpperExtension(path);
  if (extension == "BMP") reader = ReadBmp;
  if (extension == "GIF") reader = ReadGif;
  if (extension == "JPG" || extension == "JPEG") reader = ReadJpeg;
  if (extension == "PNG") reader = ReadPng;
  std::string data;
  if (!reader || platform::ReadWholeFile(path, kMaxFileSize, &data) != platform::ReadResult::kOk)
    return rc::kPictureUnreadable;
  return reader(data, out);
}
