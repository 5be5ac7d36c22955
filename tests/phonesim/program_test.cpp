// pagewren-phonesim itself: a real pseudo-terminal, the link, the control FIFO, the transcript
// file and a clean stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/com_port.h"
#include "link/command_channel.h"
#include "platform/clock.h"
#include "platform/serial_device.h"

namespace {

// lstat looks at the name itself, so a symbolic link whose target has gone still counts as
// present. stat would follow it and report a link left behind by the program as absent.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The program as a child whose standard output the test reads.
class Program {
 public:
  explicit Program(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      // The pointers lead into args, the child's own copy, which lives until execv replaces the
      // process. execv needs the closing null pointer to find the end of the list.
      std::vector<char*> argv{const_cast<char*>(PHONESIM_PROGRAM)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(PHONESIM_PROGRAM, argv.data());
      // Reached only when execv fails. 127 differs from the 0, 1 and 2 the tests expect, and _exit
      // skips the exit handlers and buffered output that the child inherited from the test
      // process.
      _exit(127);
    }
    // The parent must give up its write end: while it held one, read in FirstLine would not see
    // end of file after the child exits.
    close(out[1]);
    out_ = out[0];
  }
  // A failed ASSERT leaves a test before Stop runs, so the child is killed and reaped here. After
  // Stop the pid is already reaped and may belong to another process, which is why exited_ bars
  // the kill.
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Standard output up to its first line end, waiting at most `ms`.
  std::string FirstLine(int ms) {
    std::string text;
    // The line may come in pieces, so reads are joined until a line end shows up. A timeout, end
    // of file or an error ends the loop early, and then whatever has arrived is returned.
    while (text.find('\n') == std::string::npos) {
      pollfd p{out_, POLLIN, 0};
      char c[256];
      if (poll(&p, 1, ms) <= 0) break;
      const ssize_t n = read(out_, c, sizeof c);
      if (n <= 0) break;
      text.append(c, static_cast<std::size_t>(n));
    }
    return text.substr(0, text.find('\n'));
  }

