// Reading whole memories against pagewren-phonesim on a real pseudo-terminal, with the phone's
// usual answer delay (20 ms an answer):
//   - the inbox of a full 100-message memory: one AT+CMGL=4 listing, and for comparison the
//     walk of one AT+CMGR a place;
//   - a 500-place phone book holding 50 entries, read in ranges of 50 places (10 exchanges).
// Each reports `beyond_phone_ms`: the time the driver adds to the phone's own answer delays.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "driver/mobile.h"
#include "tests/driver/phonesim_process.h"

namespace {

using testing_support::PhonesimProcess;
constexpr int kPort = 32;
constexpr int kAnswerDelayMs = 20;

bool ConnectTo(CMobile& mobile) {
  mobile.ConnectionMode = 1;
  mobile.ComNumber = kPort;
  mobile.ComBaudrate = 115200;
  mobile.SMSSendDelayTime = 0;
  return mobile.Connect() == 1;
}

// The phone's own time for `exchanges` answers, in ms.
double PhoneTimeMs(int exchanges) { return exchanges * kAnswerDelayMs; }

void ReportBeyondPhone(benchmark::State& state, double total_ms, int exchanges) {
  const double per_iteration = total_ms / static_cast<double>(state.iterations());
  state.counters["exchanges"] = exchanges;
  state.counters["beyond_phone_ms"] = per_iteration - PhoneTimeMs(exchanges);
}

double ElapsedMs(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// A phone whose "ME" memory holds 100 messages, every one stored by the driver.
bool FillMessageMemory(CMobile& mobile) {
  if (mobile.Command("AT+CPMS=\"ME\",\"ME\",\"ME\"", "", 2000).find("OK") == std::string::npos)
    return false;
  for (int i = 0; i < 100; ++i)
    if (mobile.SMSSave("+491701234567", "Message number " + std::to_string(i), 1) < 0) return false;
  return mobile.SMSGetCount() == 100;
}

void BM_InboxOfAFullMemoryByListing(benchmark::State& state) {
  PhonesimProcess phonesim(kPort, "generic", {"--answer-delay", std::to_string(kAnswerDelayMs)});
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  CMobile mobile(platform::SystemServices());
  if (!ConnectTo(mobile) || !FillMessageMemory(mobile)) return state.SkipWithError("no memory");
  double total_ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<CMobile::LastReadMessage> messages;
    if (mobile.SMSList(&messages) != 1 || messages.size() != 100)
      return state.SkipWithError("listing failed");
    total_ms += ElapsedMs(start);
  }
  ReportBeyondPhone(state, total_ms, 1);
}
BENCHMARK(BM_InboxOfAFullMemoryByListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InboxOfAFullMemoryPlaceByPlace(benchmark::State& state) {
  PhonesimProcess phonesim(kPort, "generic", {"--answer-delay", std::to_string(kAnswerDelayMs)});
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  CMobile mobile(platform::SystemServices());
  if (!ConnectTo(mobile) || !FillMessageMemory(mobile)) return state.SkipWithError("no memory");
  double total_ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int place = 1; place <= 100; ++place)
      if (mobile.SMSRead(place).result != 1) return state.SkipWithError("read failed");
    total_ms += ElapsedMs(start);
  }
  ReportBeyondPhone(state, total_ms, 100);
}
BENCHMARK(BM_InboxOfAFullMemoryPlaceByPlace)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_PhoneBookOf500PlacesInRanges(benchmark::State& state) {
  PhonesimProcess phonesim(kPort, "generic", {"--answer-delay", std::to_string(kAnswerDelayMs)});
  if (!phonesim.WaitReady()) return state.SkipWithError("no phonesim");
  CMobile mobile(platform::SystemServices());
  if (!ConnectTo(mobile) || mobile.PBSetStorage("ME") != 1)
    return state.SkipWithError("no phone book");
  for (int i = 0; i < 50; ++i)
    if (mobile.PBSave(1 + i * 10, "+4930" + std::to_string(1000 + i),
                      "Name " + std::to_string(i)) != 1)
      return state.SkipWithError("cannot fill the phone book");
  double total_ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<CMobile::PhonebookRecord> entries;
    if (mobile.PBList(1, 500, &entries, 50) != 1 || entries.size() != 50)
      return state.SkipWithError("listing failed");
    total_ms += ElapsedMs(start);
  }
  ReportBeyondPhone(state, total_ms, 10);
}
BENCHMARK(BM_PhoneBookOf500PlacesInRanges)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
