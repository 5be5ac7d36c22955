// The model's line: input state machine, echo, answer formatting, faults, timers and the outbox.
#include <algorithm>
#include <cctype>

#include "platform/clock.h"
#include "tools/phonesim/charset.h"
#include "tools/phonesim/model_state.h"

namespace phonesim {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr char kEsc = 0x1B;
constexpr std::size_t kMaxLine = 4096;

bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

const char* CmeText(int code) {
  switch (code) {
    case 3: return "operation not allowed";
    case 4: return "operation not supported";
    case 11: return "SIM PIN required";
    case 12: return "SIM PUK required";
    case 14: return "SIM busy";
    case 16: return "incorrect password";
    case 20: return "memory full";
    case 21: return "invalid index";
    case 24: return "text string too long";
    case 25: return "invalid characters in text string";
    case 26: return "dial string too long";
    case 30: return "no network service";
    default: return "unknown";
  }
}

const char* CmsText(int code) {
  switch (code) {
    case 302: return "operation not allowed";
    case 303: return "operation not supported";
    case 304: return "invalid PDU mode parameter";
    case 311: return "SIM PIN required";
    case 314: return "SIM busy";
    case 316: return "SIM PUK required";
    case 321: return "invalid memory index";
    case 322: return "memory full";
    case 331: return "no network service";
    case 500: return "unknown error";
    default: return "unknown error";
  }
}

int NumericCode(const std::string& text) {
  static const char* const kCodes[] = {"OK", "CONNECT",     "RING", "NO CARRIER", "ERROR",
                                       "",   "NO DIALTONE", "BUSY", "NO ANSWER"};
  for (int i = 0; i < 9; ++i)
    if (text == kCodes[i]) return i;
  return 4;
}

}  // namespace

Result Ok(std::vector<std::string> lines) {
  Result r;
  r.lines = std::move(lines);
  return r;
}
Result Error() {
  Result r;
  r.kind = Result::Kind::kError;
  return r;
}
Result Cme(int code) {
  Result r;
  r.kind = Result::Kind::kCme;
  r.code = code;
  return r;
}
Result Cms(int code) {
  Result r;
  r.kind = Result::Kind::kCms;
  r.code = code;
  return r;
}

int MessageMemory::FirstFree() const {
  for (int i = first; i < first + capacity; ++i)
    if (slots.count(i) == 0) return i;
  return -1;
}

ModelState::ModelState(platform::Clock& t, const Profile& p) : ticks(t), profile(p), clock(t) {
  for (const std::string& name : p.message_memories) {
    messages[name].capacity = name == "SM" ? p.sm_capacity : p.me_capacity;
    messages[name].first = p.first_index;
  }
  // Messages go to the SIM, or to the first memory of a module without one.
  const bool has_sim_memory = messages.count("SM") != 0;
  for (std::string& name : memories)
    name = has_sim_memory || p.message_memories.empty() ? "SM" : p.message_memories[0];
  phonebooks["SM"].capacity = p.phonebook_sm_capacity;
  phonebooks["ME"].capacity = p.phonebook_me_capacity;
  for (const char* list : {"MC", "LD", "RC"}) {
    phonebooks[list].capacity = p.call_list_capacity;
    phonebooks[list].writable = false;
  }
  sim = p.pin.empty() ? Sim::kReady : Sim::kPin;
  powered_at = Now();
  service_centre = p.service_centre;
  service_centre_type = NumberType(service_centre);
  FactoryReset();
  if (p.noise_interval_ms > 0) Schedule(p.noise_interval_ms, [this] { Chatter(); });
  SayBootLines();
}

void ModelState::SayBootLines() {
  // A module tells the line it has started: the lines come shortly after power-up.
  if (!profile.boot_lines.empty())
    Schedule(100, [this] {
      for (const std::string& text : profile.boot_lines) Unsolicited(text);
    });
}

