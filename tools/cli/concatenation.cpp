#include "tools/cli/concatenation.h"

#include <algorithm>

#include "codec/sms_codec.h"

namespace cli {
namespace {

constexpr int kConcatenation8 = 0x00;
constexpr int kConcatenation16 = 0x08;

int Octet(const std::string& pdu, int position) { return CSmsCodec::ReadOctet(pdu, position); }

bool IsUcs2(int dcs) {
  return ((dcs & 0x80) == 0 && ((dcs >> 2) & 3) == 2) || (dcs & 0xF0) == 0xE0;
}

}  // namespace

bool ConcatenationOf(const std::string& pdu, PartOf* part) {
  const int octets = static_cast<int>(pdu.size() / 2);
  int at = 1 + Octet(pdu, 0);  // past the service centre field
  const int first = Octet(pdu, at);
  if ((first & 0x03) != 0 || (first & 0x40) == 0) return false;  // not a DELIVER with a header
  const int address_digits = Octet(pdu, at + 1);
  at += 2 + 1 + (address_digits + 1) / 2;  // first octet, length, type, digits
  const int dcs = Octet(pdu, at + 1);
  at += 1 + 1 + 7;  // TP-PID, TP-DCS, TP-SCTS
  const int user_data_end = at + 1 + Octet(pdu, at);
  ++at;
  const int header_end = at + 1 + Octet(pdu, at);
  if (header_end > octets || header_end > user_data_end) return false;
  for (int ie = at + 1; ie + 1 < header_end;) {
    const int id = Octet(pdu, ie);
    const int length = Octet(pdu, ie + 1);
    const int data = ie + 2;
    if (data + length > header_end) return false;
    PartOf found;
    if (id == kConcatenation8 && length == 3) {
      found = {Octet(pdu, data), Octet(pdu, data + 1), Octet(pdu, data + 2)};
    } else if (id == kConcatenation16 && length == 4) {
      found = {Octet(pdu, data) * 256 + Octet(pdu, data + 1), Octet(pdu, data + 2),
               Octet(pdu, data + 3)};
    } else {
      ie = data + length;
      continue;
    }
    if (found.parts < 1 || found.sequence < 1 || found.sequence > found.parts) return false;
    if (IsUcs2(dcs))
      found.ucs2 = pdu.substr(2 * header_end, 2 * (std::min(user_data_end, octets) - header_end));
    *part = found;
    return true;
  }
  return false;
}

bool PartJoiner::Add(const CMobile::NewMessage& message, const std::string& pdu,
                     CMobile::NewMessage* whole) {
  PartOf part;
  if (!ConcatenationOf(pdu, &part) || part.parts == 1) {
    *whole = message;
    return true;
  }
  const auto key = std::make_tuple(message.phone, part.reference, part.parts);
  Pending& p = pending_[key];
  if (p.texts.empty()) {
    p.first = message;
    p.texts.resize(part.parts);
    p.ucs2.resize(part.parts);
    p.arrived.resize(part.parts);
  }
  const std::size_t slot = static_cast<std::size_t>(part.sequence - 1);
  p.texts[slot] = message.text;
  p.ucs2[slot] = part.ucs2;
  p.arrived[slot] = true;
  if (part.sequence == 1) p.first = message;
  if (!std::all_of(p.arrived.begin(), p.arrived.end(), [](bool b) { return b; })) return false;
  *whole = p.first;
  whole->text = Joined(p);
  pending_.erase(key);
  return true;
}

std::string PartJoiner::Joined(const Pending& p) const {
  std::string text, ucs2;
  for (std::size_t i = 0; i < p.texts.size(); ++i) {
    if (!p.arrived[i]) continue;
    if (!p.ucs2[i].empty()) {
      ucs2 += p.ucs2[i];  // a run of UCS2 parts is decoded as one
      continue;
    }
    if (!ucs2.empty()) text += decode_ucs2_(ucs2);
    ucs2.clear();
    text += p.texts[i];
  }
  return ucs2.empty() ? text : text + decode_ucs2_(ucs2);
}

std::vector<CMobile::NewMessage> PartJoiner::TakeIncomplete() {
  std::vector<CMobile::NewMessage> messages;
  for (auto& [key, p] : pending_) {
    CMobile::NewMessage m = p.first;
    m.text = Joined(p);
    messages.push_back(m);
  }
  pending_.clear();
  return messages;
}

}  // namespace cli
