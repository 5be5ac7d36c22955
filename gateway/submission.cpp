#include "gateway/submission.h"

#include <atomic>
#include <nlohmann/json.hpp>
#include <random>

#include "base/result_codes.h"
#include "codec/message_defaults.h"
#include "codec/sms_codec.h"
#include "codec/submit_message.h"
#include "gateway/iso_time.h"
#include "platform/codepage.h"

namespace gateway {
namespace {

using nlohmann::json;

constexpr int kUtf8 = 65001;
constexpr int kMaxParts = 64;
// TP-SRR in the first octet of an SMS-SUBMIT.
constexpr int kStatusReportRequest = 0x20;

// A number TP-DA carries and the prompt cannot be tricked by: digits, with a "+" in front for
// an international number.
bool IsNumber(const std::string& to) {
  const std::size_t start = !to.empty() && to[0] == '+' ? 1 : 0;
  return to.size() > start && to.size() - start <= 20 &&
         to.find_first_not_of("0123456789", start) == std::string::npos;
}

// The concatenation reference of the next long message: started at random, so that references
// a restarted gateway gives do not repeat the ones its last run gave to the same recipients.
int NextReference() {
  static std::atomic<int> next{static_cast<int>(std::random_device()() & 0xFF)};
  return next++ & 0xFF;
}

// Reads an optional field of `type`, reporting a wrong type in `error`.
template <typename T>
bool Field(const json& body, const char* name, T* value, std::string* error) {
  const auto it = body.find(name);
  if (it == body.end() || it->is_null()) return true;
  try {
    *value = it->get<T>();
    return true;
  } catch (const json::exception&) {
    *error = std::string("\"") + name + "\" has the wrong type";
    return false;
  }
}

}  // namespace

bool AsksForReport(const std::string& pdu) {
  const int sca = CSmsCodec::ReadOctet(pdu, 0);
  return (CSmsCodec::ReadOctet(pdu, 1 + sca) & kStatusReportRequest) != 0;
}

Submission ReadSubmission(const std::string& text) {
  Submission result;
  NewMessage& m = result.message;
  std::string& error = result.error;
  json body;
  try {
    body = json::parse(text);  // also refuses text that is not UTF-8
  } catch (const json::exception&) {
    error = "the body is not JSON";
    return result;
  }
  if (!body.is_object()) {
    error = "the body is not a JSON object";
    return result;
  }
  bool report = true, class0 = false;
  int validity = message_defaults::kValidityMinutes, language = 0;
  std::string not_before;
  if (!Field(body, "to", &m.to, &error) || !Field(body, "text", &m.text, &error) ||
      !Field(body, "report", &report, &error) || !Field(body, "validity", &validity, &error) ||
      !Field(body, "language", &language, &error) || !Field(body, "class0", &class0, &error) ||
      !Field(body, "modem", &m.modem, &error) || !Field(body, "priority", &m.priority, &error) ||
      !Field(body, "not_before", &not_before, &error))
    return result;
  if (!IsNumber(m.to)) {
    error = "\"to\" must be a phone number: digits with an optional leading +";
    return result;
  }
  if (m.text.empty()) {
    error = "\"text\" is missing or empty";
    return result;
  }
  if (validity < 0) {
    error = "\"validity\" must be minutes, 0 or more";
    return result;
  }
  if (language < -1 || language > 13) {
    error = "\"language\" must be from -1 to 13";
    return result;
  }
  if (!not_before.empty() && !ParseIsoTime(not_before, &m.not_before)) {
    error = "\"not_before\" must be an ISO 8601 time with a zone";
    return result;
  }
  m.options =
      json{{"report", report}, {"validity", validity}, {"language", language}, {"class0", class0}}
          .dump();

  SubmitRequest request;
  request.destination = m.to;
  request.text = platform::ToUtf16(m.text, kUtf8);
  request.need_report = report ? 1 : 0;
  request.validity = validity;
  request.language = language;
  SubmitMessage built;
  int status;
  if (class0) {
    // A class 0 message shows at once and is not joined: it must fit in one part.
    request.code = 3;
    status = BuildTextMessage(request, built);
    if (status == rc::kOk && built.pdus.size() != 1) {
      error = "a class 0 message must fit in one part";
      return result;
    }
  } else {
    request.code = 2;
    request.reference = NextReference();
    status = BuildLongTextMessage(request, built);
  }
  if (status != rc::kOk || built.pdus.empty() || built.pdus.size() > kMaxParts) {
    error = "the message cannot be built (text too long for 64 parts, or a bad number)";
    return result;
  }
  for (const std::string& pdu : built.pdus) m.parts.push_back({pdu, AsksForReport(pdu)});
  return result;
}

}  // namespace gateway
