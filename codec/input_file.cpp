#include "codec/input_file.h"

#include "base/result_codes.h"
#include "platform/file.h"

int ReadInputFile(const std::string& path, std::size_t max_octets, std::string* bytes) {
  switch (platform::ReadWholeFile(path, max_octets, bytes)) {
    case platform::ReadResult::kOk: return rc::kOk;
    case platform::ReadResult::kTooLarge: return rc::kCannotBuild;
    case platform::ReadResult::kUnreadable: break;
  }
  return rc::kPictureUnreadable;
}
