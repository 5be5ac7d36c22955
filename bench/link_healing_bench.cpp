// The link that heals, against pagewren-phonesim on a real pseudo-terminal:
//   - from the phone's return (its terminal back after an unplug, or its start-up lines after a
//     reboot) to the link restored, when a host may send its first command again;
//   - a soak of random unplugs, reboots and hangs while messages arrive, on a compressed time
//     scale (the phone away 0.1 s to 0.6 s), bounded to 15 minutes: every message reported
//     once, none lost, and the process's resident memory at the start and at the end.
// Run with --benchmark_filter='Heal' (the soak's fault count is its argument: 200).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "driver/mobile.h"
#include "tests/driver/phonesim_process.h"

namespace {

using testing_support::PhonesimProcess;
using Clock = std::chrono::steady_clock;
constexpr int kPort = 33;

bool Open(CMobile& mobile) {
  mobile.ConnectionMode = 1;
  mobile.ComNumber = kPort;
  mobile.ComBaudrate = 115200;
  return mobile.Connect() == 1;
}

// Passes every 20 ms until one reports `event`, at most `limit_ms`; each new message is counted
// by its text. False when the event did not come.
bool PassUntil(CMobile& mobile, int event, int limit_ms, std::map<std::string, int>* texts) {
  const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (Clock::now() < end) {
    const ScanResult found = mobile.CheckUnsolicited();
    if (found.message && texts) ++(*texts)[found.message->text];
    if (found.event == event) return true;
    usleep(20000);
  }
  return false;
}

// One fault: the time from the phone's return to the link restored, in seconds.
void BM_HealAfter(benchmark::State& state, const char* profile, const char* fault,
                  int back_after_ms) {
  PhonesimProcess phonesim(kPort, profile);
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  CMobile mobile(platform::SystemServices());
  if (!Open(mobile)) return state.SkipWithError("no Connect");
  double total = 0;
  for (auto _ : state) {
    phonesim.Control(fault);
    const auto faulted = Clock::now();
    if (!PassUntil(mobile, 9005, 20000, nullptr)) return state.SkipWithError("loss not seen");
    if (!PassUntil(mobile, 9006, 60000, nullptr)) return state.SkipWithError("not restored");
    const double since_return =
        std::chrono::duration<double>(Clock::now() - faulted).count() - back_after_ms / 1000.0;
    state.SetIterationTime(since_return);
    total += since_return;
  }
  state.counters["s_after_return"] = total / static_cast<double>(state.iterations());
  mobile.Disconnect();
}
BENCHMARK_CAPTURE(BM_HealAfter, Unplug1s, "simcom", "unplug 1000", 1000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HealAfter, Unplug5s, "simcom", "unplug 5000", 5000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HealAfter, Unplug30s, "simcom", "unplug 30000", 30000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The reboot is seen by the start-up lines, which come as the phone is back.
BENCHMARK_CAPTURE(BM_HealAfter, Reboot2s, "simcom", "reboot 2000", 2000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The process's resident memory in KiB (Linux), 0 when it cannot be read.
double ResidentKib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Random faults while messages arrive; the argument is the number of faults.
void BM_HealSoak(benchmark::State& state) {
  PhonesimProcess phonesim(kPort, "simcom");
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  CMobile mobile(platform::SystemServices());
  mobile.AutoDeleteMsg = 1;  // the phone's memory stays flat
  if (!Open(mobile)) return state.SkipWithError("no Connect");
  std::mt19937 random(26);
  std::map<std::string, int> texts;
  int sent = 0, faults = 0, unhealed = 0;
  const auto give_up_at = Clock::now() + std::chrono::minutes(15);
  double rss_start = 0;
  for (auto _ : state) {
    for (faults = 0; faults < state.range(0) && Clock::now() < give_up_at; ++faults) {
      // The memory after the first few faults, once the first link's buffers have grown.
      if (faults == 10) rss_start = ResidentKib();
      phonesim.Control("sms-stored +4917012345 before " + std::to_string(++sent));
      PassUntil(mobile, -2, static_cast<int>(random() % 300), &texts);
      const std::string away = std::to_string(100 + random() % 500);
      switch (random() % 3) {
        case 0: phonesim.Control("unplug " + away); break;
        case 1: phonesim.Control("reboot " + away); break;
        default:
          phonesim.Control("hang");
          // A hung phone is found by its silence: three short questions stand for the host's.
          for (int i = 0; i < CMobile::kSilentExchanges; ++i)
            mobile.connection.SendCommand("AT\r", "", 300);
          phonesim.Control("reboot " + away);  // it comes back only by restarting
          break;
      }
      phonesim.Control("sms-stored +4917012345 during " + std::to_string(++sent));
      if (!PassUntil(mobile, 9006, 20000, &texts)) ++unhealed;
    }
  }
  PassUntil(mobile, -2, 5000, &texts);  // the messages still to be read
  int reported = 0, twice = 0;
  for (const auto& [text, count] : texts) {
    reported += count > 0 ? 1 : 0;
    twice += count > 1 ? 1 : 0;
  }
  const double rss_end = ResidentKib();
  std::printf(
      "soak: %d faults, %d messages, %d lost, %d reported twice, %d not healed within 20 s,"
      " resident memory %.0f KiB after 10 faults, %.0f KiB at the end\n",
      faults, sent, sent - reported, twice, unhealed, rss_start, rss_end);
  state.counters["faults"] = faults;
  state.counters["messages"] = sent;
  state.counters["lost"] = sent - reported;
  state.counters["twice"] = twice;
  state.counters["unhealed"] = unhealed;
  state.counters["rss_start_kib"] = rss_start;
  state.counters["rss_end_kib"] = rss_end;
  state.counters["pending_after"] = static_cast<double>(mobile.scan().PendingReads());
  mobile.Disconnect();
}
BENCHMARK(BM_HealSoak)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
