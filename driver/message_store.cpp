// The phone's message memories: choosing one, its size, and reading and deleting messages.
#include <map>
#include <tuple>

#include "driver/mobile.h"
#include "driver/command_text.h"
#include "driver/operation_frame.h"
#include "driver/queries.h"
#include "driver/received_pdu.h"
#include "link/answer_lines.h"
#include "base/result_codes.h"

std::string CMobile::SMSGetStorage() {
  OperationFrame frame(*this);
  return frame ? QueryMessageStorage() : std::string();
}

int CMobile::SetMessageStorage(const std::string& storage) {
  last_error = rc::kOk;
  if (storage.empty() || !SafeInCommand(storage, AtField::kQuoted)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  if (RunCommand(QuotedCommand("AT+CPMS=", storage)) != 1) return -1;
  message_storage = storage;
  return 1;
}

int CMobile::SMSSetStorage(const std::string& storage) {
  OperationFrame frame(*this);
  return frame ? SetMessageStorage(storage) : -1;
}

int CMobile::SMSGetCapacity() {
  OperationFrame frame(*this);
  return frame ? MemoryFigure(*this, QueryMessageStorage(), "AT+CPMS?\r", "+CPMS:", 2) : -1;
}

int CMobile::SMSGetCount() {
  OperationFrame frame(*this);
  return frame ? MemoryFigure(*this, QueryMessageStorage(), "AT+CPMS?\r", "+CPMS:", 1) : -1;
}

int CMobile::ReadMessage(int index) {
  last_error = rc::kOk;
  slot_missing = false;
  if (index < 0) {  // some phones number their slots from 0
    last_error = rc::kBadArgument;
    return -1;
  }
  const std::string answer =
      connection.SendCommand("AT+CMGR=" + std::to_string(index) + "\r", "", 5000);
  // Status, alpha, length and the PDU line; some phones leave the alpha field out.
  const std::size_t header = answer.find("+CMGR:");
  if (header == std::string::npos && AnswerOk(answer)) {
    last_error = rc::kBadPdu;  // "OK" alone: some phones answer so for an empty slot
    slot_missing = true;
    return 1;
  }
  PduLines lines;
  if (header == std::string::npos || !ReadPduLines(answer, header, 6, &lines) ||
      lines.fields.size() < 2 || !AnswerOk(answer)) {
    CheckAnswer(answer);
    slot_missing = last_error == rc::kInvalidIndex || last_error == rc::kNotFound ||
                   Contains(answer, "+CMS ERROR: 321");   // invalid memory index
    if (last_error == rc::kOk) last_error = rc::kBadPdu;  // a message line missing
    return -1;
  }
  CSmsCodec::ReceivedSms& received = codec.received;
  received = CSmsCodec::ReceivedSms();
  received.pdu = lines.pdu;
  received.index = index;
  received.status = AnswerInt(lines.fields[0]);
  codec.decode_code_page = DecodePage;
  last_error = HoldsTpdu(received.pdu, lines.tpdu_length) ? codec.ParseReceivedPdu() : rc::kBadPdu;
  slot_missing = lines.tpdu_length == 0;  // an empty slot
  if (last_error == rc::kOk || slot_missing) return 1;
  CheckAnswer(answer);
  return -1;
}

int CMobile::SMSRead(int index) {
  OperationFrame frame(*this);
  if (!frame) return -1;
  sms_last_read = LastReadMessage();
  if (ReadMessage(index) != 1 || codec.received.phone.empty()) return -1;
  const CSmsCodec::ReceivedSms& received = codec.received;
  sms_last_read = {received.index,         received.phone,
                   received.text,          received.time,
                   received.status,        received.code,
                   received.decoded.zone,  received.decoded.part,
                   received.decoded.parts, received.decoded.concat_reference};
  return 1;
}

int CMobile::SMSDelete(int index) {
  if (index < 0) {
    last_error = rc::kBadArgument;
    return -1;
  }
  OperationFrame frame(*this);
  if (!frame) return -1;
  return RunCommand("AT+CMGD=" + std::to_string(index) + "\r");
}

void CMobile::PickUpHeldParts() {
  held_parts.DropStored();
  const std::string answer = connection.SendCommand("AT+CMGL=4\r", "", 10000);
  if (!AnswerOk(answer)) return;
  std::vector<ReceivedPart> parts;
  PduLines lines;
  for (std::size_t at = answer.find("+CMGL:"); at != std::string::npos;
       at = answer.find("+CMGL:", at + 6)) {
    // Index, status, alpha (when given), length; then the PDU line.
    if (!ReadPduLines(answer, at, 6, &lines) || lines.fields.size() < 3) continue;
    const int status = AnswerInt(lines.fields[1]);
    if (status > 1 || !HoldsTpdu(lines.pdu, lines.tpdu_length)) continue;  // not received
    ReceivedMessage message = ParseReceivedMessage(lines.pdu, status);
    if (message.kind == received_kind::kStatusReport || message.parts < 2) continue;
    parts.push_back({message_storage, AnswerInt(lines.fields[0]), status, std::move(message)});
  }
  // A whole message of parts already read was reported before, unless it would then have been
  // deleted; so it is held again only when AutoDeleteMsg is on.
  using Key = std::tuple<std::u16string, int, int>;
  std::map<Key, std::pair<int, bool>> seen;  // parts found, all of them read
  for (const ReceivedPart& p : parts) {
    auto& entry =
        seen.try_emplace(Key(p.message.phone, p.message.concat_reference, p.message.parts), 0, true)
            .first->second;
    ++entry.first;
    entry.second = entry.second && p.status == 1;
  }
  const uint32_t now = clock().TickCount();
  for (const ReceivedPart& p : parts) {
    const auto& entry = seen[Key(p.message.phone, p.message.concat_reference, p.message.parts)];
    if (entry.first >= p.message.parts && entry.second && AutoDeleteMsg != 1) continue;
    held_parts.Add(p, now);
  }
}
