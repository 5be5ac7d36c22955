// The simulated GSM phone: one model of a 27.007/27.005 phone that answers AT commands byte for
// byte, with a SIM, message memories, phone books, calls, call forwarding, a clock and a small
// network, plus the quirks of real phones (profiles) and line faults on demand.
//
// How to drive it
//   - Receive(bytes): what the host wrote to the line. The model echoes (ATE), answers and
//     schedules everything it will say, each chunk with the time it is due.
//   - TakeDue(): the chunks whose time has come, in order. A front end calls it whenever time
//     passes or after Receive/an injection and puts the bytes on its line: the in-process serial
//     double (tests/support/simulated_phone.h) or a pseudo-terminal (pagewren-phonesim).
//     NextDue() says when to call it next. The listener set with SetOutputListener is told
//     whenever an injection (not Receive) has queued output, so a front end can pass it on at once.
//   - Time is the clock it is made with: the virtual clock in tests, the real one in the program.
//
// What it answers (PDU mode only; text mode and data calls are not modelled)
//   AT; the basic commands E Q V X Z I A H D (voice calls: "ATD<number>;") and &F; +CMEE +CMER
//   +CPIN +CPINR +CGSN/+GSN +CGMI/+GMI +CGMM/+GMM +CGMR/+GMR +CIMI +CFUN +CREG +CGREG +CEREG
//   +CLIP +CRC +CMGF +CNMI +CSCS +CPMS +CMGR +CMGD +CMGL +CMGS +CMGW +CBC +CSQ +COPS +CCLK +CSCA
//   +CNUM +CPBS +CPBR +CPBW +VTS +CLCC +CHUP +CCFC +CUSD (model_ussd.cpp), and ^SBNW on the Siemens
//   profile; commands may be chained on one line. Errors follow +CMEE: "ERROR", or "+CME ERROR: n"
//   / "+CMS ERROR: n" (numeric or verbose). Syntax errors and unknown commands answer ERROR. "> "
//   prompts for the PDU of +CMGS/+CMGW and the data of ^SBNW parts; Ctrl-Z ends it, ESC cancels it.
//
// The network
//   A message submitted with +CMGS to the phone's own number comes back after
//   Profile::delivery_delay_ms as an incoming SMS-DELIVER (+CMTI or +CMT as +CNMI asks). When
//   TP-SRR was set, a status report follows (+CDSI or +CDS) whose TP-MR is the reference the
//   phone gave in "+CMGS: <mr>"; reports are sent for messages to any number.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tools/phonesim/profile.h"

namespace phonesim {

class ModelState;

// One chunk on the line: host -> phone (from_host) or phone -> host, with its time (ms tick).
struct TranscriptEntry {
  uint32_t time_ms = 0;
  bool from_host = false;
  std::string bytes;
};

// Phone -> host bytes due at a tick.
struct Output {
  uint32_t due_ms = 0;
  std::string bytes;
};

// Line faults. They apply to answers and unsolicited results, never to the echo.
struct Faults {
  bool silent = false;    // input is swallowed, nothing is answered
  std::string garbage;    // sent before every answer (for example "\x7F\xFE#~")
  int zero_byte_at = -1;  // a NUL byte inserted at this offset of every answer
  int split_at = -1;      // every answer cut here; the rest follows split_gap_ms later
  uint32_t split_gap_ms = 100;
  uint32_t extra_delay_ms = 0;  // slow answers
};

// Where an incoming message or report goes: as +CNMI asks, or forced into memory (+CMTI,
// +CDSI) or straight to the host (+CMT, +CDS).
enum class Route { kAsCnmi, kStored, kDirect };

// What a dialled number does.
enum class CallOutcome {
  kAnswer,      // alerting, then answered: the call becomes active
  kBusy,        // "BUSY"
  kNoAnswer,    // "NO ANSWER"
  kReject,      // "NO CARRIER"
  kNoDialtone,  // "NO DIALTONE" at once, instead of OK
};

struct StoredMessage {
  int index = 0;
  int status = 0;   // 0 received unread, 1 received read, 2 stored unsent, 3 stored sent
  std::string pdu;  // hex, service centre field first, as +CMGR shows it
};

struct PhonebookEntry {
  int index = 0;
  std::string number;
  int type = 129;
  std::string name;  // UTF-8
};

struct CallInfo {
  int id = 0;
  bool incoming = false;
  int state = 0;  // +CLCC: 0 active, 2 dialling, 3 alerting, 4 incoming, 5 waiting
  std::string number;
};

struct SiemensObject {
  std::string data;  // the octets of every part received so far, in order
  int parts = 0;     // parts received
  int total = 0;     // parts announced
};

class PhoneModel {
 public:
  explicit PhoneModel(platform::Clock& ticks, const Profile& profile = Profile());
  ~PhoneModel();
  PhoneModel(const PhoneModel&) = delete;
  PhoneModel& operator=(const PhoneModel&) = delete;

