// The driver end to end: the native serial port on a real pseudo-terminal, served by the
// pagewren-phonesim program, on the real clock.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "driver/mobile.h"
#include "link/result_codes.h"

namespace {

// pagewren-phonesim serving a generic phone at `link` for the life of the object.
class PhonesimProcess {
 public:
  explicit PhonesimProcess(const std::string& link) : link_(link) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(PHONESIM_PROGRAM), const_cast<char*>("--link"),
                    link_.data(), nullptr};
    if (posix_spawn(&pid_, PHONESIM_PROGRAM, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~PhonesimProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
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
  std::string link_;
  pid_t pid_ = -1;
};

TEST(PhonesimOverPty, AWholeSession) {
  char dir[] = "/tmp/pagewren-driver-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string link = std::string(dir) + "/phone";
  {
    PhonesimProcess phonesim(link);
    ASSERT_TRUE(phonesim.WaitReady());
    setenv("PAGEWREN_COM12", link.c_str(), 1);

    CMobile mobile;
    mobile.ConnectionMode = 1;
    mobile.ComNumber = 12;
    mobile.ComBaudrate = 115200;
    ASSERT_EQ(mobile.Connect(), 1) << mobile.last_error;
    EXPECT_EQ(mobile.charset, "UCS2");

    EXPECT_EQ(mobile.GetManufacturer(), "GENERIC");
    EXPECT_EQ(mobile.GetModel(), "GSM Phone");
    EXPECT_EQ(mobile.GetIMEI(), "490154203237518");
    EXPECT_EQ(mobile.GetBatteryLevel(), 80);
    EXPECT_EQ(mobile.GetSignalLevel(), 20);
    EXPECT_EQ(mobile.GetNetInfo(), "26201");
    EXPECT_EQ(mobile.SetTime("24/05/17,13:20:05+08"), 1);
    EXPECT_EQ(mobile.GetTime().substr(0, 17), "24/05/17,13:20:05");
    EXPECT_EQ(mobile.GetSMSCNumber(), "+491710760000");

    EXPECT_EQ(mobile.PBSave(7, "+49 170 1234567", "Zo\xC3\xAB"), 1);
    ASSERT_EQ(mobile.PBRead(7), 1);
    EXPECT_EQ(mobile.pb_last_read_phone, "+491701234567");
    EXPECT_EQ(mobile.pb_last_read_name, "Zo\xC3\xAB");
    EXPECT_EQ(mobile.PBDelete(7), 1);

    EXPECT_EQ(mobile.CallDial("+4917099", 10), 1) << mobile.last_error;  // answered after 3 s
    EXPECT_EQ(mobile.CallHangup(), 1);
    EXPECT_EQ(mobile.CheckConnection(), 3);
    EXPECT_EQ(mobile.Disconnect(), 1);
    unsetenv("PAGEWREN_COM12");
  }
  rmdir(dir);
}

}  // namespace