void ModelState::Reboot(uint32_t silent_ms) {
  ClearLine();
  calls.clear();
  held_indications.clear();
  mode = InputMode::kCommand;
  off = true;
  hung = false;
  FactoryReset();
  sim = profile.pin.empty() ? Sim::kReady : Sim::kPin;
  pin_attempts = 3;
  Schedule(silent_ms, [this] {
    off = false;
    powered_at = Now();
    SayBootLines();
  });
}

void ModelState::FactoryReset() {
  echo = true;
  verbose = true;
  quiet = false;
  x_level = 4;
  cmee = 0;
  cmgf = profile.pdu_mode ? 0 : 1;
  clip = 0;
  crc = 0;
  std::fill(std::begin(cnmi), std::end(cnmi), 0);
  std::fill(std::begin(cmer), std::end(cmer), 0);
  charset = profile.default_charset;
  cops_format = 0;
}

uint32_t ModelState::Now() const { return in_timer_ ? timer_now_ : ticks.TickCount(); }

void ModelState::Send(const std::string& bytes, uint32_t delay_ms) {
  if (line_dropped || off || bytes.empty()) return;
  uint32_t due = Now() + delay_ms;
  if (has_last_due_ && Before(due, last_due_)) due = last_due_;
  outbox_.push_back({due, bytes});
  last_due_ = due;
  has_last_due_ = true;
}

// Every line end after text as "\r\r\n".
std::string WithCrCrLf(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && i >= 2 && bytes[i - 1] == '\r' && bytes[i - 2] != '\n')
      out.insert(out.size() - 1, 1, '\r');
    out.push_back(bytes[i]);
  }
  return out;
}

void ModelState::SendAnswer(const std::string& bytes, uint32_t delay_ms) {
  if (faults.silent || profile.silent || bytes.empty()) return;
  std::string out = profile.cr_cr_lf ? WithCrCrLf(bytes) : bytes;
  if (faults.zero_byte_at >= 0)
    out.insert(std::min<std::size_t>(static_cast<std::size_t>(faults.zero_byte_at), out.size()), 1,
               '\0');
  out.insert(0, faults.garbage);
  delay_ms += faults.extra_delay_ms;
  if (faults.split_at > 0 && static_cast<std::size_t>(faults.split_at) < out.size()) {
    Send(out.substr(0, static_cast<std::size_t>(faults.split_at)), delay_ms);
    Send(out.substr(static_cast<std::size_t>(faults.split_at)), delay_ms + faults.split_gap_ms);
  } else {
    Send(out, delay_ms);
  }
}

void ModelState::Unsolicited(const std::string& text) {
  SendAnswer(verbose ? "\r\n" + text + "\r\n" : text + "\r\n", 0);
}

void ModelState::UnsolicitedCode(const std::string& code) {
  Result r;
  r.kind = Result::Kind::kFinal;
  r.final_text = code;
  SendAnswer(FinalResult(r), 0);
}

void ModelState::Schedule(uint32_t delay_ms, std::function<void()> action) {
  timers_.push_back({Now() + delay_ms, timer_seq_++, std::move(action)});
}

void ModelState::Record(uint32_t time, bool from_host, const std::string& bytes) {
  transcript.push_back({time, from_host, bytes});
}

void ModelState::ClearLine() {
  outbox_.clear();
  has_last_due_ = false;
  line.clear();
  mode = InputMode::kCommand;
}

bool ModelState::StillStarting(const std::string& name) const {
  if (!Before(Now(), powered_at + profile.cold_ms)) return false;
  for (const char* needs_sim : {"+CPIN", "+CMGF", "+CPMS", "+CNMI", "+CMGL", "+CMGR", "+CMGS",
                                "+CMGW", "+CMGD", "+CSCA", "+CIMI", "+CPBS", "+CPBR"})
    if (name == needs_sim) return true;
  return false;
}

bool ModelState::SimReady(Result* error, bool sms) const {
  if (sim == Sim::kPin) {
    *error = sms ? Cms(cms::kSimPin) : Cme(cme::kSimPin);
    return false;
  }
  if (sim == Sim::kPuk) {
    *error = sms ? Cms(cms::kSimPuk) : Cme(cme::kSimPuk);
    return false;
  }
  if (Before(Now(), sim_ready_at)) {
    *error = Cme(cme::kSimBusy);
    return false;
  }
  return true;
}

