// Our Windows bitmap reader on arbitrary bytes: it must refuse or read, never crash, overrun or
// hang; a picture it reads is never larger than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/picture_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MonoBitmap bitmap;
  int result = ReadBmp(std::string(reinterpret_cast<const char*>(data), size), &bitmap);
  if (result == 1) {
    if (bitmap.IsEmpty() || int64_t{bitmap.Width()} * bitmap.Height() > MonoBitmap::kMaxPixels) {
      std::abort();
    }
  } else if (result != -47 || !bitmap.IsEmpty()) {
    std::abort();
  }
  return 0;
}
