// The phone's message memories: choosing one, its size, and reading and deleting messages.
#include <map>
#include <tuple>

#include "driver/mobile.h"
#include "driver/answer.h"
#include "driver/answer_parsers.h"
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

// Some sticks take AT+CPMS only with all three memories named: `storage` for every use, or,
// for a memory that cannot be written or receive into (status reports), beside the two memories
// in use. On failure the last error keeps the reason the short form was refused.
bool CMobile::SetAllThreeMemories(const std::string& storage) {
  const int refused = last_error;
  if (refused == rc::kNoAnswer || connection.Status() != rc::kOk) return false;
  const std::string quoted = "\"" + storage + "\"";
  if (RunCommand("AT+CPMS=" + quoted + "," + quoted + "," + quoted + "\r") == 1) return true;
  const auto answer = Query("AT+CPMS?\r");
  const auto fields = answer ? AnswerFields(*answer, "+CPMS:") : std::nullopt;
  if (fields && fields->size() >= 7 && SafeInCommand((*fields)[3], AtField::kQuoted) &&
      SafeInCommand((*fields)[6], AtField::kQuoted) &&
      RunCommand("AT+CPMS=" + quoted + ",\"" + (*fields)[3] + "\",\"" + (*fields)[6] + "\"\r") == 1)
    return true;
  last_error = refused;
  return false;
}

int CMobile::SetMessageStorage(const std::string& storage) {
  last_error = rc::kOk;
  if (storage.empty() || !SafeInCommand(storage, AtField::kQuoted)) {
    last_error = rc::kBadArgument;
    return -1;
  }
  if (RunCommand(QuotedCommand("AT+CPMS=", storage)) != 1 && !SetAllThreeMemories(storage))
    return -1;
  message_storage = storage;
  return 1;
}

int CMobile::SMSSetStorage(const std::string& storage) {
  OperationFrame frame(*this);
  return frame ? SetMessageStorage(storage) : -1;
}

int CMobile::SMSGetCapacity() {
  OperationFrame frame(*this);
  if (!frame) return -1;
  const auto use = UseOfMemory(*this, QueryMessageStorage(), "AT+CPMS?\r", "+CPMS:");
  return use ? use->total : -1;
}

int CMobile::SMSGetCount() {
  OperationFrame frame(*this);
  if (!frame) return -1;
  const auto use = UseOfMemory(*this, QueryMessageStorage(), "AT+CPMS?\r", "+CPMS:");
  return use ? use->used : -1;
}

CMobile::SlotRead CMobile::ReadMessage(int index) {
  if (index < 0) return {SlotRead::kEmpty, rc::kBadArgument};  // some phones count from 0
  const std::string answer =
      connection.SendCommand("AT+CMGR=" + std::to_string(index) + "\r", "", 5000);
  const std::optional<StoredPdu> stored = StoredPduOf(answer);
  if (!AnswerOk(answer) || !stored) {
    // "OK" alone: some phones answer so for an empty slot.
    if (AnswerOk(answer) && !Contains(answer, "+CMGR:")) return {SlotRead::kEmpty, rc::kBadPdu};
    const int error = AnswerError(answer, connection.Status());
    last_error_number = AnswerErrorNumber(answer);
    if (error == rc::kInvalidIndex || error == rc::kNotFound ||
        Contains(answer, "+CMS ERROR: 321"))  // invalid memory index
      return {SlotRead::kEmpty, error};
    return {SlotRead::kLater, error == rc::kOk ? rc::kBadPdu : error};  // a message line missing
  }
  if (stored->tpdu_length == 0) return {SlotRead::kEmpty, rc::kBadPdu};
  const int parsed = DecodeStoredPdu(index, stored->status, stored->tpdu_length, stored->pdu);
  if (parsed != rc::kOk) return {SlotRead::kLater, parsed};
  return {SlotRead::kRead, rc::kOk};
}