std::string ModelState::Encode(const std::u16string& text) const {
  return EncodeCharset(text, charset);
}

void ModelState::Receive(const std::string& bytes) {
  Record(Now(), true, bytes);
  if (line_dropped || off || profile.silent || faults.silent) return;
  std::size_t from = 0;
  if (hung) {
    const std::size_t esc = bytes.find(kEsc);
    if (esc == std::string::npos) return;
    hung = false;  // the ESC wakes it; what follows is heard
    from = esc + 1;
  }
  std::string echoed;
  auto flush_echo = [&] {
    if (echo) Send(echoed, 0);
    echoed.clear();
  };
  for (char c : bytes.substr(from)) {
    echoed.push_back(c);
    if (mode == InputMode::kCommand) {
      if (c == '\r') {
        flush_echo();
        const std::string text = line;
        line.clear();
        ProcessLine(text);
        line_overflow = false;
      } else if (c == '\b') {
        if (!line.empty()) line.pop_back();
      } else if (c == kCtrlZ || c == kEsc) {
        line.clear();  // nothing to end or cancel here
      } else if (c != '\n' || !line.empty()) {
        if (line.size() < kMaxLine)
          line.push_back(c);
        else
          line_overflow = true;
      }
      continue;
    }
    if (c == kCtrlZ || c == kEsc) {
      flush_echo();
      const std::string text = line;
      line.clear();
      const bool overflow = line_overflow;
      line_overflow = false;
      const InputMode was = mode;
      mode = InputMode::kCommand;
      if (c == kEsc) {
        Finish(Ok(), 0);  // the message is dropped unsent
      } else if (overflow) {
        Finish(was == InputMode::kMessage ? Cms(cms::kInvalidPdu) : Error(), 0);
      } else {
        ProcessPrompted(text);
      }
    } else if (c != '\r' && c != '\n') {
      if (line.size() < kMaxLine)
        line.push_back(c);
      else
        line_overflow = true;
    }
  }
  flush_echo();
}

void ModelState::ProcessLine(const std::string& text) {
  std::size_t at = 0;
  while (at + 1 < text.size() && !(std::toupper(static_cast<unsigned char>(text[at])) == 'A' &&
                                   std::toupper(static_cast<unsigned char>(text[at + 1])) == 'T'))
    ++at;
  if (at + 1 >= text.size()) return;  // not a command line: phones ignore it
  std::vector<AtCommand> commands;
  if (line_overflow || !SplitCommandLine(text.substr(at + 2), &commands)) {
    Finish(Error(), 0);
    return;
  }
  Result total;
  uint32_t delay = 0;
  for (const AtCommand& c : commands) {
    Result r;
    const std::vector<std::string>& refused = profile.refused_commands;
    if (StillStarting(c.name))
      r = Cme(cme::kSimBusy);
    else if (std::find(refused.begin(), refused.end(), c.name) != refused.end() ||
             (!ExecuteGeneral(*this, c, &r) && !ExecuteMessages(*this, c, &r) &&
              !ExecutePhonebook(*this, c, &r) && !ExecuteCalls(*this, c, &r) &&
              !ExecuteSiemens(*this, c, &r) && !ExecuteNetwork(*this, c, &r) &&
              !ExecuteUssd(*this, c, &r)))
      r = UnknownCommand();
    delay += r.delay_ms;
    total.lines.insert(total.lines.end(), r.lines.begin(), r.lines.end());
    if (r.kind == Result::Kind::kPrompt) {
      pending = c;
      SendAnswer("\r\n> ", profile.answer_delay_ms + delay);
      return;
    }
    if (r.kind != Result::Kind::kOk) {
      total.kind = r.kind;
      total.code = r.code;
      total.final_text = r.final_text;
      break;
    }
  }
  Finish(total, delay);
}

Result ModelState::UnknownCommand() const {
  if (profile.unknown_command_result.empty()) return Error();
  Result r;
  r.kind = Result::Kind::kFinal;
  r.final_text = profile.unknown_command_result;
  return r;
}

