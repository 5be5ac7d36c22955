#include "link/command_channel.h"

#include <algorithm>

#include "link/answer_lines.h"
#include "link/log_file.h"
#include "base/result_codes.h"
#include "platform/pump.h"

namespace {

// Reading what has arrived takes at most this many chunks a call, so that a phone that never
// stops sending cannot hold the thread.
constexpr int kChunksPerRead = 64;

// The text without the line ends, Ctrl-Z, ESC and blanks that close a command or its echo.
std::string Trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of("\r\n\x1A\x1B ");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// An odd count of double quotes: a quoted value opens in the line and does not close.
bool OddQuotes(const std::string& line) {
  return std::count(line.begin(), line.end(), '"') % 2 == 1;
}

bool StartsWith(const std::string& text, const std::string& word) {
  return text.compare(0, word.size(), word) == 0;
}

}  // namespace

struct CommandChannel::Exchange {
  std::string echo;                // the command as the phone echoes it
  std::string exit;                // the caller's own exit word
  std::vector<std::string> asked;  // the command names whose result lines are the answer
  bool echo_seen = false;
  bool truncated = false;
  bool bare_cr_cr = false;  // a "\r\r" came (some infrared phones end an answer so)
  std::string answer;       // the information lines so far, each ended by CR LF
  std::string final;
};

void CommandChannel::Reset() {
  reader_.Clear();
  store_.Clear();
  pdu_follows_ = false;
  quote_continues_ = false;
  final_owed_ = false;
  prompted_.clear();
  silent_exchanges_ = 0;
  boot_signs_ = 0;
}

bool CommandChannel::Pull(std::string* bytes) {
  const std::string chunk = transport_->Read();
  if (transport_->Status() != rc::kOk) status_ = transport_->Status();
  if (chunk.empty()) return false;
  silent_exchanges_ = 0;
  heard_ = true;
  DiagnosticLog().WriteStamped(chunk, LogStream::kFromPhone);
  reader_.Add(chunk);
  *bytes += chunk;
  return true;
}

std::string CommandChannel::ReadInput() {
  status_ = rc::kOk;
  if (!transport_) {
    status_ = rc::kNotConnected;
    return {};
  }
  std::string bytes;
  for (int i = 0; i < kChunksPerRead && Pull(&bytes); ++i) {
  }
  std::string line;
  while (reader_.Next(&line)) SetAside(line);
  return bytes;
}

std::optional<UnsolicitedStore::Taken> CommandChannel::WaitForUnsolicited(const std::string& prefix,
                                                                          int timeout_ms,
                                                                          uint64_t mark) {
  const uint32_t start = clock_.TickCount();
  const uint32_t span = static_cast<uint32_t>(std::max(timeout_ms, 0));
  for (;;) {
    ReadInput();
    if (status_ != rc::kOk) return std::nullopt;
    if (auto taken = store_.Take(prefix, mark)) return taken;
    const uint32_t elapsed = clock_.TickCount() - start;
    if (elapsed >= span || transport_->Lost()) return std::nullopt;
    platform::PumpMessages();
    transport_->WaitReadable(std::min(kPumpInterval, span - elapsed));
  }
}

bool CommandChannel::DropLateFinal(const std::string& line) {
  if (!final_owed_ || pdu_follows_ || !IsFinalResult(line) || IsCallProgress(line)) return false;
  final_owed_ = false;
  DiagnosticLog().WriteStamped("\r\nLate final result of a timed-out command dropped: " + line +
                               "\r\n");
  return true;
}

void CommandChannel::SetAside(const std::string& line) {
  if (IsBootSign(line, {})) ++boot_signs_;
  if (DropLateFinal(line)) return;
  if (pdu_follows_) {
    pdu_follows_ = false;
    store_.AddPdu(line);
    return;
  }
  if (quote_continues_) {
    store_.Continue("\n" + line);
    quote_continues_ = !OddQuotes(line);
    return;
  }
  // A module's status chatter would crowd out what the scan needs; the log has it.
  if (IsVendorNoise(line, {})) return;
  store_.Add(line);
  pdu_follows_ = AnnouncesPduLine(line);
  quote_continues_ = line.compare(0, 6, "+CUSD:") == 0 && OddQuotes(line);
}

