#include "tests/cli/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace cli_test {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(&t[0]);
  pointers.push_back(nullptr);
  return pointers;
}

pid_t Spawn(const std::string& program, std::vector<std::string> arguments,
            std::vector<std::string> environment, const std::string& in, const std::string& out,
            const std::string& err) {
  arguments.insert(arguments.begin(), program);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = "/tmp/pagewren-cli-test-XXXXXX";
  if (mkdtemp(&pattern[0])) path_ = pattern;
}

TempFolder::~TempFolder() {
  for (const std::string& name : Entries()) unlink((path_ + "/" + name).c_str());
  rmdir(path_.c_str());
}

std::vector<std::string> TempFolder::Entries() const {
  std::vector<std::string> names;
  DIR* dir = opendir(path_.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.push_back(e->d_name);
  closedir(dir);
  return names;
}

Phone::Phone(const std::vector<std::string>& options)
    : link_(folder_.path() + "/phone"),
      control_(folder_.path() + "/control"),
      transcript_(folder_.path() + "/transcript") {
  std::vector<std::string> arguments = {"--link", link_,          "--control",
                                        control_, "--transcript", transcript_};
  arguments.insert(arguments.end(), options.begin(), options.end());
  pid_ = Spawn(PHONESIM_PROGRAM, arguments, {}, "/dev/null", "/dev/null", "/dev/null");
}

Phone::~Phone() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);  // the phone removes its link and FIFO as it stops
    waitpid(pid_, nullptr, 0);
  }
}

bool Phone::WaitReady() {
  struct stat st {};
  for (int i = 0; i < 500 && pid_ > 0; ++i) {
    if (lstat(link_.c_str(), &st) == 0) return true;
    usleep(10000);
  }
  return false;
}

void Phone::Control(const std::string& line) {
  std::ofstream fifo(control_);
  fifo << line << "\n";
}

std::string Phone::HostBytes() const {
  std::string host;
  std::ifstream in(transcript_);
  for (std::string line; std::getline(in, line);)
    if (line.find(" host ") != std::string::npos) host += line + "\n";
  return host;
}

Pagewren::Pagewren(const std::vector<std::string>& arguments, const std::string& input,
                   const std::vector<std::string>& environment) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PAGEWREN_", 9) != 0) env.push_back(*e);
  env.insert(env.end(), environment.begin(), environment.end());
  const std::string in = folder_.path() + "/in";
  std::ofstream(in, std::ios::binary) << input;
  pid_ =
      Spawn(PAGEWREN_PROGRAM, arguments, env, in, folder_.path() + "/out", folder_.path() + "/err");
}

Pagewren::~Pagewren() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string Pagewren::Read(const std::string& name) const {
  return ReadFile(folder_.path() + "/" + name);
}

bool Pagewren::WaitFor(const std::string& name, const std::string& text, int count) {
  for (int i = 0; i < 2000; ++i) {
    if (Count(Read(name), text) >= count) return true;
    usleep(10000);
  }
  return false;
}

bool Pagewren::WaitForOutput(const std::string& text, int count) {
  return WaitFor("out", text, count);
}

bool Pagewren::WaitForLog(const std::string& text) { return WaitFor("err", text, 1); }

void Pagewren::Interrupt() {
  if (pid_ > 0) kill(pid_, SIGINT);
}

Outcome Pagewren::Finish() {
  Outcome outcome;
  int status = 0;
  for (int i = 0; i < 6000 && pid_ > 0; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
      break;
    }
    usleep(10000);
  }
  outcome.out = Read("out");
  outcome.err = Read("err");
  return outcome;
}

Outcome RunPagewren(const std::vector<std::string>& arguments, const std::string& input,
                    const std::vector<std::string>& environment) {
  return Pagewren(arguments, input, environment).Finish();
}

std::vector<std::string> With(const Phone& phone, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--port", phone.link(), "--send-delay", "0"});
  return arguments;
}

int Count(const std::string& in, const std::string& text) {
  int n = 0;
  for (std::size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1)) ++n;
  return n;
}

}  // namespace cli_test