int CMobile::DecodeStoredPdu(int index, int status, int tpdu_length, const std::string& pdu) {
  CSmsCodec::ReceivedSms& received = codec.received;
  received = CSmsCodec::ReceivedSms();
  received.pdu = pdu;
  received.index = index;
  received.status = status;
  return HoldsTpdu(received.pdu, tpdu_length) ? ParseReceived(received, DecodePage) : rc::kBadPdu;
}

namespace {

// The message codec.received holds, read from place `index`. The codec names a status report
// by the reference it tells of; the place stays where the message is kept.
CMobile::LastReadMessage MessageAt(int index, const CSmsCodec::ReceivedSms& received) {
  const bool report = received.code == received_kind::kStatusReport;
  const ReceivedMessage& decoded = received.decoded;
  return {index,
          received.phone,
          received.text,
          received.time,
          received.status,
          received.code,
          report ? received.index : -1,
          decoded.zone,
          decoded.part,
          decoded.parts,
          decoded.concat_reference,
          decoded.text};
}

}  // namespace

CMobile::MessageRead CMobile::SMSRead(int index) {
  MessageRead read;
  OperationFrame frame(*this);
  if (!frame) return read;
  read.asked = true;
  const SlotRead slot = ReadMessage(index);
  if (slot.outcome != SlotRead::kRead) {
    last_error = slot.error;
    return read;
  }
  const CSmsCodec::ReceivedSms& received = codec.received;
  if (received.phone.empty()) return read;  // not a message someone sent
  read.result = 1;
  read.message = MessageAt(index, received);
  return read;
}

int CMobile::SMSList(std::vector<LastReadMessage>* messages) {
  messages->clear();
  OperationFrame frame(*this);
  if (!frame) return -1;
  return ListStoredMessages(messages);
}

int CMobile::ListStoredMessages(std::vector<LastReadMessage>* messages) {
  messages->clear();
  // A full memory of a few hundred messages takes the phone a while to list.
  const auto answer = Query("AT+CMGL=4\r", 30000);
  if (!answer) return -1;
  for (const ListedPdu& listed : MessageList(*answer)) {
    const StoredPdu& stored = listed.message;
    if (stored.tpdu_length == 0 ||
        DecodeStoredPdu(listed.index, stored.status, stored.tpdu_length, stored.pdu) != rc::kOk)
      continue;
    messages->push_back(MessageAt(listed.index, codec.received));
  }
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

int CMobile::ReportStoredUnread() {
  OperationFrame frame(*this);
  if (!frame) return -1;
  return RememberUnread();
}

int CMobile::RememberUnread() {
  std::vector<LastReadMessage> listed;
  const int listed_ok = ListStoredMessages(&listed);
  // The listing may have marked them read: those found unread at Connect count too.
  for (const int index : unread_at_connect_) RememberAnnounced(false, message_storage, index);
  unread_at_connect_.clear();
  if (listed_ok != 1) return -1;
  for (const LastReadMessage& message : listed)
    if (message.status == 0) RememberAnnounced(false, message_storage, message.index);
  return 1;
}

void CMobile::PickUpHeldParts() {
  scan_.DropStoredParts();
  unread_at_connect_.clear();
  const std::string answer = connection.SendCommand("AT+CMGL=4\r", "", 10000);
  if (!AnswerOk(answer)) return;
  std::vector<ReceivedPart> parts;
  for (const ListedPdu& listed : MessageList(answer)) {
    const StoredPdu& stored = listed.message;
    if (stored.status > 1 || !HoldsTpdu(stored.pdu, stored.tpdu_length)) continue;  // not received
    ReceivedMessage message = ParseReceivedMessage(stored.pdu, stored.status);
    if (message.kind == received_kind::kStatusReport) continue;
    if (message.parts < 2) {
      // Listing marks a message read on most phones: remember the unread ones for a host that
      // asks for them (ReportStoredUnread).
      if (stored.status == 0) unread_at_connect_.push_back(listed.index);
      continue;
    }
    parts.push_back({message_storage, listed.index, stored.status, std::move(message)});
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
    scan_.Hold(p, now);
  }
}
