// send, encode, inbox, read and delete: short messages out of and into the phone.
#include <cstdio>
#include <iostream>
#include <iterator>

#include "base/result_codes.h"
#include "base/scan_events.h"
#include "tools/cli/commands.h"
#include "tools/cli/console.h"
#include "tools/cli/events.h"

namespace cli {
namespace {

constexpr int kText = 1;
constexpr int kAutoshow = 3;
constexpr int kFlash = 4;
constexpr int kPollMs = 200;

int CodeOf(const Request& q) { return q.flash ? kFlash : q.autoshow ? kAutoshow : kText; }

// The text from the argument, or all of standard input for "-" or none; one line break that
// ends the input (as echo leaves it) is not part of the message.
Failure MessageText(const Request& q, std::string* text) {
  if (!q.text.empty() && q.text != "-") {
    *text = q.text;
    return {rc::kOk, ""};
  }
  text->assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  if (!text->empty() && text->back() == '\n') text->pop_back();
  if (!text->empty() && text->back() == '\r') text->pop_back();
  if (text->empty()) return {rc::kBadArgument, "no text to send"};
  return {rc::kOk, ""};
}

const char* StatusName(int status) {
  switch (status) {
    case 0: return "unread";
    case 1: return "read";
    case 2: return "unsent";
    case 3: return "sent";
    default: return "unknown";
  }
}

// A status report shows under its place too; the reference it tells of is a field of its own.
Record MessageRecord(const CMobile::LastReadMessage& m) {
  Record record = {Number("index", m.index),       Text("status", StatusName(m.status)),
                   Text("phone", m.phone),         Text("time", MessageTime(m.time)),
                   Text("kind", KindName(m.code)), Text("text", m.text)};
  if (m.reference >= 0) record.push_back(Number("reference", m.reference));
  return record;
}

Failure UseStorage(CMobile& m, const std::string& storage) {
  if (storage.empty() || m.SMSSetStorage(storage) == 1) return {rc::kOk, ""};
  return LastFailure(m);
}

// Waits for the delivery report on message `reference`; other events are left in the phone.
Failure AwaitReport(CMobile& m, int reference, int seconds, const Output& out) {
  const uint32_t start = m.clock().TickCount();
  while (m.clock().TickCount() - start < static_cast<uint32_t>(seconds) * 1000u) {
    if (Interrupted()) return {rc::kNoAnswer, "interrupted before the delivery report came"};
    const int event = m.CheckUnsolicited();
    if (event == 0) return {rc::kNotConnected, ""};
    if (event == scan_event::kNewReport && m.new_report.index == reference) {
      PrintReport(m.new_report, out);
      if (m.new_report.delivery == 1) return {rc::kOk, ""};
      return {rc::kTransferFailure, "the message was not delivered"};
    }
    m.clock().Sleep(kPollMs);
  }
  return {rc::kNoAnswer, "no delivery report within " + std::to_string(seconds) + " s"};
}

}  // namespace

Failure Send(CMobile& m, const Request& q, const Output& out) {
  std::string text;
  if (Failure f = MessageText(q, &text); f.code != rc::kOk) return f;
  m.SMSSendNeedReport = q.report ? 1 : 0;
  const bool progress = IsTerminal(stderr) && !out.json();
  int last_reference = -1;
  m.part_submitted = [&](int part, int parts, int reference) {
    last_reference = reference;
    if (progress && parts > 1) std::fprintf(stderr, "part %d of %d sent\n", part, parts);
    out.Line(
        {Text("event", "sent"), Number("part", part), Number("parts", parts),
         Number("reference", reference)},
        "reference " + std::to_string(reference) +
            (parts > 1 ? " (part " + std::to_string(part) + " of " + std::to_string(parts) + ")"
                       : ""));
  };
  const int result = m.SMSSend(q.number, text, CodeOf(q));
  m.part_submitted = nullptr;
  if (result == -1) return LastFailure(m);
  if (!q.report) return {rc::kOk, ""};
  return AwaitReport(m, last_reference, q.report_wait, out);
}

Failure Encode(CMobile& m, const Request& q, const Output& out) {
  std::string text;
  if (Failure f = MessageText(q, &text); f.code != rc::kOk) return f;
  m.SMSSendNeedReport = q.report ? 1 : 0;
  const std::string lines = m.SMSEncode(q.number, text, CodeOf(q));
  if (lines.empty()) return LastFailure(m);
  int part = 0;
  for (std::size_t at = 0, end; (end = lines.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string pdu = lines.substr(at, end - at);
    out.Line({Number("part", ++part), Text("pdu", pdu)}, pdu);
  }
  return {rc::kOk, ""};
}

// The whole memory in one listing; a message that does not decode stays in the phone unlisted.
Failure Inbox(CMobile& m, const Request& q, const Output& out) {
  if (Failure f = UseStorage(m, q.storage); f.code != rc::kOk) return f;
  std::vector<CMobile::LastReadMessage> messages;
  if (m.SMSList(&messages) != 1) return LastFailure(m);
  std::vector<Record> records;
  for (const CMobile::LastReadMessage& message : messages)
    records.push_back(MessageRecord(message));
  out.Table(records);
  if (q.delete_after)
    for (const CMobile::LastReadMessage& message : messages)
      if (m.SMSDelete(message.index) != 1) return LastFailure(m);
  return {rc::kOk, ""};
}

Failure Read(CMobile& m, const Request& q, const Output& out) {
  if (Failure f = UseStorage(m, q.storage); f.code != rc::kOk) return f;
  if (m.SMSRead(q.index) != 1) {
    if (m.last_error == rc::kOk || m.last_error == rc::kBadPdu)
      return {rc::kNotFound, "no message at index " + std::to_string(q.index)};
    return LastFailure(m);
  }
  out.Block(MessageRecord(m.sms_last_read));
  return {rc::kOk, ""};
}

Failure Delete(CMobile& m, const Request& q, const Output&) {
  if (Failure f = UseStorage(m, q.storage); f.code != rc::kOk) return f;
  if (m.SMSDelete(q.index) != 1) return LastFailure(m);
  return {rc::kOk, ""};
}

}  // namespace cli
