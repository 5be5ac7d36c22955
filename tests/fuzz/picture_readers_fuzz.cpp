// The PNG, JPEG and GIF readers on arbitrary bytes: the libraries report errors by longjmp or
// codes, and our glue must turn every one into -47 without a crash or a leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/picture_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  for (auto reader : {ReadPng, ReadJpeg, ReadGif}) {
    MonoBitmap bitmap;
    int result = reader(file, &bitmap);
    if ((result != 1 && result != -47) || (result == 1) == bitmap.IsEmpty()) std::abort();
  }
  return 0;
}
