// The link that heals, against pagewren-phonesim on a real pseudo-terminal:
//   - from the phone's return (its terminal back after an unplug, or its start-up lines after a
//     reboot) to the link restored, when a host may send its first command again;
//   - a soak of random unplugs, reboots and hangs while messages arrive: every message reported
//     once, none lost, and the driver's pending reads and held parts back to nothing.
// Run with --benchmark_filter='Heal' (the soak's fault count is its argument).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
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
    const int found = mobile.CheckUnsolicited();
    if (found == 9001 && texts) ++(*texts)[mobile.new_message.text];
    if (found == event) return true;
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
// The reboot is seen by the start-up lines, which come as the phone is back.
BENCHMARK_CAPTURE(BM_HealAfter, Reboot2s, "simcom", "reboot 2000", 2000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Random faults while messages arrive; the argument is the number of faults.
void BM_HealSoak(benchmark::State& state) {
  PhonesimProcess phonesim(kPort, "simcom");
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  CMobile mobile(platform::SystemServices());
  mobile.AutoDeleteMsg = 1;  // the memory stays flat
  if (!Open(mobile)) return state.SkipWithError("no Connect");
  std::mt19937 random(26);
  std::map<std::string, int> texts;
  int sent = 0;
  for (auto _ : state) {
    for (int fault = 0; fault < state.range(0); ++fault) {
      phonesim.Control("sms-stored +4917012345 before " + std::to_string(++sent));
      switch (random() % 3) {
        case 0: phonesim.Control("unplug " + std::to_string(500 + random() % 2000)); break;
        case 1: phonesim.Control("reboot " + std::to_string(500 + random() % 2000)); break;
        default:
          phonesim.Control("hang");
          // A hung phone is found by its silence once the host asks it something.
          for (int i = 0; i < CMobile::kSilentExchanges; ++i) mobile.GetSignalLevel();
          phonesim.Control("reboot 500");  // it comes back only by restarting
          break;
      }
      phonesim.Control("sms-stored +4917012345 during " + std::to_string(++sent));
      PassUntil(mobile, 9006, 60000, &texts);
      PassUntil(mobile, -2, 1500, &texts);  // the messages kept meanwhile
    }
  }
  PassUntil(mobile, -2, 3000, &texts);
  int lost = 0, twice = 0;
  for (int n = 1; n <= sent; ++n) {
    for (const char* when : {"before ", "during "}) {
      const auto it = texts.find(std::string(when) + std::to_string(n));
      if (it == texts.end()) continue;
      if (it->second > 1) ++twice;
    }
  }
  int reported = 0;
  for (const auto& [text, count] : texts) reported += count > 0 ? 1 : 0;
  lost = sent - reported;
  state.counters["messages"] = sent;
  state.counters["lost"] = lost;
  state.counters["twice"] = twice;
  state.counters["pending_after"] = static_cast<double>(mobile.pending_reads.size());
  state.counters["stored_after"] = mobile.SMSGetCount();
  mobile.Disconnect();
}
BENCHMARK(BM_HealSoak)->Arg(12)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
