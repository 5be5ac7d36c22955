// Inside the phone model: its state, the line and timer plumbing, and the command groups.
// Each model_*.cpp holds one group of commands as free functions over ModelState.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/phonesim/at_parser.h"
#include "tools/phonesim/phone_clock.h"
#include "tools/phonesim/phone_model.h"

namespace phonesim {

// The outcome of one command.
struct Result {
  enum class Kind { kOk, kError, kCme, kCms, kFinal, kPrompt } kind = Kind::kOk;
  int code = 0;                    // +CME / +CMS error number
  std::string final_text;          // kFinal: "NO CARRIER", "NO DIALTONE", ...
  std::vector<std::string> lines;  // information text, one entry a line
  uint32_t delay_ms = 0;           // processing time beyond the usual answer delay
};
Result Ok(std::vector<std::string> lines = {});
Result Error();
Result Cme(int code);
Result Cms(int code);

// A string parameter in an answer.
inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
// Type of address of a number: 145 international ("+..."), else 129.
inline int NumberType(const std::string& number) {
  return !number.empty() && number[0] == '+' ? 145 : 129;
}

// The parameters of a set command ("+CMD=..."); false for another form or a broken string.
inline bool SetParams(const AtCommand& c, std::vector<Param>* params) {
  return c.form == CommandForm::kSet && SplitParams(c.args, params);
}

// +CME codes the model gives.
namespace cme {
constexpr int kNotAllowed = 3, kNotSupported = 4, kSimPin = 11, kSimPuk = 12, kSimBusy = 14,
              kWrongPassword = 16, kMemoryFull = 20, kInvalidIndex = 21, kTextTooLong = 24,
              kInvalidText = 25, kDialStringTooLong = 26, kInvalidDial = 27, kNoNetwork = 30;
}
// +CMS codes the model gives.
namespace cms {
constexpr int kNotAllowed = 302, kNotSupported = 303, kInvalidPdu = 304, kSimPin = 311,
              kSimPuk = 316, kSimBusy = 314, kInvalidIndex = 321, kMemoryFull = 322,
              kNoNetwork = 331, kUnknown = 500;
}

struct Slot {
  int status = 0;
  std::string pdu;  // hex with the service centre field
  int length = 0;   // TPDU octets
};

struct MessageMemory {
  int capacity = 0;
  std::map<int, Slot> slots;
  int first = 1;          // the first place
  int FirstFree() const;  // -1 when full
  bool HasPlace(int index) const { return index >= first && index < first + capacity; }
};

struct BookEntry {
  std::string number;
  int type = 129;
  std::u16string name;
};

struct Phonebook {
  int capacity = 0;
  bool writable = true;
  std::map<int, BookEntry> entries;
};

struct Call {
  int id = 1;
  bool incoming = false;
  int state = 0;  // +CLCC states
  std::string number;
  int serial = 0;  // tells a timer whether its call still exists
};

struct Callee {
  CallOutcome outcome = CallOutcome::kAnswer;
  uint32_t after_ms = 3000;
};

struct Forwarding {
  std::string number;
  int type = 129;
  int time = 20;
  bool active = false;
};

enum class InputMode { kCommand, kMessage, kSiemensPart };
enum class Sim { kReady, kPin, kPuk };

class ModelState {
 public:
  ModelState(platform::Clock& ticks, const Profile& p);

  platform::Clock& ticks;  // what the model runs on: a test's virtual clock, or the real one
  Profile profile;
  Faults faults;
  std::function<void()> output_listener;

  // Settings (AT&F restores them).
  bool echo = true, verbose = true, quiet = false;
  int x_level = 4, cmee = 0, cmgf = 0, clip = 0, crc = 0;
  int creg = 0, cgreg = 0, cereg = 0;
  int cnmi[5] = {0, 0, 0, 0, 0};
  int cmer[5] = {0, 0, 0, 0, 0};
  std::string charset;
  int cops_mode = 0, cops_format = 0;
  std::string memories[3] = {"SM", "SM", "SM"};  // +CPMS mem1 (read), mem2 (write), mem3 (receive)
  std::string phonebook = "SM";
  void FactoryReset();
  // Off for `silent_ms`, settings and SIM as at power-on, then the start-up lines.
  void Reboot(uint32_t silent_ms);
  void SayBootLines();

  // SIM and network.
  Sim sim = Sim::kReady;
  int pin_attempts = 3;
  uint32_t sim_ready_at = 0;
  uint32_t powered_at = 0;  // when the phone last started
  bool off = false;         // restarting: hears and says nothing
  bool hung = false;        // swallows its input until an ESC
  bool registered = true;
  int cfun = 1;
  PhoneClock clock;
  std::string service_centre;
  int service_centre_type = 145;
  int battery_state = 0, battery_charge = 80, rssi = 20, ber = 0;
  int next_reference = 1;    // TP-MR the next +CMGS gives
  int concat_reference = 0;  // of long incoming texts

