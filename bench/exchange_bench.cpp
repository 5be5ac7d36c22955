// How long the AT channel takes, against pagewren-phonesim on a real pseudo-terminal:
//   - one "AT" exchange with a phone that answers at once;
//   - Connect plus the full identity (manufacturer, model, IMEI, revision, signal, battery,
//     network), with a phone that answers at once and with the phone's own answer delays;
//   - the CPU a connected, idle driver takes while the host polls it every 200 ms.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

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
  CConnection link;
  link.connection_mode = 1;
  link.port_number = kPort;
  link.baud_rate = 115200;
  if (link.Connect() != 1) return state.SkipWithError("cannot open the port");
  for (auto _ : state)
    if (!AnswerOk(link.SendCommand("AT\r", "", 2000))) state.SkipWithError("no OK");
  link.Disconnect();
}
BENCHMARK(BM_AtExchange)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: the phone's answer delay in ms.
void BM_ConnectAndIdentity(benchmark::State& state) {
  const int delay = static_cast<int>(state.range(0));
  PhonesimProcess phonesim(kPort, "generic", {"--answer-delay", std::to_string(delay)});
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  for (auto _ : state) {
    CMobile mobile;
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
BENCHMARK(BM_ConnectAndIdentity)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(5);

void BM_IdleCpu(benchmark::State& state) {
  PhonesimProcess phonesim(kPort);
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  CMobile mobile;
  Connect(mobile);
  if (mobile.Connect() != 1) return state.SkipWithError("Connect failed");
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpu_start = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int tick = 0; tick < 25; ++tick) {  // 5 s of the host's 200 ms poll timer
      mobile.CheckUnsolicited();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    cpu += CpuSeconds() - cpu_start;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["cpu_percent"] = 100 * cpu / wall;
  mobile.Disconnect();
}
BENCHMARK(BM_IdleCpu)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
