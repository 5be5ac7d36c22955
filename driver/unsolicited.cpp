// The scan of what the phone says unasked: new messages, delivery reports and incoming calls,
// at most one event a pass, found in the lines the channel set aside from where the last pass
// left off.
#include "driver/unsolicited.h"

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

// How the phone announces one kind of received message: stored ("+CMTI:" memory, index) or
// handed over directly ("+CMT:" [alpha,] length, then the PDU line).
struct UnsolicitedScan::Kind {
  const char* stored;
  const char* direct;
  bool report;  // status reports (Code 6) rather than messages
  int CMobile::*auto_delete;
  Search search;

  static const Kind kMessages;
  static const Kind kReports;
};

const UnsolicitedScan::Kind UnsolicitedScan::Kind::kMessages{
    "+CMTI:", "+CMT:", false, &CMobile::AutoDeleteMsg, kMessageSearch};
const UnsolicitedScan::Kind UnsolicitedScan::Kind::kReports{
    "+CDSI:", "+CDS:", true, &CMobile::AutoDeleteReport, kReportSearch};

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

// The received record is the kind announced (a report or a message), decoded, with a sender.
bool Decoded(const CMobile& m, bool report) {
  const CSmsCodec::ReceivedSms& received = m.codec.received;
  return (received.code == received_kind::kStatusReport) == report && !received.phone.empty();
}

enum class Outcome { kRead, kGone, kLater };