  // Memories.
  std::map<std::string, MessageMemory> messages;  // the profile's message memories
  std::map<std::string, Phonebook> phonebooks;    // "SM", "ME", "MC", "LD", "RC"
  std::vector<std::string> submitted;
  std::vector<std::string> held_indications;  // +CNMI mode 0 keeps them here

  // Calls.
  std::vector<Call> calls;
  int call_serial = 0;
  std::map<std::string, Callee> callees;
  std::string dtmf;
  std::map<std::pair<int, int>, Forwarding> forwarding;  // (reason, class bit)

  // USSD: the +CUSD presentation setting, and the menu that waits for a reply ("" none).
  int cusd_presentation = 0;
  std::string ussd_menu;

  // Siemens objects by (type, index).
  std::map<std::pair<std::string, int>, SiemensObject> siemens;

  // Input.
  InputMode mode = InputMode::kCommand;
  std::string line;  // command line or PDU being typed
  bool line_overflow = false;
  bool line_dropped = false;
  AtCommand pending;  // the command that asked for the "> " prompt

  // ---- Line and time (phone_model.cpp) ----
  uint32_t Now() const;
  // Raw bytes after `delay_ms`, never before what is already queued.
  void Send(const std::string& bytes, uint32_t delay_ms);
  // An answer or unsolicited result: faults apply, noise may follow.
  void SendAnswer(const std::string& bytes, uint32_t delay_ms);
  // An unsolicited information line ("\r\n<line>\r\n" with ATV1).
  void Unsolicited(const std::string& text);
  // An unsolicited result code ("RING", "NO CARRIER", ...).
  void UnsolicitedCode(const std::string& code);
  void Schedule(uint32_t delay_ms, std::function<void()> action);
  void Receive(const std::string& bytes);
  std::vector<Output> TakeDue();
  bool NextDue(uint32_t* due) const;
  // Forgets what is on its way to the host and what was half typed; the network goes on.
  void ClearLine();
  void Record(uint32_t time, bool from_host, const std::string& bytes);

  std::vector<TranscriptEntry> transcript;

  // True while a cold profile is still starting and refuses command `name`.
  bool StillStarting(const std::string& name) const;
  // SIM gate for SIM commands: ok, or the error to give (+CME or +CMS flavour).
  bool SimReady(Result* error, bool sms) const;
  std::string Encode(const std::u16string& text) const;  // into the +CSCS set
  // The final result code of `r` as ATV/ATQ/+CMEE ask ("" when suppressed).
  std::string FinalResult(const Result& r) const;

 private:
  void ProcessLine(const std::string& text);
  void ProcessPrompted(const std::string& text);
  // The result of a command the phone does not know or refuses outright.
  Result UnknownCommand() const;
  void Finish(const Result& r, uint32_t extra_delay);
  // The profile's noise lines in turn; Chatter sends one and comes back after the interval.
  const std::string& NextNoise();
  void Chatter();

  struct Timer {
    uint32_t due;
    uint64_t seq;
    std::function<void()> action;
  };
  std::vector<Timer> timers_;
  uint64_t timer_seq_ = 0;
  std::deque<Output> outbox_;
  uint32_t last_due_ = 0;
  bool has_last_due_ = false;
  bool in_timer_ = false;
  uint32_t timer_now_ = 0;
  std::size_t noise_turn_ = 0;
};

// Command groups: true when `c` belongs to the group, with its result in `r`.
bool ExecuteGeneral(ModelState& s, const AtCommand& c, Result* r);
bool ExecuteMessages(ModelState& s, const AtCommand& c, Result* r);
bool ExecutePhonebook(ModelState& s, const AtCommand& c, Result* r);
bool ExecuteCalls(ModelState& s, const AtCommand& c, Result* r);
bool ExecuteSiemens(ModelState& s, const AtCommand& c, Result* r);
bool ExecuteNetwork(ModelState& s, const AtCommand& c, Result* r);
bool ExecuteUssd(ModelState& s, const AtCommand& c, Result* r);

// What was typed after a "> " prompt (Ctrl-Z seen; without it).
Result CompleteMessage(ModelState& s, const std::string& pdu);
Result CompleteSiemensPart(ModelState& s, const std::string& data);

// The network side of messages and calls.
bool DeliverIncoming(ModelState& s, const std::string& pdu, bool report, Route route);
void StartRinging(ModelState& s, const std::string& number);
void EndCallsByRemote(ModelState& s);
void AddToCallList(ModelState& s, const std::string& list, const std::string& number);
// A USSD the network sends unasked; it ends any open session.
void PushUssd(ModelState& s, const std::u16string& text);

}  // namespace phonesim
