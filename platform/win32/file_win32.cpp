#include <windows.h>

#include <string>

#include "platform/file.h"

namespace platform {
namespace {
HANDLE H(void* h) { return static_cast<HANDLE>(h); }
}  // namespace

File::~File() { Close(); }

bool File::OpenReadWrite(const std::string& path) {
  Close();
  handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return IsOpen();
}

bool File::IsOpen() const { return H(handle_) != INVALID_HANDLE_VALUE; }

int64_t File::Size() {
  LARGE_INTEGER size{};
  if (!IsOpen() || !GetFileSizeEx(H(handle_), &size)) return -1;
  return size.QuadPart;
}

std::string File::ReadAt(int64_t offset, std::size_t n) {
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  std::string data(n, '\0');
  DWORD got = 0;
  if (!SetFilePointerEx(H(handle_), at, nullptr, FILE_BEGIN) ||
      !ReadFile(H(handle_), &data[0], static_cast<DWORD>(n), &got, nullptr))
    got = 0;
  data.resize(got);
  return data;
}

bool File::WriteAt(int64_t offset, const std::string& data) {
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  DWORD done = 0;
  return SetFilePointerEx(H(handle_), at, nullptr, FILE_BEGIN) &&
         WriteFile(H(handle_), data.data(), static_cast<DWORD>(data.size()), &done, nullptr) &&
         done == data.size();
}

bool File::Append(const std::string& data) { return WriteAt(Size(), data); }

bool File::Truncate(int64_t length) {
  LARGE_INTEGER at{};
  at.QuadPart = length;
  return SetFilePointerEx(H(handle_), at, nullptr, FILE_BEGIN) && SetEndOfFile(H(handle_));
}

void File::Close() {
  if (IsOpen()) CloseHandle(H(handle_));
  handle_ = INVALID_HANDLE_VALUE;
}

bool MakeParentFolders(const std::string&) { return true; }

std::string DefaultLogPath() { return "C:\\PAGEWREN.LOG"; }

}  // namespace platform
