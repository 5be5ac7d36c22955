// Programs under test as child processes, with their output in files: started, signalled,
// killed outright, waited for.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace gateway_test {

class ChildProcess {
 public:
  // Runs `program` with `arguments`; standard output and error go to `log`.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& log, const std::vector<std::string>& environment = {});
  ~ChildProcess();  // kills it when it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running() const { return pid_ > 0; }
  void Signal(int signal);
  // Waits up to `timeout_ms` for the exit: its status, or -1 while it still runs.
  int Wait(int timeout_ms);

 private:
  pid_t pid_ = -1;
};

// Waits up to `timeout_ms` for `path` to exist.
bool WaitForPath(const std::string& path, int timeout_ms);

}  // namespace gateway_test
