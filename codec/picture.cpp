#include "codec/picture.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "codec/picture_readers.h"
#include "base/result_codes.h"

namespace {

// Larger than any picture kMaxPixels allows in any of the formats we read.
constexpr std::streamoff kMaxFileSize = std::streamoff{64} << 20;

std::string UpperExtension(const std::string& path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::string();
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension;
}

bool ReadWholeFile(const std::string& path, std::string* data) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxFileSize) return false;
  in.seekg(0);
  data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad() && static_cast<std::streamoff>(data->size()) == size;
}

}  // namespace

int LoadPicture(const std::string& path, MonoBitmap* out) {
  out->Clear();
  int (*reader)(const std::string&, MonoBitmap*) = nullptr;
  std::string extension = UpperExtension(path);
  if (extension == "BMP") reader = ReadBmp;
  if (extension == "GIF") reader = ReadGif;
  if (extension == "JPG") reader = ReadJpeg;
  if (extension == "PNG") reader = ReadPng;
  std::string data;
  if (!reader || !ReadWholeFile(path, &data)) return rc::kPictureUnreadable;
  return reader(data, out);
}
