// How fast the codec builds the PDUs every message passes through (reading them:
// received_pdu_bench.cpp).
#include <benchmark/benchmark.h>

#include <string>

#include "codec/melody.h"
#include "codec/rtttl.h"
#include "codec/sms_codec.h"
#include "codec/submit_message.h"

namespace {

CSmsCodec Request(int code, const std::string& text) {
  CSmsCodec codec;
  codec.destination = "+491701234567";
  codec.text = text;
  codec.code = code;
  return codec;
}

void BM_SingleTextPdu(benchmark::State& state) {
  for (auto _ : state) {
    CSmsCodec codec = Request(1, "Hello, this is a short message from Pagewren.");
    benchmark::DoNotOptimize(codec.BuildTextPdus());
  }
}
BENCHMARK(BM_SingleTextPdu);

// The figure the text builders are held to: a full 160-character message through the codec
// object, as the driver builds it (local text converted from its code page on every call).
void BM_Text160Characters(benchmark::State& state) {
  const std::string text(160, 'x');
  for (auto _ : state) {
    CSmsCodec codec = Request(1, text);
    benchmark::DoNotOptimize(codec.BuildTextPdus());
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
    CSmsCodec codec = Request(2, text);
    benchmark::DoNotOptimize(codec.BuildEmsPdus());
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
