#include "tools/cli/concatenation.h"

#include <algorithm>

#include "codec/sms_codec.h"

namespace cli {
namespace {

constexpr int kConcatenation8 = 0x00;
constexpr int kConcatenation16 = 0x08;

int Octet(const std::string& pdu, int position) { return CSmsCodec::ReadOctet(pdu, position); }

}  // namespace

bool ConcatenationOf(const std::string& pdu, PartOf* part) {
  const int octets = static_cast<int>(pdu.size() / 2);
  int at = 1 + Octet(pdu, 0);  // past the service centre field
  const int first = Octet(pdu, at);
  if ((first & 0x03) != 0 || (first & 0x40) == 0) return false;  // not a DELIVER with a header
  const int address_digits = Octet(pdu, at + 1);
  at += 2 + 1 + (address_digits + 1) / 2;  // first octet, length, type, digits
  at += 1 + 1 + 7 + 1;                     // TP-PID, TP-DCS, TP-SCTS, TP-UDL
  const int header_end = at + 1 + Octet(pdu, at);
  if (header_end > octets) return false;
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
    p.arrived.resize(part.parts);
  }
  const std::size_t slot = static_cast<std::size_t>(part.sequence - 1);
  p.texts[slot] = message.text;
  p.arrived[slot] = true;
  if (part.sequence == 1) p.first = message;
  if (!std::all_of(p.arrived.begin(), p.arrived.end(), [](bool b) { return b; })) return false;
  *whole = p.first;
  whole->text.clear();
  for (const std::string& text : p.texts) whole->text += text;
  pending_.erase(key);
  return true;
}

std::vector<CMobile::NewMessage> PartJoiner::TakeIncomplete() {
  std::vector<CMobile::NewMessage> messages;
  for (auto& [key, p] : pending_) {
    CMobile::NewMessage m = p.first;
    m.text.clear();
    for (const std::string& text : p.texts) m.text += text;
    messages.push_back(m);
  }
  pending_.clear();
  return messages;
}

}  // namespace cli
