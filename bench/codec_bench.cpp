// How fast the codec builds the PDUs every message passes through (reading them:
// received_pdu_bench.cpp).
#include <benchmark/benchmark.h>

#include <string>

#include "codec/melody.h"
#include "codec/rtttl.h"
#include "codec/local_text.h"
#include "codec/submit_message.h"

namespace {

// A message of `code` as the driver builds it: the local text converted from its code page on
// every call, then the builder of the Code.
int BuildAsTheDriver(int code, const std::string& text) {
  SubmitRequest request;
  request.destination = "+491701234567";
  request.text = LocalCharacters(text, 0);
  request.code = code;
  SubmitMessage message;
  return BuildCodeMessage(request, message);
}

void BM_SingleTextPdu(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildAsTheDriver(1, "Hello, this is a short message from Pagewren."));
  }
}
BENCHMARK(BM_SingleTextPdu);

// The figure the text builders are held to: a full 160-character message as the driver builds
// it (local text converted from its code page on every call).
void BM_Text160Characters(benchmark::State& state) {
  const std::string text(160, 'x');
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildAsTheDriver(1, text));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Text160Characters);

// The same message through the builder alone: a request in UTF-16 in, the PDUs out.
void BM_TextMessage160Characters(benchmark::State& state) {
  SubmitRequest request;
  request.destination = "+491701234567";
  request.text = std::u16string(160, u'x');
  SubmitMessage message;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildTextMessage(request, message));
    benchmark::DoNotOptimize(message.pdus.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextMessage160Characters);

void BM_LongTextTenParts(benchmark::State& state) {
  const std::string text(1530, 'x');  // ten concatenated 7-bit parts
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildAsTheDriver(2, text));
  }
}
BENCHMARK(BM_LongTextTenParts);

void BM_ParseRtttl(benchmark::State& state) {
  const std::string tune =
      "tune:d=4,o=5,b=125:8g,8a,8b,8c6,8d6,8e6,8f#6,8g6,8p,8g6,8f#6,8e6,8d6,8c6,8b,8a,2g";
  for (auto _ : state) {
    Melody melody;
    benchmark::DoNotOptimize(ParseRtttl(tune, melody));
  }
}
BENCHMARK(BM_ParseRtttl);

}  // namespace
