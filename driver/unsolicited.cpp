// The scan of what the phone says unasked: new messages, delivery reports and incoming calls,
// at most one event a pass, found in the lines the channel set aside from where the last pass
// left off.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "driver/mobile.h"
#include "driver/answer_parsers.h"
#include "driver/received_pdu.h"
#include "link/log_file.h"
#include "base/result_codes.h"
#include "base/scan_events.h"
#include "platform/codepage.h"

namespace {

// Past this length the buffer is cut back to about its last kKeptInput characters.
constexpr std::size_t kTrimAbove = 1024;
constexpr std::size_t kKeptInput = 512;
// Lines still to be handled are kept up to this much input: more than any burst of events
// takes, and a phone that never ends a line cannot make the buffer grow without bound.
constexpr std::size_t kKeptAtMost = 8192;
// An announced message that cannot be read yet is tried again this much later, for this long,
// and this many wait at most.
constexpr uint32_t kRetryAfterMs = 1000;
constexpr uint32_t kPendingAtMostMs = 120000;
constexpr std::size_t kMostPending = 32;

// How the phone announces one kind of received message: stored ("+CMTI:" memory, index) or
// handed over directly ("+CMT:" [alpha,] length, then the PDU line).
struct Announcement {
  const char* stored;
  const char* direct;
  bool report;  // status reports (Code 6) rather than messages
  int CMobile::*auto_delete;
  int CMobile::UnsolicitedScan::*position;
};

const Announcement kMessages{"+CMTI:", "+CMT:", false, &CMobile::AutoDeleteMsg,
                             &CMobile::UnsolicitedScan::message};
const Announcement kReports{"+CDSI:", "+CDS:", true, &CMobile::AutoDeleteReport,
                            &CMobile::UnsolicitedScan::report};
const std::initializer_list<const char*> kCallWords = {"RING", "+CLCC:", "+CLIP:"};

// Where the first of `words` occurs in `text` at or after `from`; npos when none does.
std::size_t FindFirst(const std::string& text, int from, std::initializer_list<const char*> words) {
  std::size_t first = std::string::npos;
  for (const char* word : words)
    first = std::min(first, text.find(word, static_cast<std::size_t>(std::max(from, 0))));
  return first;
}

// The line that starts at `at`, with its line end; empty while its line end has not arrived.
std::string WholeLine(const std::string& text, std::size_t at) {
  const std::size_t end = text.find_first_of("\r\n", at);
  return end == std::string::npos ? std::string() : text.substr(at, end + 1 - at);
}

// The received record is the kind announced, decoded, with a sender.
bool Decoded(const CMobile& m, const Announcement& kind) {
  const CSmsCodec::ReceivedSms& received = m.codec.received;
  const bool report = received.code == received_kind::kStatusReport;
  return report == kind.report && !received.phone.empty();
}

const Announcement& KindOf(const CMobile::PendingRead& pending) {
  return pending.report ? kReports : kMessages;
}

// Keeps an announcement until its message is read. The same slot announced again is one
// message; past kMostPending the one waiting longest is given up.
void Remember(CMobile& m, bool report, const std::string& memory, int index) {
  std::vector<CMobile::PendingRead>& pending = m.pending_reads;
  for (const CMobile::PendingRead& p : pending)
    if (p.report == report && p.index == index && p.memory == memory) return;
  if (pending.size() >= kMostPending) {
    DiagnosticLog().WriteStamped("Announced " + pending.front().memory + " " +
                                 std::to_string(pending.front().index) +
                                 " given up: too many waiting");
    pending.erase(pending.begin());
  }
  const uint32_t now = m.clock().TickCount();
  pending.push_back({report, memory, index, now, now});
}

// Remembers every stored announcement of `kind` from its position on. Returns where a message
// handed over directly starts, which is left for later; npos when there is none.
std::size_t CollectAnnouncements(CMobile& m, const Announcement& kind, const std::string& input) {
  for (;;) {
    const std::size_t at = FindFirst(input, m.scan.*kind.position, {kind.stored, kind.direct});
    if (at == std::string::npos || input.compare(at, std::strlen(kind.stored), kind.stored) != 0)
      return at;
    const std::string line = WholeLine(input, at);
    if (line.empty()) return std::string::npos;  // still arriving: the next pass looks again
    m.scan.*kind.position = static_cast<int>(at + std::strlen(kind.stored));
    if (!kind.report) DiagnosticLog().WriteStamped(line);
    if (const auto announced = AnnouncementOf(line, kind.stored))
      Remember(m, kind.report, announced->memory, announced->index);
  }
}

enum class Outcome { kRead, kGone, kLater };

// One try at reading slot `index` of the current memory into the codec's received record.
Outcome ReadSlot(CMobile& m, const Announcement& kind, int index) {
  switch (m.ReadMessage(index).outcome) {
    // Read and decoded: the message, or something else that will not become it.
    case CMobile::SlotRead::kRead: return Decoded(m, kind) ? Outcome::kRead : Outcome::kGone;
    case CMobile::SlotRead::kEmpty: return Outcome::kGone;
    case CMobile::SlotRead::kLater: break;  // a busy SIM, no answer, a garbled line
  }
  return Outcome::kLater;
}

// Deletes the stored ones of `parts` (memory, index), choosing each one's memory; the current
// memory is the same afterwards. A part whose memory cannot be chosen stays.
void DeleteStored(CMobile& m, const std::vector<ReceivedPart>& parts) {
  const std::string previous = m.message_storage;
  for (const ReceivedPart& part : parts) {
    if (part.memory.empty()) continue;  // handed over directly: never stored
    if (part.memory != m.message_storage && m.SetMessageStorage(part.memory) != 1) continue;
    m.connection.SendCommand("AT+CMGD=" + std::to_string(part.index) + "\r", "", 5000);
  }
  if (m.message_storage != previous && !previous.empty()) m.SetMessageStorage(previous);
}

// The message the codec's received record holds, as a part of a long message to hold rather
// than report (JoinParts 1).
bool HeldForJoining(CMobile& m, const std::string& memory, int index) {
  const CSmsCodec::ReceivedSms& received = m.codec.received;
  if (m.JoinParts != 1 || received.decoded.parts < 2) return false;
  m.held_parts.Add({memory, index, received.status, received.decoded}, m.clock().TickCount());
  return true;
}

void TakeNewMessage(CMobile& m) {
  const CSmsCodec::ReceivedSms& r = m.codec.received;
  m.new_message = {r.index, r.phone, r.text, r.time, r.code, r.decoded.zone};
}

void TakeNewReport(CMobile& m) {
  const CSmsCodec::ReceivedSms& r = m.codec.received;
  m.new_report = {r.index, r.phone, r.time, r.delivered, r.decoded.report_status, r.decoded.zone};
}

// A report read into the codec, kept for NewReport unless JoinReports holds it for the rest of
// its message. True when NewReport is due.
bool TakeReport(CMobile& m) {
  TakeNewReport(m);
  if (m.JoinReports != 1) return true;
  const CMobile::NewReport r = m.new_report;
  ReportJoiner::Final final;
  switch (m.sent_reports.Take(r.index, r.status, r.phone, r.time, r.zone, &final)) {
    case ReportJoiner::Taken::kNotOurs: return true;
    case ReportJoiner::Taken::kHeld:
      DiagnosticLog().WriteStamped("Report on reference " + std::to_string(r.index) +
                                   " held for its message: TP-ST " + std::to_string(r.status));
      return false;
    case ReportJoiner::Taken::kLate:
      DiagnosticLog().WriteStamped("Report on reference " + std::to_string(r.index) +
                                   " left out: its part or its message was reported already");
      return false;
    case ReportJoiner::Taken::kFinal: break;
  }
  m.new_report = {final.reference,         final.phone, final.time,
                  final.delivered ? 1 : 0, r.status,    final.zone};
  return true;
}

// A sent message whose reports are not all in after JoinTimeout: one NewReport, not delivered.
bool GiveOutUnreported(CMobile& m) {
  if (m.JoinReports != 1) return false;
  // Past about three weeks the tick count's wrap would cut the wait short.
  const uint32_t timeout_s = static_cast<uint32_t>(std::clamp(m.JoinTimeout, 0, 2000000));
  ReportJoiner::Final final;
  if (!m.sent_reports.TakeExpired(m.clock().TickCount(), timeout_s * 1000u, &final)) return false;
  std::string missing;
  for (int reference : final.missing) missing += " " + std::to_string(reference);
  DiagnosticLog().WriteStamped("Message (reference " + std::to_string(final.reference) + ") to " +
                               final.phone + " reported not delivered: no final report on" +
                               missing + " within " + std::to_string(timeout_s) + " s");
  m.new_report = {final.reference, final.phone, final.time, 0, -1, final.zone};
  return true;
}

// Tries the first announcement that is due. Its message is read only from the memory it was
// announced in. Returns the scan event (a new message or report), or 0.
int ReadPending(CMobile& m) {
  std::vector<CMobile::PendingRead>& pending = m.pending_reads;
  const uint32_t now = m.clock().TickCount();
  auto due = pending.begin();
  while (due != pending.end()) {
    if (now - due->announced > kPendingAtMostMs) {
      DiagnosticLog().WriteStamped("Announced " + due->memory + " " + std::to_string(due->index) +
                                   " given up: not readable");
      due = pending.erase(due);
    } else if (static_cast<int32_t>(now - due->next_try) >= 0) {
      break;
    } else {
      ++due;
    }
  }
  if (due == pending.end()) return 0;
  const CMobile::PendingRead p = *due;
  const Announcement& kind = KindOf(p);
  const std::string previous = m.message_storage;
  Outcome outcome = Outcome::kLater;
  if (p.memory == m.message_storage || m.SetMessageStorage(p.memory) == 1)
    outcome = ReadSlot(m, kind, p.index);
  if (outcome == Outcome::kLater) {
    due->next_try = now + kRetryAfterMs;
    // The others get their turn before this one is tried again.
    std::rotate(due, due + 1, pending.end());
  } else {
    pending.erase(due);
  }
  int event = 0;
  if (outcome == Outcome::kRead && !HeldForJoining(m, p.memory, p.index)) {
    if (m.*kind.auto_delete == 1)
      m.connection.SendCommand("AT+CMGD=" + std::to_string(p.index) + "\r", "", 5000);
    if (kind.report) {
      if (TakeReport(m)) event = scan_event::kNewReport;
    } else {
      TakeNewMessage(m);
      DiagnosticLog().WriteStamped("NEW Message");
      event = scan_event::kNewMessage;
    }
  }
  if (m.message_storage != previous && !previous.empty()) m.SetMessageStorage(previous);
  return event;
}

// The message handed over directly at `at` ("+CMT:" [alpha,] length, then the PDU line), read
// into the codec's received record. False while it is still arriving or when it cannot be read.
bool ReadDirect(CMobile& m, const Announcement& kind, const std::string& input, std::size_t at) {
  PduLines lines;
  if (!ReadPduLines(input, at, std::strlen(kind.direct), &lines))
    return false;  // still arriving: the next pass looks again
  m.scan.*kind.position = static_cast<int>(at + std::strlen(kind.direct));
  if (!HoldsTpdu(lines.pdu, lines.tpdu_length)) return false;
  CSmsCodec::ReceivedSms& received = m.codec.received;
  received = CSmsCodec::ReceivedSms();
  received.pdu = lines.pdu;
  return ParseReceived(received, m.DecodePage) == rc::kOk && Decoded(m, kind);
}

// The parts of an incomplete long message as runs of the parts that came, each run decoded as
// one text, and the numbers of the parts that did not come.
void TakeRuns(CMobile& m, const JoinedMessage& joined) {
  CMobile::NewMessage& message = m.new_message;
  const ReceivedMessage& head = joined.parts.front().message;
  message.parts = head.parts;
  std::size_t next = 0;
  int part = 1;
  while (part <= head.parts) {
    if (next == joined.parts.size() || joined.parts[next].message.part != part) {
      message.missing.push_back(part++);
      continue;
    }
    JoinedMessage run;
    while (next < joined.parts.size() && joined.parts[next].message.part == part) {
      run.parts.push_back(joined.parts[next++]);
      ++part;
    }
    const std::string text =
        head.octets ? run.Data() : platform::FromUtf16(run.Text(), m.DecodePage);
    message.runs.push_back({run.parts.front().message.part, part - 1, text});
  }
}

// A long message whose parts are all there, or whose wait is over: one NewMsg with the text of
// every part that came, in order. The stored parts go together when AutoDeleteMsg asks.
bool GiveOutJoined(CMobile& m) {
  // Past about three weeks the tick count's wrap would cut the wait short.
  const uint32_t timeout_s = static_cast<uint32_t>(std::clamp(m.JoinTimeout, 0, 2000000));
  JoinedMessage joined;
  if (!m.held_parts.Take(m.clock().TickCount(), timeout_s * 1000u, &joined)) return false;
  const ReceivedPart& first = joined.parts.front();
  const ReceivedMessage& head = first.message;
  const std::string phone = platform::FromUtf16(head.phone, m.DecodePage);
  if (joined.missing > 0)
    DiagnosticLog().WriteStamped("Long message from " + phone + " (reference " +
                                 std::to_string(head.concat_reference) + ") reported with " +
                                 std::to_string(joined.missing) + " of " +
                                 std::to_string(head.parts) + " parts missing");
  if (m.AutoDeleteMsg == 1) DeleteStored(m, joined.parts);
  const std::string text =
      head.octets ? joined.Data() : platform::FromUtf16(joined.Text(), m.DecodePage);
  m.new_message = {first.index, phone, text, head.time, head.kind, head.zone};
  if (joined.missing > 0) TakeRuns(m, joined);
  DiagnosticLog().WriteStamped("NEW Message");
  return true;
}

// The call rule: the same caller again within 8 s is the call already reported.
bool NewCaller(CMobile& m, const std::string& number) {
  const uint32_t now = m.clock().TickCount();
  const uint32_t since = std::min(now - m.scan.last_call_time, m.scan.last_call_time - now);
  m.scan.last_call_time = now;
  if (since <= 8000 && number == m.incoming_caller) return false;
  m.incoming_caller = number;
  if (m.AutoHangup == 1) m.connection.SendCommand("ATH\r", "", 2000);
  return true;
}

// An incoming call in the first "+CLCC:" line of `text` at or after `from`; `from` moves past
// the line looked at.
bool ListedCaller(CMobile& m, const std::string& text, std::size_t* from) {
  const std::size_t listed = text.find("+CLCC:", *from);
  const std::string call = listed == std::string::npos ? "" : WholeLine(text, listed);
  if (call.empty()) return false;
  *from = listed + 6;
  // The list also shows the calls this phone makes: those give no caller.
  const auto caller = IncomingCallCaller(call);
  return caller && NewCaller(m, *caller);
}

bool IncomingCall(CMobile& m, const std::string& input) {
  int& position = m.scan.call;
  const std::size_t ring = input.find("RING", static_cast<std::size_t>(position));
  if (ring != std::string::npos) {
    position = static_cast<int>(ring + 6);
    // Without the caller's number the call list tells it.
    if (input.find("+CLIP", static_cast<std::size_t>(position)) == std::string::npos) {
      const std::string calls = m.connection.SendCommand("AT+CLCC\r", "", 2000);
      std::size_t from = 0;
      if (ListedCaller(m, calls, &from)) return true;
    }
  }
  std::size_t from = static_cast<std::size_t>(position);
  const bool listed = ListedCaller(m, input, &from);
  position = static_cast<int>(from);
  if (listed) return true;
  const std::size_t clip = input.find("+CLIP:", static_cast<std::size_t>(position));
  const std::string caller = clip == std::string::npos ? "" : WholeLine(input, clip);
  if (!caller.empty()) {
    position = static_cast<int>(clip + 6);
    const auto number = ClipCaller(caller);
    if (number && NewCaller(m, *number)) return true;
  }
  return false;
}

// A USSD the network sent unasked, in the first "+CUSD:" line from the scan's place on.
bool UssdPush(CMobile& m, const std::string& input) {
  const std::size_t at = input.find("+CUSD:", static_cast<std::size_t>(m.scan.ussd));
  // A menu's text holds line breaks: the entry ends at its CR LF.
  const std::size_t end = at == std::string::npos ? at : input.find("\r\n", at);
  if (end == std::string::npos) return false;
  const std::string line = input.substr(at, end - at);
  m.scan.ussd = static_cast<int>(at + 6);
  return m.TakeUssdLine(line);
}

// Drops the whole lines within the first n characters; the positions follow.
void Drop(CMobile& m, int n) {
  if (n < 1) return;
  const int dropped = static_cast<int>(m.connection.DropUnsolicited(static_cast<std::size_t>(n)));
  for (int* position : {&m.scan.message, &m.scan.report, &m.scan.call, &m.scan.ussd})
    *position = std::max(*position - dropped, 0);
}

// Drops what every search has passed, then keeps the buffer short, but never cuts into a line
// a search has still to handle: a message handed over directly exists nowhere else.
void TrimInput(CMobile& m) {
  Drop(m, std::min({m.scan.message, m.scan.report, m.scan.call, m.scan.ussd}));
  const std::string rest = m.connection.UnsolicitedText();
  if (rest.size() <= kTrimAbove) return;
  std::size_t cut = rest.size() - kKeptInput;
  cut = std::min(cut, FindFirst(rest, m.scan.message, {kMessages.stored, kMessages.direct}));
  cut = std::min(cut, FindFirst(rest, m.scan.report, {kReports.stored, kReports.direct}));
  cut = std::min(cut, FindFirst(rest, m.scan.call, kCallWords));
  cut = std::min(cut, FindFirst(rest, m.scan.ussd, {"+CUSD:"}));
  if (rest.size() > kKeptAtMost) cut = std::max(cut, rest.size() - kKeptAtMost);
  Drop(m, static_cast<int>(cut));
}

int Scan(CMobile& m) {
  m.connection.ReadInput();
  const std::string input = m.connection.UnsolicitedText();
  const std::size_t direct_message = CollectAnnouncements(m, kMessages, input);
  const std::size_t direct_report = CollectAnnouncements(m, kReports, input);
  if (const int event = ReadPending(m)) return event;
  if (direct_message != std::string::npos && ReadDirect(m, kMessages, input, direct_message) &&
      !HeldForJoining(m, "", 0)) {
    TakeNewMessage(m);
    return scan_event::kNewMessage;
  }
  if (GiveOutJoined(m)) return scan_event::kNewMessage;
  if (direct_report != std::string::npos && ReadDirect(m, kReports, input, direct_report) &&
      TakeReport(m))
    return scan_event::kNewReport;
  if (GiveOutUnreported(m)) return scan_event::kNewReport;
  if (IncomingCall(m, input)) return scan_event::kIncomingCall;
  if (UssdPush(m, input)) return scan_event::kNewUssd;
  TrimInput(m);
  return 1;
}

}  // namespace

std::optional<std::string> CMobile::WaitForUnsolicited(const std::string& prefix, int timeout_ms,
                                                       uint64_t mark) {
  auto taken = connection.WaitForUnsolicited(prefix, timeout_ms, mark);
  if (!taken) return std::nullopt;
  // The scan's places after the line taken out move back by its length.
  const int at = static_cast<int>(taken->offset);
  const int length = static_cast<int>(taken->entry.size() + 2);
  for (int* position : {&scan.message, &scan.report, &scan.call, &scan.ussd})
    if (*position > at) *position = std::max(*position - length, at);
  return std::move(taken->entry);
}

int CMobile::CheckUnsolicited() {
  if (busy) return -1;
  if (const int event = NextLinkEvent()) return event;
  if (link_.lost) return HealPass();
  if (!connection.IsOpen()) return 0;
  busy = 1;
  const int result = Scan(*this);
  if (result == 1) ProbeIdleLink();
  busy = 0;
  NoticeLostLink();
  if (result == 1)
    if (const int event = NextLinkEvent()) return event;
  return result;
}

void CMobile::RememberAnnounced(bool report, const std::string& memory, int index) {
  Remember(*this, report, memory, index);
}
