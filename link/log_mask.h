// Keeps the SIM's secrets out of the diagnostic log: the arguments of +CPIN, the password of
// +CLCK and both passwords of +CPWD become asterisks, in any letter case, in text going to the
// phone and in the phone's echo of it. A mask follows one stream of text and remembers where it
// is, so a command split over two writes (or an echo over two reads) is masked all the same.
#pragma once
#include <string>

class CLogMask {
 public:
  // `text` as it may be logged: the next piece of this stream with every secret masked.
  std::string Apply(const std::string& text);

 private:
  enum class Command { kNone, kCpin, kClck, kCpwd };
  bool IsSecret() const;
  void Recognise(char c);

  std::string tail_;  // the end of the current line, lower-cased, while no command is open
  Command command_ = Command::kNone;
  int argument_ = 0;     // 0-based index of the argument being read
  bool quoted_ = false;  // inside a quoted argument
};
