// pagewren-phonesim as a child process: a generic phone on a real pseudo-terminal, for the tests
// that take the driver end to end on the real clock.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testing_support {

// A generic phone serving COM port `com_number` (through PAGEWREN_COM<n>) for the life of the
// object, its link in a private folder.
class PhonesimProcess {
 public:
  explicit PhonesimProcess(int com_number)
      : variable_("PAGEWREN_COM" + std::to_string(com_number)) {
    if (!mkdtemp(folder_.data())) return;
    link_ = folder_ + "/phone";
    setenv(variable_.c_str(), link_.c_str(), 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(PHONESIM_PROGRAM), const_cast<char*>("--link"),
                    link_.data(), nullptr};
    if (posix_spawn(&pid_, PHONESIM_PROGRAM, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~PhonesimProcess() {
    unsetenv(variable_.c_str());
    if (pid_ > 0) {
      kill(pid_, SIGTERM);  // the phone removes its link as it stops
      waitpid(pid_, nullptr, 0);
    }
    rmdir(folder_.c_str());
  }
  PhonesimProcess(const PhonesimProcess&) = delete;
  PhonesimProcess& operator=(const PhonesimProcess&) = delete;

  // The link appears once the phone is ready.
  bool WaitReady() {
    struct stat st {};
    for (int i = 0; i < 500 && pid_ > 0; ++i) {
      if (lstat(link_.c_str(), &st) == 0) return true;
      usleep(10000);
    }
    return false;
  }

 private:
  std::string variable_;
  std::string folder_ = "/tmp/pagewren-driver-XXXXXX";
  std::string link_;
  pid_t pid_ = -1;
};

}  // namespace testing_support
