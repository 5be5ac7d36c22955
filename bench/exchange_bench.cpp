// How long the AT channel takes, against pagewren-phonesim on a real pseudo-terminal:
//   - one "AT" exchange with a phone that answers at once;
//   - Connect plus the full identity (manufacturer, model, IMEI, revision, signal, battery,
//     network), with a phone that answers at once and with the phone's own answer delays;
//   - the CPU a connected, idle driver takes while the host polls it as the control does: when
//     the link's watch wakes it, and every 2 s as a safety net.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "driver/mobile.h"
#include "link/answer_lines.h"
#include "tests/driver/phonesim_process.h"

namespace {

using testing_support::PhonesimProcess;
constexpr int kPort = 31;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Connect(CMobile& mobile) {
  mobile.ConnectionMode = 1;
  mobile.ComNumber = kPort;
  mobile.ComBaudrate = 115200;
}

void BM_AtExchange(benchmark::State& state) {
  PhonesimProcess phonesim(kPort, "generic", {"--answer-delay", "0"});
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  CConnection link(platform::SystemServices());
  link.connection_mode = 1;
  link.port_number = kPort;
  link.baud_rate = 115200;
  if (link.Connect() != 1) return state.SkipWithError("cannot open the port");
  for (auto _ : state)
    if (!AnswerOk(link.SendCommand("AT\r", "", 2000))) state.SkipWithError("no OK");
  link.Disconnect();
}
BENCHMARK(BM_AtExchange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor the peer sets: the same exchange with bare system calls (write, then poll and read
// until the final "OK" line), no channel at all.
void BM_AtExchangeBareSyscalls(benchmark::State& state) {
  PhonesimProcess phonesim(kPort, "generic", {"--answer-delay", "0"});
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  const int fd = open(getenv(("PAGEWREN_COM" + std::to_string(kPort)).c_str()),
                      O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return state.SkipWithError("cannot open the port");
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd, TCSANOW, &tio);
  char buffer[256];
  for (auto _ : state) {
    if (write(fd, "AT\r", 3) != 3) return state.SkipWithError("write failed");
    std::string answer;
    while (answer.find("\r\nOK\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) return state.SkipWithError("no OK");
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
}
BENCHMARK(BM_AtExchangeBareSyscalls)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: the phone's answer delay in ms.
void BM_ConnectAndIdentity(benchmark::State& state) {
  const int delay = static_cast<int>(state.range(0));
  PhonesimProcess phonesim(kPort, "generic", {"--answer-delay", std::to_string(delay)});
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  for (auto _ : state) {
    CMobile mobile(platform::SystemServices());
    Connect(mobile);
    if (mobile.Connect() != 1) return state.SkipWithError("Connect failed");
    mobile.GetManufacturer();
    mobile.GetModel();
    mobile.GetIMEI();
    mobile.GetVersion();
    mobile.GetSignalLevel();
    mobile.GetBatteryLevel();
    if (mobile.GetNetInfo().empty()) state.SkipWithError("no network");
    state.PauseTiming();
    mobile.Disconnect();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ConnectAndIdentity)
    ->Arg(0)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_IdleCpu(benchmark::State& state) {
  PhonesimProcess phonesim(kPort);
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  CMobile mobile(platform::SystemServices());
  Connect(mobile);
  if (mobile.Connect() != 1) return state.SkipWithError("Connect failed");
  // The host's message queue: the watch's notice posts to it from its own thread.
  std::mutex mutex;
  std::condition_variable posted;
  bool poll_asked = false;
  const std::function<void()> notice = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    poll_asked = true;
    posted.notify_one();
  };
  if (!mobile.connection.NotifyReadable(notice)) return state.SkipWithError("no watch");
  double cpu = 0, wall = 0;
  int polls = 0;
  for (auto _ : state) {
    const double cpu_start = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        posted.wait_for(lock, std::chrono::seconds(2), [&] { return poll_asked; });
        poll_asked = false;
      }
      ++polls;
      if (mobile.CheckUnsolicited().event == 1) mobile.connection.NotifyReadable(notice);
    }
    cpu += CpuSeconds() - cpu_start;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["cpu_percent"] = 100 * cpu / wall;
  state.counters["polls_per_s"] = polls / wall;
  mobile.connection.NotifyReadable(nullptr);
  mobile.Disconnect();
}
BENCHMARK(BM_IdleCpu)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