  const Profile& profile() const;

  // ---- The line ----
  void Receive(const std::string& bytes);
  std::vector<Output> TakeDue();
  // False when nothing is pending.
  bool NextDue(uint32_t* due_ms) const;
  void SetOutputListener(std::function<void()> listener);
  // The line drops: pending output is lost, calls end, nothing is heard or said until
  // RestoreLine(). The phone keeps its settings and memories, and the network goes on storing
  // what arrives.
  void DropLine();
  void RestoreLine();
  bool line_dropped() const;
  // The phone restarts: it hears and says nothing for `silent_ms`, then says its profile's
  // start-up lines with its settings back at their power-on values; its memories stay.
  void Reboot(uint32_t silent_ms);
  // The phone stops answering (its input is swallowed) until an ESC comes.
  void Hang();

  void SetFaults(const Faults& faults);
  const Faults& faults() const;

  // ---- The network and the user ----
  // An incoming text from `sender` (UTF-8; GSM alphabet when it fits, else UCS2; long texts
  // arrive as concatenated parts). False when the memory it had to go to is full.
  bool DeliverText(const std::string& sender, const std::string& text,
                   Route route = Route::kAsCnmi);
  // An incoming SMS-DELIVER given as hex (service centre field first). False when it does not
  // parse as a DELIVER or the memory is full.
  bool DeliverPdu(const std::string& pdu, Route route = Route::kAsCnmi);
  // A status report for the message with TP-MR `reference` sent to `recipient`; TP-ST `status`.
  bool DeliverStatusReport(int reference, const std::string& recipient, int status = 0,
                           Route route = Route::kAsCnmi);
  // An incoming call: RING (and +CLIP when enabled) every ring interval until answered, hung up
  // or the caller gives up.
  void Ring(const std::string& number);
  // The remote party ends every call ("NO CARRIER").
  void RemoteHangUp();
  // A USSD message the network sends unasked (UTF-8), status 0; it ends any open session.
  void PushUssd(const std::string& text);
  // How calls to `number` go; `after_ms` from dialling. Numbers not set are answered after 3 s.
  void SetCallee(const std::string& number, CallOutcome outcome, uint32_t after_ms = 3000);
  void SetBattery(int connection_state, int charge);
  void SetSignal(int rssi, int ber);
  // Puts a message straight into one of the profile's memories ("SM", "ME", "SR", ...); its
  // index, or -1 when full or unknown.
  int StoreMessage(const std::string& memory, int status, const std::string& pdu);
  // Writes a phone-book entry (memories SM, ME, MC, LD, RC). False on a bad memory or index.
  bool WritePhonebook(const std::string& memory, int index, const std::string& number,
                      const std::string& name_utf8);

  // ---- Read back ----
  std::vector<StoredMessage> Messages(const std::string& memory) const;
  std::vector<PhonebookEntry> Phonebook(const std::string& memory) const;
  SiemensObject Siemens(const std::string& type, int index) const;
  std::vector<CallInfo> Calls() const;
  std::string DtmfSent() const;
  // Every PDU the host submitted with +CMGS or stored with +CMGW, as it was sent.
  std::vector<std::string> SubmittedPdus() const;
  std::string charset() const;  // the +CSCS set in force
  std::string clock() const;    // as +CCLK? shows it
  void SetClock(const std::string& clock_text);

  // Every chunk each way, in order. Phone -> host entries carry the time they were due.
  const std::vector<TranscriptEntry>& Transcript() const;
  void ClearTranscript();
  // The host's bytes cut after each CR, Ctrl-Z or ESC: the exact command sequence.
  std::vector<std::string> Commands() const;

 private:
  std::unique_ptr<ModelState> state_;
};

// "<ms> host  \"AT\\r\"" / "<ms> phone \"\\r\\nOK\\r\\n\"": one line with C escapes.
std::string FormatTranscriptEntry(const TranscriptEntry& entry);
std::string EscapeBytes(const std::string& bytes);

}  // namespace phonesim
