// What the national language tables cost: choosing the encoding of a 150-character text
// (held to 5 us), building a 160-character default-alphabet text with the tables allowed (held
// to 1 M messages/s, as without them), and reading a Turkish text in its locking table.
#include <benchmark/benchmark.h>

#include <string>

#include "codec/received_message.h"
#include "codec/submit_message.h"
#include "codec/submit_user_text.h"

namespace {

std::u16string Repeated(const std::u16string& piece, std::size_t length) {
  std::u16string text;
  while (text.size() < length) text += piece;
  text.resize(length);
  return text;
}

const std::u16string kTurkish = Repeated(u"I\u015F\u0131k ", 150);
const std::u16string kHindi = Repeated(u"\u0928\u092E\u0938\u094D\u0924\u0947 ", 150);
const std::u16string kLatin = Repeated(u"Hello, world. ", 150);
const std::u16string kChinese = Repeated(u"\u4F60\u597D", 150);

void Choose(benchmark::State& state, const std::u16string& text, int language) {
  for (auto _ : state)
    benchmark::DoNotOptimize(submit::ChooseUserText(text, language, submit::Layout::kConcatenated));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(Choose, Turkish150_tr, kTurkish, 1);
BENCHMARK_CAPTURE(Choose, Turkish150_auto, kTurkish, -1);
BENCHMARK_CAPTURE(Choose, Hindi150_auto, kHindi, -1);
BENCHMARK_CAPTURE(Choose, Latin150_auto, kLatin, -1);
BENCHMARK_CAPTURE(Choose, Chinese150_auto, kChinese, -1);

// A full default-alphabet message through the builder, the language chosen per message.
void Build160(benchmark::State& state, int language) {
  SubmitRequest request;
  request.destination = "+491701234567";
  request.text = std::u16string(160, u'x');
  request.language = language;
  SubmitMessage message;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildTextMessage(request, message));
    benchmark::DoNotOptimize(message.pdus.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(Build160, none, 0);
BENCHMARK_CAPTURE(Build160, auto, -1);

void ParseTurkish(benchmark::State& state) {
  SubmitRequest request;
  request.destination = "+491701234567";
  request.text = kTurkish;
  request.language = 1;
  SubmitMessage message;
  BuildLongTextMessage(request, message);
  const std::string pdu = message.pdus.front();
  if (ParseReceivedMessage(pdu, 3).text != kTurkish)
    state.SkipWithError("the benchmark's PDU does not decode");
  for (auto _ : state) benchmark::DoNotOptimize(ParseReceivedMessage(pdu, 3));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseTurkish);

}  // namespace
