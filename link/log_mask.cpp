#include "link/log_mask.h"

#include <cctype>

namespace {
// Long enough to hold the longest command name below.
constexpr std::size_t kTailRoom = 6;
}  // namespace

bool CLogMask::IsSecret() const {
  switch (command_) {
    case Command::kCpin: return true;                              // PIN; PUK and new PIN
    case Command::kClck: return argument_ == 2;                    // facility, mode, password
    case Command::kCpwd: return argument_ == 1 || argument_ == 2;  // facility, old, new
    case Command::kNone: break;
  }
  return false;
}

void CLogMask::Recognise(char c) {
  tail_ += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (tail_.size() > kTailRoom) tail_.erase(0, tail_.size() - kTailRoom);
  if (tail_ == "+cpin=")
    command_ = Command::kCpin;
  else if (tail_ == "+clck=")
    command_ = Command::kClck;
  else if (tail_ == "+cpwd=")
    command_ = Command::kCpwd;
  else
    return;
  tail_.clear();
  argument_ = 0;
  quoted_ = false;
}

std::string CLogMask::Apply(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '\r' || c == '\n') {  // a line ends every command
      command_ = Command::kNone;
      tail_.clear();
    } else if (command_ == Command::kNone) {
      Recognise(c);
    } else if (quoted_) {
      if (c == '"')
        quoted_ = false;
      else if (IsSecret())
        c = '*';
    } else if (c == '"') {
      quoted_ = true;
    } else if (c == ',') {
      ++argument_;
    } else if (c == ';') {  // the next command of a concatenated line
      command_ = Command::kNone;
    } else if (IsSecret()) {
      c = '*';
    }
  }
  return out;
}