void ModelState::ProcessPrompted(const std::string& text) {
  const Result r =
      pending.name == "^SBNW" ? CompleteSiemensPart(*this, text) : CompleteMessage(*this, text);
  Finish(r, r.delay_ms);
}

std::string ModelState::FinalResult(const Result& r) const {
  std::string text;
  switch (r.kind) {
    case Result::Kind::kOk: text = "OK"; break;
    case Result::Kind::kError: text = "ERROR"; break;
    case Result::Kind::kFinal: text = r.final_text; break;
    case Result::Kind::kCme:
    case Result::Kind::kCms: {
      const bool me = r.kind == Result::Kind::kCme;
      if (cmee == 0) {
        text = "ERROR";
        break;
      }
      // Some modules give one code, "unknown error", for most refusals of SMS commands.
      const bool unknown = !me && profile.cms_unknown_error &&
                           (r.code == cms::kNotAllowed || r.code == cms::kNotSupported ||
                            r.code == cms::kInvalidPdu);
      const int code = unknown ? cms::kUnknown : r.code;
      const std::string detail =
          cmee == 1 ? std::to_string(code) : std::string(me ? CmeText(code) : CmsText(code));
      // Error codes are information text even with numeric result codes.
      const std::string line = std::string(me ? "+CME ERROR: " : "+CMS ERROR: ") + detail;
      return verbose ? "\r\n" + line + "\r\n" : line + "\r\n";
    }
    case Result::Kind::kPrompt: return "";
  }
  if (quiet) return "";
  return verbose ? "\r\n" + text + "\r\n" : std::to_string(NumericCode(text)) + "\r";
}

void ModelState::Finish(const Result& r, uint32_t extra_delay) {
  std::string out;
  if (!r.lines.empty()) {
    std::string joined;
    for (const std::string& l : r.lines) joined += (joined.empty() ? "" : "\r\n") + l;
    out = verbose ? "\r\n" + joined + "\r\n" : joined + "\r\n";
  }
  out += FinalResult(r);
  const uint32_t delay = profile.answer_delay_ms + extra_delay;
  if (profile.noise_before && !profile.noise.empty() && !out.empty())
    SendAnswer("\r\n" + NextNoise() + "\r\n", delay);
  SendAnswer(out, delay);
  if (profile.noise_after_answers && !profile.noise.empty() && !out.empty())
    SendAnswer("\r\n" + NextNoise() + "\r\n", delay + profile.noise_delay_ms);
}

const std::string& ModelState::NextNoise() {
  return profile.noise[noise_turn_++ % profile.noise.size()];
}

void ModelState::Chatter() {
  if (!profile.noise.empty()) Unsolicited(NextNoise());
  Schedule(profile.noise_interval_ms, [this] { Chatter(); });
}

std::vector<Output> ModelState::TakeDue() {
  const uint32_t now = ticks.TickCount();
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (Before(now, it->due)) continue;
      if (next == timers_.end() || Before(it->due, next->due) ||
          (it->due == next->due && it->seq < next->seq))
        next = it;
    }
    if (next == timers_.end()) break;
    Timer timer = std::move(*next);
    timers_.erase(next);
    in_timer_ = true;
    timer_now_ = timer.due;
    timer.action();
    in_timer_ = false;
  }
  std::vector<Output> due;
  while (!outbox_.empty() && !Before(now, outbox_.front().due_ms)) {
    Record(outbox_.front().due_ms, false, outbox_.front().bytes);
    due.push_back(std::move(outbox_.front()));
    outbox_.pop_front();
  }
  return due;
}

bool ModelState::NextDue(uint32_t* due) const {
  bool any = false;
  auto consider = [&](uint32_t t) {
    if (!any || Before(t, *due)) *due = t;
    any = true;
  };
  if (!outbox_.empty()) consider(outbox_.front().due_ms);
  for (const Timer& t : timers_) consider(t.due);
  return any;
}

}  // namespace phonesim