bool CommandChannel::Take(Exchange& exchange, const std::string& line) {
  // A blank may stand before the echo: the rest of a prompt taken before it arrived.
  if (!exchange.echo_seen &&
      Trimmed(line.substr(std::min(line.find_first_not_of(' '), line.size()))) == exchange.echo) {
    exchange.echo_seen = true;
    final_owed_ = false;  // the phone has moved on to this command
    return false;
  }
  if (!exchange.echo_seen && exchange.answer.empty() && DropLateFinal(line)) return false;
  if (!pdu_follows_ && IsBootSign(line, exchange.asked)) ++boot_signs_;
  if (!pdu_follows_ && !quote_continues_ &&
      (IsFinalResult(line) || (!exchange.exit.empty() && StartsWith(line, exchange.exit)))) {
    exchange.final = line;
    return true;
  }
  if (!pdu_follows_ && !quote_continues_ && IsVendorNoise(line, exchange.asked)) return false;
  if (pdu_follows_ || quote_continues_ || LooksUnsolicited(line, exchange.asked)) {
    SetAside(line);
    return false;
  }
  if (exchange.answer.size() + line.size() + 2 > kAnswerLimit) {
    if (!exchange.truncated)
      DiagnosticLog().WriteStamped("\r\nAnswer too long, the rest is dropped\r\n");
    exchange.truncated = true;
    return false;
  }
  exchange.answer += line + "\r\n";
  return false;
}

std::string CommandChannel::SendCommand(const std::string& command, const std::string& exit,
                                        int timeout_ms) {
  if (!transport_ || !transport_->Ready()) {
    status_ = rc::kNotConnected;
    return {};
  }
  ReadInput();  // what came before the command is not its answer
  status_ = rc::kOk;
  heard_ = false;
  const int written = transport_->Write(command);
  if (written > 0) DiagnosticLog().WriteStamped(command, LogStream::kToPhone);
  if (written != static_cast<int>(command.size())) {
    status_ = rc::kWriteFailed;
    return {};
  }

  Exchange exchange;
  exchange.echo = Trimmed(command);
  exchange.exit = exit;
  exchange.asked = CommandNames(command);
  // What follows a prompt (a PDU and Ctrl-Z) is answered with the prompting command's result.
  exchange.asked.insert(exchange.asked.end(), prompted_.begin(), prompted_.end());
  prompted_.clear();
  const bool takes_prompt = StartsWith(exit, ">");
  const uint32_t start = clock_.TickCount();
  const uint32_t span = static_cast<uint32_t>(std::max(timeout_ms, 0));
  char last = '\0';
  for (;;) {
    std::string line;
    bool ended = false;
    while (!ended && reader_.Next(&line)) ended = Take(exchange, line);
    if (ended) break;
    // The prompt ends no line: it is taken as it stands.
    const std::string partial = reader_.Partial();
    const std::size_t first = partial.find_first_not_of(' ');
    if (takes_prompt && first != std::string::npos && partial[first] == '>') {
      exchange.final = "> ";
      reader_.Clear();
      break;
    }
    // Compared as elapsed time so that the tick count wrapping does not end the wait early.
    const uint32_t elapsed = clock_.TickCount() - start;
    if (elapsed >= span) break;
    // A device that went away answers nothing more: no use waiting out the time.
    if (transport_->Lost()) {
      status_ = rc::kLinkLost;
      break;
    }
    platform::PumpMessages();
    transport_->WaitReadable(std::min(kPumpInterval, span - elapsed));
    std::string bytes;
    if (Pull(&bytes)) {
      exchange.bare_cr_cr = exchange.bare_cr_cr || (last + bytes).find("\r\r") != std::string::npos;
      last = bytes.back();
    }
  }
  if (takes_prompt && StartsWith(exchange.final, ">")) prompted_ = CommandNames(command);
  if (exchange.final.empty() && exchange.bare_cr_cr && transport_->EndsAnswersWithBareCrCr())
    exchange.final = "OK";
  // A result is owed only when the phone showed it took the command (its echo or answer lines
  // came): a phone that stayed silent, asleep or at another rate, owes nothing, and a phone
  // that lost a result costs at most one more command.
  final_owed_ = exchange.final.empty() && (exchange.echo_seen || !exchange.answer.empty());
  if (!heard_) ++silent_exchanges_;
  return exchange.final.empty() ? exchange.answer : exchange.answer + exchange.final + "\r\n";
}
