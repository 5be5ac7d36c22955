// How long USSDSend takes once the network has answered, against pagewren-phonesim on a real
// pseudo-terminal that answers at once (no answer or network delay): the whole request (the
// command, its OK, the +CUSD line, the answer decoded) beside one bare "AT" exchange on the same
// link. Their difference is what the driver adds from the +CUSD line to USSDSend returning,
// beyond the wire.
#include <benchmark/benchmark.h>

#include <chrono>

#include "driver/mobile.h"
#include "link/answer_lines.h"
#include "tests/driver/phonesim_process.h"

namespace {

using testing_support::PhonesimProcess;
constexpr int kPort = 32;

void BM_UssdSendAgainstAnAtExchange(benchmark::State& state) {
  PhonesimProcess phonesim(kPort, "generic", {"--answer-delay", "0", "--ussd-delay", "0"});
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  CMobile mobile(platform::SystemServices());
  mobile.ConnectionMode = 1;
  mobile.ComNumber = kPort;
  mobile.ComBaudrate = 115200;
  if (mobile.Connect() != 1) return state.SkipWithError("cannot connect");
  double ussd_s = 0, at_s = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (mobile.USSDSend("*100#").empty()) return state.SkipWithError("no USSD answer");
    auto middle = std::chrono::steady_clock::now();
    if (!AnswerOk(mobile.connection.SendCommand("AT\r", "", 2000)))
      return state.SkipWithError("no OK");
    auto end = std::chrono::steady_clock::now();
    ussd_s += std::chrono::duration<double>(middle - start).count();
    at_s += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ussd_ms"] = ussd_s / n * 1000;
  state.counters["at_exchange_ms"] = at_s / n * 1000;
  state.counters["beyond_wire_ms"] = (ussd_s - at_s) / n * 1000;
  mobile.Disconnect();
}
BENCHMARK(BM_UssdSendAgainstAnAtExchange)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
