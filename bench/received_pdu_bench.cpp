// How fast a received SMS-DELIVER is read from the hex text the phone hands over: 160 GSM 7-bit
// characters, 70 UCS2 characters, and one part of a concatenated message. Each case runs the
// parser alone and the codec's received record as the driver fills it (one codec for all).
#include <benchmark/benchmark.h>

#include <string>

#include "codec/gsm7.h"
#include "codec/received_message.h"
#include "codec/sms_codec.h"

namespace {

const std::string kHead =
    "07919471101032F4"
    "04"
    "0C91947110325476"
    "00";
const std::string kStamp = "42112131000040";

std::string Seven(std::size_t count) {
  std::string codes;
  for (std::size_t k = 0; k < count; ++k) codes.push_back(static_cast<char>('a' + k % 26));
  return gsm7::Pack(codes);
}

std::string Gsm7Deliver() { return kHead + "00" + kStamp + "A0" + Seven(160); }

std::string Ucs2Deliver() {
  std::string ud;
  for (int k = 0; k < 70; ++k) ud += CSmsCodec::HexWord(0x0410 + k % 32);  // Cyrillic capitals
  return kHead + "08" + kStamp + "8C" + ud;
}

std::string ConcatenatedPart() {
  // The header (six octets) and a fill bit, then 153 septets: 160 septets in all.
  std::string codes(7, '\0');
  for (std::size_t k = 0; k < 153; ++k) codes.push_back(static_cast<char>('a' + k % 26));
  return "07919471101032F4"
         "44"
         "0C91947110325476"
         "00"
         "00" +
         kStamp +
         "A0"
         "0500032A0201" +
         gsm7::Pack(codes).substr(12);
}

void Parser(benchmark::State& state, const std::string& pdu, std::size_t characters) {
  if (ParseReceivedMessage(pdu, 0).text.size() != characters)
    state.SkipWithError("the benchmark's PDU does not decode");
  for (auto _ : state) benchmark::DoNotOptimize(ParseReceivedMessage(pdu, 0));
  state.SetItemsProcessed(state.iterations());
}

void Codec(benchmark::State& state, const std::string& pdu, std::size_t characters) {
  CSmsCodec::ReceivedSms received;
  received.pdu = pdu;
  if (CSmsCodec::ParseReceivedPdu(received, 65001) != 1 ||
      received.decoded.text.size() != characters)
    state.SkipWithError("the benchmark's PDU does not decode");
  for (auto _ : state) {
    received.pdu = pdu;
    benchmark::DoNotOptimize(CSmsCodec::ParseReceivedPdu(received, 65001));
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(Parser, Gsm7_160, Gsm7Deliver(), 160);
BENCHMARK_CAPTURE(Parser, Ucs2_70, Ucs2Deliver(), 70);
BENCHMARK_CAPTURE(Parser, ConcatenatedPart, ConcatenatedPart(), 153);
BENCHMARK_CAPTURE(Codec, Gsm7_160, Gsm7Deliver(), 160);
BENCHMARK_CAPTURE(Codec, Ucs2_70, Ucs2Deliver(), 70);
BENCHMARK_CAPTURE(Codec, ConcatenatedPart, ConcatenatedPart(), 153);

}  // namespace
