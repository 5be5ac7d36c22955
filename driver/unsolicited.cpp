// The scan of what the phone says unasked: new messages, delivery reports and incoming calls,
// at most one event a pass, found in the lines the channel set aside from where the last pass
// left off.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "driver/mobile.h"
#include "driver/received_pdu.h"
#include "link/log_file.h"
#include "link/result_codes.h"
#include "platform/clock.h"

namespace {

constexpr int kStatusReport = 6;
// Past this length the buffer is cut back to about its last kKeptInput characters.
constexpr std::size_t kTrimAbove = 1024;
constexpr std::size_t kKeptInput = 512;
// Lines still to be handled are kept up to this much input: more than any burst of events
// takes, and a phone that never ends a line cannot make the buffer grow without bound.
constexpr std::size_t kKeptAtMost = 8192;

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
std::size_t FindFirst(const std::string& text, int from,
                      std::initializer_list<const char*> words) {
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
  return (received.code == kStatusReport) == kind.report && !received.phone.empty();
}

bool ReadStored(CMobile& m, const Announcement& kind, const std::string& input, std::size_t at) {
  const std::string line = WholeLine(input, at);
  if (line.empty()) return false;  // still arriving: the next pass looks again
  m.scan.*kind.position = static_cast<int>(at + std::strlen(kind.stored));
  if (!kind.report) DiagnosticLog().WriteStamped(line);
  if (m.ParseAnswer(line, kind.stored) != 1 || m.field_count < 2) return false;
  const std::string memory = m.fields[0];
  const int index = AnswerInt(m.fields[1]);

  std::string previous;
  bool in_memory = true;
  if (memory != m.message_storage) {
    previous = m.message_storage;
    in_memory = m.SetMessageStorage(memory) == 1;
  }
  bool read = false;
  for (uint32_t pause : {50u, 150u, 250u}) {
    platform::Sleep(pause);
    // Only what the parser decoded counts: an empty slot or a garbled answer is not the message.
    if (m.ReadMessage(index) == 1 && m.last_error == rc::kOk && Decoded(m, kind)) {
      read = true;
      break;
    }
  }
  // A message read from another memory than the one it was announced in is not the one
  // announced, so it is not deleted.
  if (read && in_memory && m.*kind.auto_delete == 1)
    m.connection.SendCommand("AT+CMGD=" + std::to_string(index) + "\r", "", 5000);
  if (in_memory && !previous.empty()) m.SetMessageStorage(previous);
  if (read && !kind.report) DiagnosticLog().WriteStamped("NEW Message");
  return read;
}

bool ReadDirect(CMobile& m, const Announcement& kind, const std::string& input, std::size_t at) {
  const std::string header = WholeLine(input, at);
  const std::size_t pdu_at =
      header.empty() ? std::string::npos : input.find_first_not_of("\r\n", at + header.size());
  const std::string pdu_line = pdu_at == std::string::npos ? "" : WholeLine(input, pdu_at);
  if (pdu_line.empty()) return false;  // still arriving: the next pass looks again
  m.scan.*kind.position = static_cast<int>(at + std::strlen(kind.direct));
  // The length is the header's last field, after the alpha field when there is one.
  if (m.ParseAnswer(header, kind.direct) != 1 || m.field_count < 1) return false;
  const std::string pdu = pdu_line.substr(0, pdu_line.size() - 1);
  if (!HoldsTpdu(pdu, AnswerInt(m.fields[m.field_count - 1]))) return false;
  CSmsCodec::ReceivedSms& received = m.codec.received;
  received = CSmsCodec::ReceivedSms();
  received.pdu = pdu;
  m.codec.decode_code_page = m.DecodePage;
  return m.codec.ParseReceivedPdu() == rc::kOk && Decoded(m, kind);
}

// The next message or report of `kind` from its position, read into the codec's received
// record. False when there is none, it is still arriving, or it cannot be read.
bool ReadAnnounced(CMobile& m, const Announcement& kind, const std::string& input) {
  const std::size_t at = FindFirst(input, m.scan.*kind.position, {kind.stored, kind.direct});
  if (at == std::string::npos) return false;
  return input.compare(at, std::strlen(kind.stored), kind.stored) == 0
             ? ReadStored(m, kind, input, at)
             : ReadDirect(m, kind, input, at);
}

// The call rule: the same caller again within 8 s is the call already reported.
bool NewCaller(CMobile& m, const std::string& number) {
  const uint32_t now = platform::TickCount();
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
  // Field 2 is the direction: the list also shows the calls this phone makes (0).
  return m.ParseAnswer(call, "+CLCC:") == 1 && m.field_count >= 7 &&
         AnswerInt(m.fields[1]) == 1 && NewCaller(m, m.fields[5]);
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
    if (m.ParseAnswer(caller, "+CLIP:") == 1 && m.field_count >= 1 && NewCaller(m, m.fields[0]))
      return true;
  }
  return false;
}

// Drops the whole lines within the first n characters; the positions follow.
void Drop(CMobile& m, int n) {
  if (n < 1) return;
  const int dropped = static_cast<int>(m.connection.DropUnsolicited(static_cast<std::size_t>(n)));
  for (int* position : {&m.scan.message, &m.scan.report, &m.scan.call})
    *position = std::max(*position - dropped, 0);
}

// Drops what every search has passed, then keeps the buffer short, but never cuts into a line
// a search has still to handle: a message handed over directly exists nowhere else.
void TrimInput(CMobile& m) {
  Drop(m, std::min({m.scan.message, m.scan.report, m.scan.call}));
  const std::string rest = m.connection.UnsolicitedText();
  if (rest.size() <= kTrimAbove) return;
  std::size_t cut = rest.size() - kKeptInput;
  cut = std::min(cut, FindFirst(rest, m.scan.message, {kMessages.stored, kMessages.direct}));
  cut = std::min(cut, FindFirst(rest, m.scan.report, {kReports.stored, kReports.direct}));
  cut = std::min(cut, FindFirst(rest, m.scan.call, kCallWords));
  if (rest.size() > kKeptAtMost) cut = std::max(cut, rest.size() - kKeptAtMost);
  Drop(m, static_cast<int>(cut));
}

int Scan(CMobile& m) {
  m.connection.ReadInput();
  const std::string input = m.connection.UnsolicitedText();
  const CSmsCodec::ReceivedSms& received = m.codec.received;
  if (ReadAnnounced(m, kMessages, input)) {
    m.new_message = {received.index, received.phone, received.text, received.time,
                     received.code};
    return 9001;
  }
  if (ReadAnnounced(m, kReports, input)) {
    m.new_report = {received.index, received.phone, received.time, received.delivered};
    return 9002;
  }
  if (IncomingCall(m, input)) return 9003;
  TrimInput(m);
  return 1;
}

}  // namespace

int CMobile::CheckUnsolicited() {
  if (!connection.IsOpen()) return 0;
  if (busy) return -1;
  busy = 1;
  const int result = Scan(*this);
  busy = 0;
  return result;
}