// One try at reading slot `index` of the current memory into the codec's received record.
Outcome ReadSlot(CMobile& m, bool report, int index) {
  switch (m.ReadMessage(index).outcome) {
    // Read and decoded: the message, or something else that will not become it.
    case CMobile::SlotRead::kRead: return Decoded(m, report) ? Outcome::kRead : Outcome::kGone;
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

NewMessage MessageOf(const CSmsCodec::ReceivedSms& r) {
  NewMessage message;
  message.index = r.index;
  message.phone = r.phone;
  message.text = r.text;
  message.time = r.time;
  message.code = r.code;
  message.zone = r.decoded.zone;
  return message;
}

// A report read into the codec, given out for NewReport unless JoinReports holds it for the
// rest of its message; nothing when no NewReport is due.
std::optional<NewReport> TakeReport(CMobile& m) {
  const CSmsCodec::ReceivedSms& received = m.codec.received;
  const NewReport r{received.index,
                    received.phone,
                    received.time,
                    received.delivered,
                    received.decoded.report_status,
                    received.decoded.zone};
  if (m.JoinReports != 1) return r;
  ReportJoiner::Final final;
  switch (m.sent_reports.Take(r.index, r.status, r.phone, r.time, r.zone, &final)) {
    case ReportJoiner::Taken::kNotOurs: return r;
    case ReportJoiner::Taken::kHeld:
      DiagnosticLog().WriteStamped("Report on reference " + std::to_string(r.index) +
                                   " held for its message: TP-ST " + std::to_string(r.status));
      return std::nullopt;
    case ReportJoiner::Taken::kLate:
      DiagnosticLog().WriteStamped("Report on reference " + std::to_string(r.index) +
                                   " left out: its part or its message was reported already");
      return std::nullopt;
    case ReportJoiner::Taken::kFinal: break;
  }
  return NewReport{final.reference,         final.phone, final.time,
                   final.delivered ? 1 : 0, r.status,    final.zone};
}

// A sent message whose reports are not all in after JoinTimeout: one NewReport, not delivered.
std::optional<NewReport> GiveOutUnreported(CMobile& m) {
  if (m.JoinReports != 1) return std::nullopt;
  // Past about three weeks the tick count's wrap would cut the wait short.
  const uint32_t timeout_s = static_cast<uint32_t>(std::clamp(m.JoinTimeout, 0, 2000000));
  ReportJoiner::Final final;
  if (!m.sent_reports.TakeExpired(m.clock().TickCount(), timeout_s * 1000u, &final))
    return std::nullopt;
  std::string missing;
  for (int reference : final.missing) missing += " " + std::to_string(reference);
  DiagnosticLog().WriteStamped("Message (reference " + std::to_string(final.reference) + ") to " +
                               final.phone + " reported not delivered: no final report on" +
                               missing + " within " + std::to_string(timeout_s) + " s");
  return NewReport{final.reference, final.phone, final.time, 0, -1, final.zone};
}

// The parts of an incomplete long message as runs of the parts that came, each run decoded as
// one text, and the numbers of the parts that did not come.
void TakeRuns(const JoinedMessage& joined, int decode_page, NewMessage* message) {
  const ReceivedMessage& head = joined.parts.front().message;
  message->parts = head.parts;
  std::size_t next = 0;
  int part = 1;
  while (part <= head.parts) {
    if (next == joined.parts.size() || joined.parts[next].message.part != part) {
      message->missing.push_back(part++);
      continue;
    }
    JoinedMessage run;
    while (next < joined.parts.size() && joined.parts[next].message.part == part) {
      run.parts.push_back(joined.parts[next++]);
      ++part;
    }
    const std::string text =
        head.octets ? run.Data() : platform::FromUtf16(run.Text(), decode_page);
    message->runs.push_back({run.parts.front().message.part, part - 1, text});
  }
}

ScanResult Found(int event) {
  ScanResult result;
  result.event = event;
  return result;
}

ScanResult FoundMessage(NewMessage message) {
  ScanResult result = Found(scan_event::kNewMessage);
  result.message = std::move(message);
  return result;
}

ScanResult FoundReport(NewReport report) {
  ScanResult result = Found(scan_event::kNewReport);
  result.report = std::move(report);
  return result;
}

}  // namespace

void UnsolicitedScan::Remember(bool report, const std::string& memory, int index, uint32_t now) {
  for (const PendingRead& p : pending_)
    if (p.report == report && p.index == index && p.memory == memory) return;
  if (pending_.size() >= kMostPending) {
    DiagnosticLog().WriteStamped("Announced " + pending_.front().memory + " " +
                                 std::to_string(pending_.front().index) +
                                 " given up: too many waiting");
    pending_.erase(pending_.begin());
  }
  pending_.push_back({report, memory, index, now, now});
}

// Remembers every stored announcement of `kind` from its position on. Returns where a message
// handed over directly starts, which is left for later; npos when there is none.
std::size_t UnsolicitedScan::CollectAnnouncements(CMobile& m, const Kind& kind,
                                                  const std::string& input) {
  int& position = positions_[kind.search];
  for (;;) {
    const std::size_t at = FindFirst(input, position, {kind.stored, kind.direct});
    if (at == std::string::npos || input.compare(at, std::strlen(kind.stored), kind.stored) != 0)
      return at;
    const std::string line = WholeLine(input, at);
    if (line.empty()) return std::string::npos;  // still arriving: the next pass looks again
    position = static_cast<int>(at + std::strlen(kind.stored));
    if (!kind.report) DiagnosticLog().WriteStamped(line);
    if (const auto announced = AnnouncementOf(line, kind.stored))
      Remember(kind.report, announced->memory, announced->index, m.clock().TickCount());
  }
}

// The message the codec's received record holds, as a part of a long message to hold rather
// than report (JoinParts 1).
bool UnsolicitedScan::HeldForJoining(CMobile& m, const std::string& memory, int index) {
  const CSmsCodec::ReceivedSms& received = m.codec.received;
  if (m.JoinParts != 1 || received.decoded.parts < 2) return false;
  held_.Add({memory, index, received.status, received.decoded}, m.clock().TickCount());
  return true;
}

// Tries the first announcement that is due. Its message is read only from the memory it was
// announced in. Returns the new message or report, or nothing found.
ScanResult UnsolicitedScan::ReadPending(CMobile& m) {
  const uint32_t now = m.clock().TickCount();
  auto due = pending_.begin();
  while (due != pending_.end()) {
    if (now - due->announced > kPendingAtMostMs) {
      DiagnosticLog().WriteStamped("Announced " + due->memory + " " + std::to_string(due->index) +
                                   " given up: not readable");
      due = pending_.erase(due);
    } else if (static_cast<int32_t>(now - due->next_try) >= 0) {
      break;
    } else {
      ++due;
    }
  }
  if (due == pending_.end()) return Found(0);
  const PendingRead p = *due;
  const Kind& kind = p.report ? Kind::kReports : Kind::kMessages;
  const std::string previous = m.message_storage;
  Outcome outcome = Outcome::kLater;
  if (p.memory == m.message_storage || m.SetMessageStorage(p.memory) == 1)
    outcome = ReadSlot(m, kind.report, p.index);
  if (outcome == Outcome::kLater) {
    due->next_try = now + kRetryAfterMs;
    // The others get their turn before this one is tried again.
    std::rotate(due, due + 1, pending_.end());
  } else {
    pending_.erase(due);
  }
  ScanResult found = Found(0);
  if (outcome == Outcome::kRead && !HeldForJoining(m, p.memory, p.index)) {
    if (m.*kind.auto_delete == 1)
      m.connection.SendCommand("AT+CMGD=" + std::to_string(p.index) + "\r", "", 5000);
    if (kind.report) {
      if (auto report = TakeReport(m)) found = FoundReport(std::move(*report));
    } else {
      found = FoundMessage(MessageOf(m.codec.received));
      DiagnosticLog().WriteStamped("NEW Message");
    }
  }
  if (m.message_storage != previous && !previous.empty()) m.SetMessageStorage(previous);
  return found;
}

// The message handed over directly at `at` ("+CMT:" [alpha,] length, then the PDU line), read
// into the codec's received record. False while it is still arriving or when it cannot be read.
bool UnsolicitedScan::ReadDirect(CMobile& m, const Kind& kind, const std::string& input,
                                 std::size_t at) {
  PduLines lines;
  if (!ReadPduLines(input, at, std::strlen(kind.direct), &lines))
    return false;  // still arriving: the next pass looks again
  positions_[kind.search] = static_cast<int>(at + std::strlen(kind.direct));
  if (!HoldsTpdu(lines.pdu, lines.tpdu_length)) return false;
  CSmsCodec::ReceivedSms& received = m.codec.received;
  received = CSmsCodec::ReceivedSms();
  received.pdu = lines.pdu;
  return ParseReceived(received, m.DecodePage) == rc::kOk && Decoded(m, kind.report);
}

// A long message whose parts are all there, or whose wait is over: one NewMsg with the text of
// every part that came, in order. The stored parts go together when AutoDeleteMsg asks.
std::optional<NewMessage> UnsolicitedScan::GiveOutJoined(CMobile& m) {
  // Past about three weeks the tick count's wrap would cut the wait short.
  const uint32_t timeout_s = static_cast<uint32_t>(std::clamp(m.JoinTimeout, 0, 2000000));
  JoinedMessage joined;
  if (!held_.Take(m.clock().TickCount(), timeout_s * 1000u, &joined)) return std::nullopt;
  const ReceivedPart& first = joined.parts.front();
  const ReceivedMessage& head = first.message;
  const std::string phone = platform::FromUtf16(head.phone, m.DecodePage);
  if (joined.missing > 0)
    DiagnosticLog().WriteStamped("Long message from " + phone + " (reference " +
                                 std::to_string(head.concat_reference) + ") reported with " +
                                 std::to_string(joined.missing) + " of " +
                                 std::to_string(head.parts) + " parts missing");
  if (m.AutoDeleteMsg == 1) DeleteStored(m, joined.parts);
  NewMessage message;
  message.index = first.index;
  message.phone = phone;
  message.text = head.octets ? joined.Data() : platform::FromUtf16(joined.Text(), m.DecodePage);
  message.time = head.time;
  message.code = head.kind;
  message.zone = head.zone;
  if (joined.missing > 0) TakeRuns(joined, m.DecodePage, &message);
  DiagnosticLog().WriteStamped("NEW Message");
  return message;
}

// The call rule: the same caller again within 8 s is the call already reported.
bool UnsolicitedScan::NewCaller(CMobile& m, const std::string& number) {
  const uint32_t now = m.clock().TickCount();
  const uint32_t since = std::min(now - last_call_time_, last_call_time_ - now);
  last_call_time_ = now;
  if (since <= 8000 && number == last_caller_) return false;
  last_caller_ = number;
  if (m.AutoHangup == 1) m.connection.SendCommand("ATH\r", "", 2000);
  return true;
}

// An incoming call in the first "+CLCC:" line of `text` at or after `from`; `from` moves past
// the line looked at.
bool UnsolicitedScan::ListedCaller(CMobile& m, const std::string& text, std::size_t* from) {
  const std::size_t listed = text.find("+CLCC:", *from);
  const std::string call = listed == std::string::npos ? "" : WholeLine(text, listed);
  if (call.empty()) return false;
  *from = listed + 6;
  // The list also shows the calls this phone makes: those give no caller.
  const auto caller = IncomingCallCaller(call);
  return caller && NewCaller(m, *caller);
}

// The caller of a new incoming call, when the input tells one.
std::optional<std::string> UnsolicitedScan::IncomingCall(CMobile& m, const std::string& input) {
  int& position = positions_[kCallSearch];
  const std::size_t ring = input.find("RING", static_cast<std::size_t>(position));
  if (ring != std::string::npos) {
    position = static_cast<int>(ring + 6);
    // Without the caller's number the call list tells it.
    if (input.find("+CLIP", static_cast<std::size_t>(position)) == std::string::npos) {
      const std::string calls = m.connection.SendCommand("AT+CLCC\r", "", 2000);
      std::size_t from = 0;
      if (ListedCaller(m, calls, &from)) return last_caller_;
    }
  }
  std::size_t from = static_cast<std::size_t>(position);
  const bool listed = ListedCaller(m, input, &from);
  position = static_cast<int>(from);
  if (listed) return last_caller_;
  const std::size_t clip = input.find("+CLIP:", static_cast<std::size_t>(position));
  const std::string caller = clip == std::string::npos ? "" : WholeLine(input, clip);
  if (!caller.empty()) {
    position = static_cast<int>(clip + 6);
    const auto number = ClipCaller(caller);
    if (number && NewCaller(m, *number)) return last_caller_;
  }
  return std::nullopt;
}

// A USSD the network sent unasked, in the first "+CUSD:" line from the scan's place on.
std::optional<NewUssd> UnsolicitedScan::UssdPush(CMobile& m, const std::string& input) {
  int& position = positions_[kUssdSearch];
  const std::size_t at = input.find("+CUSD:", static_cast<std::size_t>(position));
  // A menu's text holds line breaks: the entry ends at its CR LF.
  const std::size_t end = at == std::string::npos ? at : input.find("\r\n", at);
  if (end == std::string::npos) return std::nullopt;
  const std::string line = input.substr(at, end - at);
  position = static_cast<int>(at + 6);
  return m.TakeUssdLine(line);
}

// Drops the whole lines within the first n characters; the positions follow.
void UnsolicitedScan::Drop(CMobile& m, int n) {
  if (n < 1) return;
  const int dropped = static_cast<int>(m.connection.DropUnsolicited(static_cast<std::size_t>(n)));
  for (int& position : positions_) position = std::max(position - dropped, 0);
}

// Drops what every search has passed, then keeps the buffer short, but never cuts into a line
// a search has still to handle: a message handed over directly exists nowhere else.
void UnsolicitedScan::TrimInput(CMobile& m) {
  Drop(m, *std::min_element(positions_.begin(), positions_.end()));
  const std::string rest = m.connection.UnsolicitedText();
  if (rest.size() <= kTrimAbove) return;
  std::size_t cut = rest.size() - kKeptInput;
  const Kind& messages = Kind::kMessages;
  const Kind& reports = Kind::kReports;
  cut = std::min(cut,
                 FindFirst(rest, positions_[kMessageSearch], {messages.stored, messages.direct}));
  cut = std::min(cut, FindFirst(rest, positions_[kReportSearch], {reports.stored, reports.direct}));
  cut = std::min(cut, FindFirst(rest, positions_[kCallSearch], kCallWords));
  cut = std::min(cut, FindFirst(rest, positions_[kUssdSearch], {"+CUSD:"}));
  if (rest.size() > kKeptAtMost) cut = std::max(cut, rest.size() - kKeptAtMost);
  Drop(m, static_cast<int>(cut));
}

void UnsolicitedScan::LineTaken(int at, int length) {
  for (int& position : positions_)
    if (position > at) position = std::max(position - length, at);
}

ScanResult UnsolicitedScan::Pass(CMobile& m) {
  m.connection.ReadInput();
  const std::string input = m.connection.UnsolicitedText();
  const std::size_t direct_message = CollectAnnouncements(m, Kind::kMessages, input);
  const std::size_t direct_report = CollectAnnouncements(m, Kind::kReports, input);
  if (ScanResult pending = ReadPending(m); pending.event != 0) return pending;
  if (direct_message != std::string::npos &&
      ReadDirect(m, Kind::kMessages, input, direct_message) && !HeldForJoining(m, "", 0))
    return FoundMessage(MessageOf(m.codec.received));
  if (auto joined = GiveOutJoined(m)) return FoundMessage(std::move(*joined));
  if (direct_report != std::string::npos && ReadDirect(m, Kind::kReports, input, direct_report))
    if (auto report = TakeReport(m)) return FoundReport(std::move(*report));
  if (auto report = GiveOutUnreported(m)) return FoundReport(std::move(*report));
  if (auto caller = IncomingCall(m, input)) {
    ScanResult result = Found(scan_event::kIncomingCall);
    result.caller = std::move(caller);
    return result;
  }
  if (auto ussd = UssdPush(m, input)) {
    ScanResult result = Found(scan_event::kNewUssd);
    result.ussd = std::move(ussd);
    return result;
  }
  TrimInput(m);
  return Found(1);
}

std::optional<std::string> CMobile::WaitForUnsolicited(const std::string& prefix, int timeout_ms,
                                                       uint64_t mark) {
  auto taken = connection.WaitForUnsolicited(prefix, timeout_ms, mark);
  if (!taken) return std::nullopt;
  // The scan's places after the line taken out move back by its length.
  scan_.LineTaken(static_cast<int>(taken->offset), static_cast<int>(taken->entry.size() + 2));
  return std::move(taken->entry);
}

ScanResult CMobile::CheckUnsolicited() {
  if (busy) return Found(-1);
  if (const int event = NextLinkEvent()) return Found(event);
  if (link_.lost) return Found(HealPass());
  if (!connection.IsOpen()) return Found(0);
  busy = 1;
  ScanResult result = scan_.Pass(*this);
  if (result.event == 1) ProbeIdleLink();
  busy = 0;
  NoticeLostLink();
  if (result.event == 1)
    if (const int event = NextLinkEvent()) result.event = event;
  return result;
}

void CMobile::RememberAnnounced(bool report, const std::string& memory, int index) {
  scan_.Remember(report, memory, index, clock().TickCount());
}
