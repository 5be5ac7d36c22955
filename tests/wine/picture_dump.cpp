// Prints, for each picture file given, its name, its size and a digest of its black pixels, or
// the load's result code. Built for Windows and natively: the two outputs must be identical.
//   pw_picture_dump <file>...
#include <cstdint>
#include <cstdio>
#include <string>

#include "codec/picture.h"

namespace {

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// FNV-1a over one octet a pixel, row by row from the top.
uint64_t Digest(const MonoBitmap& bitmap) {
  uint64_t hash = 14695981039346656037ull;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      hash ^= bitmap.IsBlack(x, y) ? 1u : 0u;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    MonoBitmap bitmap;
    int result = LoadPicture(argv[i], &bitmap);
    if (result == 1) {
      std::printf("%s %dx%d %016llx\n", BaseName(argv[i]).c_str(), bitmap.Width(), bitmap.Height(),
                  static_cast<unsigned long long>(Digest(bitmap)));
    } else {
      std::printf("%s result %d\n", BaseName(argv[i]).c_str(), result);
    }
  }
  return 0;
}
