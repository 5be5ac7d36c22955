// The programs under test as child processes: the simulated phone on a pseudo-terminal, and
// pagewren run against it with its output captured. Everything lives in a private folder that
// goes when the test ends.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace cli_test {

// A folder of its own, removed with what it holds.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

// pagewren-phonesim with `options`, its link, control FIFO and transcript in a private folder.
class Phone {
 public:
  explicit Phone(const std::vector<std::string>& options = {});
  ~Phone();
  Phone(const Phone&) = delete;
  Phone& operator=(const Phone&) = delete;

  // The link appears once the phone is ready.
  bool WaitReady();
  const std::string& link() const { return link_; }
  // One control command; it is applied before the phone's next answer.
  void Control(const std::string& line);
  // What the host sent the phone, as the transcript shows it.
  std::string HostBytes() const;

 private:
  TempFolder folder_;
  std::string link_, control_, transcript_;
  pid_t pid_ = -1;
};

struct Outcome {
  int status = -1;  // exit status; -1 when it did not exit by itself
  std::string out, err;
};

// pagewren running in the background with `arguments`, standard input from `input`, and
// `environment` ("NAME=value") added to a copy of this process's environment without the
// PAGEWREN_ variables.
class Pagewren {
 public:
  Pagewren(const std::vector<std::string>& arguments, const std::string& input = "",
           const std::vector<std::string>& environment = {});
  ~Pagewren();
  Pagewren(const Pagewren&) = delete;
  Pagewren& operator=(const Pagewren&) = delete;

  // Waits until standard output holds `text` `count` times; false after 20 s.
  bool WaitForOutput(const std::string& text, int count = 1);
  // Waits until standard error holds `text`; false after 20 s.
  bool WaitForLog(const std::string& text);
  // Standard output so far.
  std::string Output() const { return Read("out"); }
  void Interrupt();
  // Waits for the exit (killing the program after 60 s) and gives what it printed.
  Outcome Finish();

 private:
  std::string Read(const std::string& name) const;
  bool WaitFor(const std::string& name, const std::string& text, int count);

  TempFolder folder_;
  pid_t pid_ = -1;
};

// Runs pagewren to its end.
Outcome RunPagewren(const std::vector<std::string>& arguments, const std::string& input = "",
                    const std::vector<std::string>& environment = {});

// `arguments` with the phone's port and no spacing between submissions in front.
std::vector<std::string> With(const Phone& phone, std::vector<std::string> arguments);

// How often `text` occurs in `in`.
int Count(const std::string& in, const std::string& text);

}  // namespace cli_test
