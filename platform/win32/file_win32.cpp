#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/file.h"
#include "platform/win32/unique_handle.h"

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

namespace {

// "D:P(A;OICI;FA;;;<user>)": full access for the current user alone, not inherited from above,
// and passed on to every file and folder created inside.
std::string UserOnlyDescriptor() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  std::unique_ptr<void, decltype(&CloseHandle)> token_owner(token, CloseHandle);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::string buffer(size, '\0');
  if (!GetTokenInformation(token, TokenUser, &buffer[0], size, &size)) return {};
  char* sid = nullptr;
  if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(&buffer[0])->User.Sid, &sid)) return {};
  std::string sddl = std::string("D:P(A;OICI;FA;;;") + sid + ")";
  LocalFree(sid);
  return sddl;
}

bool MakeUserOnlyFolder(const std::string& folder) {
  const std::string sddl = UserOnlyDescriptor();
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (sddl.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorA(
                          sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return false;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const bool made = CreateDirectoryA(folder.c_str(), &attributes) != 0;
  LocalFree(descriptor);
  return made;
}

std::string Environment(const char* name) {
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  value.resize(GetEnvironmentVariableA(name, &value[0], size));
  return value;
}

}  // namespace

ReadResult ReadWholeFile(const std::string& path, std::size_t max_octets, std::string* data) {
  data->clear();
  // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS, so it reads as unreadable.
  UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return ReadResult::kUnreadable;
  // Read to the end rather than trust the size: a file may grow, and a device has none.
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    const std::size_t at = data->size();
    const std::size_t want = std::min(kChunk, max_octets + 1 - at);
    data->resize(at + want);
    DWORD got = 0;
    if (!ReadFile(file.get(), &(*data)[at], static_cast<DWORD>(want), &got, nullptr)) {
      data->clear();
      return ReadResult::kUnreadable;
    }
    data->resize(at + got);
    if (got == 0) return ReadResult::kOk;
    if (data->size() > max_octets) {
      data->clear();
      return ReadResult::kTooLarge;
    }
  }
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
  UniqueHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return false;
  std::size_t done = 0;
  while (done < data.size()) {
    // In pieces a DWORD can count.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file.get(), data.data() + done, piece, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return true;
}

bool MakeParentFolders(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos || slash == 0 || path[slash - 1] == ':') return true;
  const std::string folder = path.substr(0, slash);
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return MakeParentFolders(folder) && MakeUserOnlyFolder(folder);
}

bool RenameOver(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string DefaultLogPath() {
  // The user's own local folder; the temporary folder (also the user's) where that is unset.
  std::string base = Environment("LOCALAPPDATA");
  if (base.empty()) {
    const DWORD size = GetTempPathA(0, nullptr);
    base.assign(size, '\0');
    base.resize(size > 0 ? GetTempPathA(size, &base[0]) : 0);
    if (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  }
  if (base.empty()) base = ".";
  return base + "\\Pagewren\\pagewren.log";
}

std::string PrivateTemporaryFile() {
  std::string folder(MAX_PATH + 1, '\0');
  const DWORD length = GetTempPathA(static_cast<DWORD>(folder.size()), &folder[0]);
  if (length == 0 || length > MAX_PATH) return {};
  std::string path(MAX_PATH + 1, '\0');  // the size GetTempFileNameA writes into
  if (GetTempFileNameA(folder.c_str(), "pwn", 0, &path[0]) == 0) return {};
  return path.c_str();
}

void RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }

}  // namespace platform