  // Exit status after `signal` (0 sends none), or -1 when it did not end normally.
  int Stop(int signal) {
    if (signal) kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    // A child that dies of the signal has no exit status and gives -1, so expecting 0 after
    // SIGTERM proves that the program handled the signal and left by itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
};

class PhonesimProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/phonesim-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so the names the tests may create go first. Those a
    // test did not create just make unlink fail, which is ignored.
    for (const char* name : {"/phone", "/control", "/transcript", "/target", "/fifo"})
      unlink((dir_ + name).c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_;
};

TEST_F(PhonesimProgram, ServesTheLinkAnswersAtAndStopsCleanly) {
  const std::string link = dir_ + "/phone", control = dir_ + "/control",
                    transcript = dir_ + "/transcript";
  Program program({"--link", link, "--control", control, "--transcript", transcript});
  // The first output line is the link path. Waiting for it also holds the test back until the
  // program has got that far, before the port tries to open the path.
  ASSERT_EQ(program.FirstLine(5000), link);

  // Points port number 9 at the pseudo-terminal, so it has to be set before Open.
  setenv("PAGEWREN_COM9", link.c_str(), 1);
  CComPort port(platform::RealClock(), platform::CreateSystemSerialDevice());
  port.port_number = 9;
  port.baud_rate = 115200;
  ASSERT_EQ(port.Open(), 1);
  CommandChannel channel(platform::RealClock());
  channel.Attach(&port);
  EXPECT_EQ(channel.SendCommand("AT\r", "", 3000), "OK\r\n");

  { std::ofstream(control) << "ring +4930123\n"; }
  // The unsigned difference to this start stays right even if the tick count wraps during the
  // wait.
  const uint32_t start = platform::RealClock().TickCount();
  while (channel.UnsolicitedText().find("RING\r\n") == std::string::npos &&
         platform::RealClock().TickCount() - start < 3000) {
    // Waits up to 20 ms for input so that the loop does not spin, then ReadInput collects what
    // came for UnsolicitedText to show.
    port.WaitReadable(20);
    channel.ReadInput();
  }
  EXPECT_NE(channel.UnsolicitedText().find("RING\r\n"), std::string::npos);
  EXPECT_EQ(port.Close(), 1);
  unsetenv("PAGEWREN_COM9");

  EXPECT_EQ(program.Stop(SIGTERM), 0);
  EXPECT_FALSE(Exists(link));
  EXPECT_FALSE(Exists(control));
  std::stringstream recorded;
  recorded << std::ifstream(transcript).rdbuf();
  // The transcript writes control characters as escapes: the doubled backslash here matches a
  // literal backslash followed by r, not a carriage return. It is read after Stop, when the
  // program has finished writing.
  EXPECT_NE(recorded.str().find(" host  \"AT\\r\""), std::string::npos) << recorded.str();
  EXPECT_NE(recorded.str().find(" phone \"\\r\\nRING\\r\\n\""), std::string::npos);
}

TEST_F(PhonesimProgram, NeverReplacesAnOrdinaryFile) {
  const std::string path = dir_ + "/phone";
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the program starts.
  std::ofstream(path) << "keep me";
  Program program({"--link", path});
  // No signal is sent: the program has to end by itself, with 1 for a path it refuses.
  EXPECT_EQ(program.Stop(0), 1);
  std::stringstream kept;
  kept << std::ifstream(path).rdbuf();
  EXPECT_EQ(kept.str(), "keep me");
}

// The control FIFO and the transcript are never reached through a symbolic link, nor taken over
// from another user; what was there stays as it was.
TEST_F(PhonesimProgram, RefusesLinksAndFilesOfAnotherUser) {
  const std::string target = dir_ + "/target", fifo = dir_ + "/fifo";
  const std::string control = dir_ + "/control", transcript = dir_ + "/transcript";
  const bool can_give_away = geteuid() == 0;  // only root can make a file of another user
  enum Setup { kLinkToFile, kLinkToFifo, kForeignFile, kForeignFifo };
  struct Case {
    const char* option;
    Setup setup;
  } cases[] = {{"--transcript", kLinkToFile},
               {"--control", kLinkToFifo},
               {"--transcript", kForeignFile},
               {"--control", kForeignFifo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.setup));
    // Skipped before anything is created, so there is nothing to clean up for this round.
    if ((c.setup == kForeignFile || c.setup == kForeignFifo) && !can_give_away) continue;
    // Comparing with a std::string compares the text; == on two char pointers would compare
    // addresses.
    const std::string path = c.option == std::string("--control") ? control : transcript;
    std::ofstream(target) << "keep me";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    switch (c.setup) {
      case kLinkToFile: ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0); break;
      case kLinkToFifo: ASSERT_EQ(symlink(fifo.c_str(), path.c_str()), 0); break;
      // The file is moved, not linked, so path itself belongs to the other user and target no
      // longer exists.
      case kForeignFile:
        ASSERT_EQ(rename(target.c_str(), path.c_str()), 0);
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        break;
      case kForeignFifo:
        ASSERT_EQ(rename(fifo.c_str(), path.c_str()), 0);
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        break;
    }
    Program program({"--link", dir_ + "/phone", c.option, path});
    EXPECT_EQ(program.Stop(0), 1);
    EXPECT_FALSE(Exists(dir_ + "/phone"));
    std::stringstream kept;
    // The text sits in path once the file was moved there, otherwise in target. The FIFO is not
    // opened in either case, as opening it for reading would block without a writer.
    kept << std::ifstream(c.setup == kForeignFile ? path : target).rdbuf();
    if (c.setup != kForeignFifo) {
      EXPECT_EQ(kept.str(), "keep me");
    }
    // unlink removes a symbolic link and not what it leads to, so all three names are cleared. The
    // next round needs that, since mkfifo and symlink fail on a name that exists.
    for (const std::string& p : {path, target, fifo}) unlink(p.c_str());
  }
}

// Bad usage exits with 2, apart from the 1 of a refused path, and asking for help is a success.
TEST_F(PhonesimProgram, RefusesBadOptions) {
  EXPECT_EQ(Program({"--profile", "generic"}).Stop(0), 2);  // no --link
  EXPECT_EQ(Program({"--link", dir_ + "/phone", "--profile", "nokia"}).Stop(0), 2);
  EXPECT_EQ(Program({"--help"}).Stop(0), 0);
}

}  // namespace
