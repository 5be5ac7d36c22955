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
#include <utility>
#include <vector>

#include "driver/mobile.h"

namespace testing_support {

// A phone of `profile` serving COM port `com_number` (through PAGEWREN_COM<n>) for the life of
// the object, its link and its control FIFO in a private folder.
class PhonesimProcess {
 public:
  explicit PhonesimProcess(int com_number, std::string profile = "generic",
                           std::vector<std::string> options = {})
      : com_number_(com_number),
        variable_("PAGEWREN_COM" + std::to_string(com_number)),
        profile_(std::move(profile)) {
    if (!mkdtemp(folder_.data())) return;
    link_ = folder_ + "/phone";
    control_ = folder_ + "/control";
    setenv(variable_.c_str(), link_.c_str(), 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    options_ = {PHONESIM_PROGRAM, "--link", link_, "--profile", profile_, "--control", control_};
    options_.insert(options_.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& option : options_) argv.push_back(option.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, PHONESIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~PhonesimProcess() {
    unsetenv(variable_.c_str());
    if (pid_ > 0) {
      kill(pid_, SIGTERM);  // the phone removes its link as it stops
      waitpid(pid_, nullptr, 0);
    }
    unlink(control_.c_str());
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

  // Sends one control command ("sms-stored +49170 Hi", "ring +49170", ...) to the phone.
  bool Control(const std::string& command) {
    const int fd = open(control_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string line = command + "\n";
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(fd);
    return written;
  }

  // The symbolic link the phone is served on; "unplug MS new" brings it back as link()-2.
  const std::string& link() const { return link_; }

  // Points `mobile` at this phone: a serial link on its COM port at 115200 bit/s.
  void Aim(CMobile& mobile) const {
    mobile.ConnectionMode = 1;
    mobile.ComNumber = com_number_;
    mobile.ComBaudrate = 115200;
  }

 private:
  int com_number_;
  std::string variable_;
  std::string profile_;
  std::string control_;
  std::vector<std::string> options_;  // the program's arguments
  std::string folder_ = "/tmp/pagewren-driver-XXXXXX";
  std::string link_;
  pid_t pid_ = -1;
};

}  // namespace testing_support
