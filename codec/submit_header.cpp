// The SMS-SUBMIT header every builder puts in front of its user data, and the placing of finished
// parts into the PDU list.
#include <algorithm>

#include "codec/kinds.h"
#include "codec/sms_codec.h"
#include "codec/submit_message.h"
#include "base/result_codes.h"

namespace {

// Relative TP-VP for a validity in minutes.
int RelativeValidity(int minutes) {
  int value;
  if (minutes < 720)
    value = minutes / 5 - 1;  // steps of 5 minutes
  else if (minutes < 1440)
    value = (minutes - 720) / 30 + 143;  // 12 hours and steps of 30 minutes
  else if (minutes < 43200)
    value = minutes / 1440 + 166;  // days
  else if (minutes < 302400)
    value = minutes / 10080 + 192;  // weeks
  else
    value = 255;
  return std::clamp(value, 0, 255);
}

// TP-DA holds at most 20 semi-octets of digits, "*" and "#": anything else would make the hex
// text of the PDU, which goes to the phone as it is, carry other bytes.
bool IsDialable(const std::string& number) {
  int digits = 0;
  for (char c : number) {
    if (c == '+') continue;
    if ((c < '0' || c > '9') && c != '*' && c != '#') return false;
    ++digits;
  }
  return digits >= 1 && digits <= 20;
}

}  // namespace

int BuildSubmitHeaderText(const std::string& destination, bool report, int validity, bool udhi,
                          int dcs, std::string& header) {
  header.clear();
  if (!IsDialable(destination)) return rc::kCannotBuild;
  int first = report ? 0x21 : 0x01;
  if (validity > 0) first |= 0x10;
  if (udhi) first |= 0x40;
  const CSmsCodec::Address address = CSmsCodec::EncodeAddress(destination);
  header.reserve(30 + address.digits.size());
  header += "00";
  header += CSmsCodec::HexOctet(first);
  header += "00";
  header += CSmsCodec::HexOctet(address.length);
  header += CSmsCodec::HexOctet(address.type);
  header += address.digits;
  header += "00";
  header += CSmsCodec::HexOctet(dcs);
  if (validity > 0) header += CSmsCodec::HexOctet(RelativeValidity(validity));
  return rc::kOk;
}

int CSmsCodec::BuildSubmitHeader() {
  header.clear();
  if (!IsDialable(destination)) return rc::kCannotBuild;
  if (dcs < 0 || dcs > 255) {
    int alphabet = ClassifyText(text);
    if (alphabet == TEXT_UCS2 || code == text_code::kFlash)  // flash texts travel as UCS2
      dcs = 0x08;
    else
      dcs = alphabet == TEXT_GSM7 ? 0x00 : 0x04;
    if (code == text_code::kAutoShow) dcs |= 0x10;  // message class 0
  }
  return BuildSubmitHeaderText(destination, need_report != 0, validity, udhi != 0, dcs, header);
}

int CSmsCodec::BuildHeaderWithoutReport() {
  int report = need_report;
  need_report = 0;
  int result = BuildSubmitHeader();
  need_report = report;
  return result;
}

int CSmsCodec::StoreParts(const std::vector<std::string>& bodies) {
  if (bodies.size() > static_cast<std::size_t>(kMaxParts)) return rc::kCannotBuild;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // Only the last part asks for a status report: one report for the whole message.
    if (i + 1 == bodies.size() && need_report) {
      int result = BuildSubmitHeader();
      if (result != rc::kOk) return result;
    }
    pdus[i] = header + bodies[i];
  }
  part_count = static_cast<int>(bodies.size());
  return rc::kOk;
}

SubmitRequest CSmsCodec::Request() {
  SubmitRequest request;
  request.destination = destination;
  request.text = LocalCharacters(text);
  request.code = code;
  request.need_report = need_report;
  request.report_every_part = report_every_part;
  request.validity = validity;
  request.language = national_language;
  return request;
}

int CSmsCodec::Adopt(int result, const SubmitMessage& message) {
  header = message.header;
  if (result != rc::kOk) return result;
  dcs = message.dcs;
  udhi = message.udhi ? 1 : 0;
  std::copy(message.pdus.begin(), message.pdus.end(), pdus.begin());
  part_count = static_cast<int>(message.pdus.size());
  return result;
}

std::string CSmsCodec::Concatenation(int reference, std::size_t parts, std::size_t sequence) {
  return "0003" + HexOctet(reference) + HexOctet(static_cast<int>(parts)) +
         HexOctet(static_cast<int>(sequence));
}
