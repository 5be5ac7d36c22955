/*
 * Chooses a picture reader by the file name's extension and hands it the whole file in memory;
 * loading from a path only adds the read before the same decoding step.
 */
#include "codec/picture.h"

#include <cctype>

#include "base/result_codes.h"
#include "codec/picture_readers.h"
#include "platform/file.h"

namespace {

std::string UpperExtension(const std::string& path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::string();
  // Only the last dot counts: "logo.v2.png" gives "PNG".
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

int DecodePicture(const InputFile& file, MonoBitmap* out) {
  out->Clear();
  int (*reader)(const std::string&, MonoBitmap*) = nullptr;
  std::string extension = UpperExtension(file.name);
  if (extension == "BMP") reader = ReadBmp;
  if (extension == "GIF") reader = ReadGif;
  if (extension == "JPG" || extension == "JPEG") reader = ReadJpeg;
  if (extension == "PNG") reader = ReadPng;
  if (!reader || !file.bytes) return rc::kPictureUnreadable;
  return reader(*file.bytes, out);
}

int LoadPicture(const std::string& path, MonoBitmap* out) {
  // The bytes start as an empty string so that the read has somewhere to write; resetting them on
  // failure marks the file as unread.
  InputFile file{path, std::string()};
  if (platform::ReadWholeFile(path, kMaxPictureFileSize, &*file.bytes) != platform::ReadResult::kOk)
    file.bytes.reset();
  return DecodePicture(file, out);
}
