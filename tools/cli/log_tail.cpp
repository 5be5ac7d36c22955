#include "tools/cli/log_tail.h"

#include <cstdio>

#include "link/log_file.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/pump.h"
#include "tools/cli/console.h"

namespace cli {
namespace {

// The driver's waits run the pump hooks often; the file is read at most this often.
constexpr uint32_t kFlushEveryMs = 100;

}  // namespace

LogTail::LogTail() = default;

LogTail::~LogTail() {
  if (path_.empty()) return;
  platform::SetPumpHooks(nullptr, nullptr);
  Flush();
  DiagnosticLog().SetEnabled(0);
  DiagnosticLog().SetDirectionMarks(false);
  platform::RemoveFile(path_);
}

bool LogTail::Start() {
  path_ = platform::PrivateTemporaryFile();
  if (path_.empty()) return false;
  CLogFile& log = DiagnosticLog();
  log.SetFileName(path_);
  log.SetScramble(kLogScramble);
  log.SetDirectionMarks(true);
  log.SetEnabled(1);
  auto during_waits = [this] {
    if (platform::RealClock().TickCount() - last_flush_ >= kFlushEveryMs) Flush();
  };
  platform::SetPumpHooks(during_waits, during_waits);
  return true;
}

void LogTail::Flush() {
  last_flush_ = platform::RealClock().TickCount();
  platform::File file;
  if (!file.OpenReadWrite(path_)) return;
  const int64_t size = file.Size();
  if (size <= 0) return;
  const std::string text =
      MaskSecrets(XorBytes(file.ReadAt(0, static_cast<std::size_t>(size)), kLogScramble));
  file.Truncate(0);  // the log appends to the file afresh for each entry
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::string MaskSecrets(const std::string& text) {
  static const char* const kSecretCommands[] = {"+CPIN=", "+CPWD=", "+CLCK="};
  std::string masked = text;
  for (const char* command : kSecretCommands) {
    const std::string marker = command;
    for (std::size_t at = masked.find(marker); at != std::string::npos;
         at = masked.find(marker, at + 1)) {
      for (std::size_t i = at + marker.size();
           i < masked.size() && masked[i] != '\r' && masked[i] != '\n'; ++i)
        if (masked[i] != '"' && masked[i] != ',') masked[i] = '*';
    }
  }
  return masked;
}

}  // namespace cli
