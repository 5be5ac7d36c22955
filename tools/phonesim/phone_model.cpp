// The public face of the phone model: the line, injections and read-back over ModelState.
#include "tools/phonesim/phone_model.h"

#include "tools/phonesim/charset.h"
#include "tools/phonesim/gsm_alphabet.h"
#include "tools/phonesim/model_state.h"
#include "tools/phonesim/pdu.h"

namespace phonesim {
namespace {

// The user data of each part of an incoming text: GSM septets when the alphabet holds every
// character, else UCS2; concatenated parts (8-bit reference) beyond one message.
struct Part {
  // udl counts septets for dcs 0x00 and octets for 0x08, header included, so it need not equal
  // user_data.size(): 160 septets pack into 140 octets.
  int dcs, udl;
  std::string user_data;
  bool header;
};

// User data is limited to 140 octets a part: 160 septets or 70 UCS2 units alone, 153 or 67 beside
// the six-octet header. A text of 161 septets without escapes thus becomes parts of 153 and 8.
std::vector<Part> SplitText(const std::u16string& text, int reference) {
  std::vector<Part> parts;
  std::string septets;
  if (ToGsmSeptets(text, &septets)) {
    if (septets.size() <= 160)
      return {{0x00, static_cast<int>(septets.size()), PackSeptets(septets), false}};
    // All chunks are cut before the first part is built, because every header states the total and
    // an escape at a cut can change how many chunks there are.
    std::vector<std::string> chunks;
    for (std::size_t at = 0; at < septets.size();) {
      std::size_t n = std::min<std::size_t>(153, septets.size() - at);
      // When septet 153 is an escape, this chunk ends at 152 and the pair opens the next one. The
      // loop relies on every escape having a follower: a lone one at the end would bring n to 0
      // and at would stop advancing.
      if (septets[at + n - 1] == 0x1B) --n;  // keep an escape with its follower
      chunks.push_back(septets.substr(at, n));
      at += n;
    }
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      // Five octets follow the first: element 0 with length 3, then the reference all parts share,
      // the number of parts and this part's number, counted from 1. The receiver needs these three
      // to join the parts.
      const std::string header = {5,
                                  0,
                                  3,
                                  static_cast<char>(reference),
                                  static_cast<char>(chunks.size()),
                                  static_cast<char>(i + 1)};
      // Six header octets take seven septets; one fill bit aligns the text.
      parts.push_back(
          {0x00, 7 + static_cast<int>(chunks[i].size()), header + PackSeptets(chunks[i], 1), true});
    }
    return parts;
  }
  // UCS2 goes out with the high octet first, two octets for each UTF-16 unit.
  std::string octets;
  for (char16_t ch : text) {
    octets.push_back(static_cast<char>(ch >> 8));
    octets.push_back(static_cast<char>(ch & 0xFF));
  }
  if (octets.size() <= 140) return {{0x08, static_cast<int>(octets.size()), octets, false}};
  // Rounds up: 142 octets give 275 / 134 = 2 parts, the second with 8 octets. As 134 is even, no
  // cut falls inside a unit.
  const std::size_t count = (octets.size() + 133) / 134;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string chunk = octets.substr(i * 134, 134);
    const std::string header = {
        5, 0, 3, static_cast<char>(reference), static_cast<char>(count), static_cast<char>(i + 1)};
    parts.push_back({0x08, 6 + static_cast<int>(chunk.size()), header + chunk, true});
  }
  return parts;
}

}  // namespace

PhoneModel::PhoneModel(platform::Clock& ticks, const Profile& profile)
    : state_(std::make_unique<ModelState>(ticks, profile)) {}
// Defined here and not in the header because unique_ptr can delete a ModelState only where that
// type is complete.
PhoneModel::~PhoneModel() = default;

const Profile& PhoneModel::profile() const { return state_->profile; }

void PhoneModel::Receive(const std::string& bytes) { state_->Receive(bytes); }
std::vector<Output> PhoneModel::TakeDue() { return state_->TakeDue(); }
bool PhoneModel::NextDue(uint32_t* due_ms) const { return state_->NextDue(due_ms); }

void PhoneModel::SetOutputListener(std::function<void()> listener) {
  state_->output_listener = std::move(listener);
}

// The calls are removed directly, not through EndCallsByRemote as in RemoteHangUp, and the
// listener is not told. RestoreLine resets only the flag, so it brings back neither calls nor
// output.
void PhoneModel::DropLine() {
  state_->ClearLine();
  state_->calls.clear();
  state_->line_dropped = true;
}

void PhoneModel::RestoreLine() { state_->line_dropped = false; }

void PhoneModel::Reboot(uint32_t silent_ms) { state_->Reboot(silent_ms); }
void PhoneModel::Hang() { state_->hung = true; }
bool PhoneModel::line_dropped() const { return state_->line_dropped; }

// Replaces the whole set, so passing a default Faults ends every fault at once.
void PhoneModel::SetFaults(const Faults& faults) { state_->faults = faults; }
const Faults& PhoneModel::faults() const { return state_->faults; }

namespace {
// Tells the front end that an injection has queued output.
void Notify(ModelState& s) {
  // Calling an empty std::function throws, so a model without a listener has to skip this.
  if (s.output_listener) s.output_listener();
}
}  // namespace

bool PhoneModel::DeliverText(const std::string& sender, const std::string& text, Route route) {
  ModelState& s = *state_;
  // Moves on for every text, even one that fits a single message, and goes from 255 back to 0 to
  // stay within the one octet the header has for it.
  s.concat_reference = (s.concat_reference + 1) % 256;
  bool all = true;
  // DeliverIncoming stands to the left of && so that it still runs after an earlier part has
  // failed. The result is true only when every part was taken, and the listener is told once,
  // after the last part.
  for (const Part& part : SplitText(FromUtf8(text), s.concat_reference))
    all = DeliverIncoming(s,
                          BuildDeliver(s.service_centre, sender, 0, part.dcs, s.clock.Timestamp(),
                                       part.udl, part.user_data, part.header, false),
                          false, route) &&
          all;
  Notify(s);
  return all;
}

bool PhoneModel::DeliverPdu(const std::string& pdu, Route route) {
  Tpdu parsed;
  std::string why, octets;
  if (!ParsePdu(pdu, &parsed, &why) || parsed.type != TpduType::kDeliver) return false;
  // Going through octets and back gives the text the same form as the PDUs built here, whatever
  // case the caller's digits had. ParsePdu has already accepted the text, so the result is not
  // tested.
  FromHex(pdu, &octets);
  const bool delivered = DeliverIncoming(*state_, ToHex(octets), false, route);
  Notify(*state_);
  return delivered;
}

bool PhoneModel::DeliverStatusReport(int reference, const std::string& recipient, int status,
                                     Route route) {
  ModelState& s = *state_;
  // Read once, so that the report's service centre time and discharge time are the same.
  const std::string now = s.clock.Timestamp();
  const int type = !recipient.empty() && recipient[0] == '+' ? 0x91 : 0x81;
  const bool delivered =
      DeliverIncoming(s,
                      BuildStatusReport(s.service_centre, reference & 0xFF, recipient, type, now,
                                        now, status & 0xFF),
                      true, route);
  Notify(s);
  return delivered;
}

void PhoneModel::Ring(const std::string& number) {
  StartRinging(*state_, number);
  Notify(*state_);
}

void PhoneModel::PushUssd(const std::string& text) {
  // The qualifier is needed: inside this method the plain name finds the member, which hides the
  // free function of the same name.
  phonesim::PushUssd(*state_, FromUtf8(text));
  Notify(*state_);
}

void PhoneModel::RemoteHangUp() {
  EndCallsByRemote(*state_);
  Notify(*state_);
}

void PhoneModel::SetCallee(const std::string& number, CallOutcome outcome, uint32_t after_ms) {
  // A later setting for the same number replaces the earlier one.
  state_->callees[number] = {outcome, after_ms};
}

void PhoneModel::SetBattery(int connection_state, int charge) {
  state_->battery_state = connection_state;
  state_->battery_charge = charge;
}

void PhoneModel::SetSignal(int rssi, int ber) {
  state_->rssi = rssi;
  state_->ber = ber;
}

int PhoneModel::StoreMessage(const std::string& memory, int status, const std::string& pdu) {
  auto it = state_->messages.find(memory);
  Tpdu parsed;
  std::string why, octets;
  // Every check comes before a slot is looked for, so a refused message changes nothing. Any TPDU
  // type that parses is accepted, not only DELIVER.
  if (it == state_->messages.end() || status < 0 || status > 3 || !ParsePdu(pdu, &parsed, &why))
    return -1;
  const int index = it->second.FirstFree();
  FromHex(pdu, &octets);
  // A negative index means there is no free slot; it is passed on to the caller with nothing
  // stored. The length is kept beside the text because it leaves out the service centre field,
  // which the text includes.
  if (index >= 0) it->second.slots[index] = {status, ToHex(octets), parsed.tpdu_octets};
  return index;
}

bool PhoneModel::WritePhonebook(const std::string& memory, int index, const std::string& number,
                                const std::string& name_utf8) {
  auto it = state_->phonebooks.find(memory);
  // Entries count from 1 up to the capacity of this memory, both included. An entry already at the
  // index is overwritten, and an empty number is stored like any other instead of deleting the
  // entry.
  if (it == state_->phonebooks.end() || index < 1 || index > it->second.capacity) return false;
  BookEntry entry;
  entry.number = number;
  entry.type = NumberType(number);
  entry.name = FromUtf8(name_utf8);
  it->second.entries[index] = entry;
  return true;
}

std::vector<StoredMessage> PhoneModel::Messages(const std::string& memory) const {
  std::vector<StoredMessage> out;
  auto it = state_->messages.find(memory);
  if (it == state_->messages.end()) return out;
  // Copies only, so looking at an unread message here leaves its status at 0. An unknown memory
  // gives the same empty list as one without messages.
  for (const auto& [index, slot] : it->second.slots) out.push_back({index, slot.status, slot.pdu});
  return out;
}

std::vector<PhonebookEntry> PhoneModel::Phonebook(const std::string& memory) const {
  std::vector<PhonebookEntry> out;
  auto it = state_->phonebooks.find(memory);
  if (it == state_->phonebooks.end()) return out;
  for (const auto& [index, entry] : it->second.entries)
    out.push_back({index, entry.number, entry.type, ToUtf8(entry.name)});
  return out;
}

SiemensObject PhoneModel::Siemens(const std::string& type, int index) const {
  auto it = state_->siemens.find({type, index});
  // Type and index together form the key. An object not found comes back empty with 0 parts, and
  // the lookup does not create it.
  return it == state_->siemens.end() ? SiemensObject() : it->second;
}

std::vector<CallInfo> PhoneModel::Calls() const {
  std::vector<CallInfo> out;
  for (const Call& call : state_->calls)
    out.push_back({call.id, call.incoming, call.state, call.number});
  return out;
}

std::string PhoneModel::DtmfSent() const { return state_->dtmf; }
std::vector<std::string> PhoneModel::SubmittedPdus() const { return state_->submitted; }
std::string PhoneModel::charset() const { return state_->charset; }
std::string PhoneModel::clock() const { return state_->clock.Text(); }
// The result of Set is dropped: after an invalid text the clock runs on as before and the caller
// is not told.
void PhoneModel::SetClock(const std::string& clock_text) { state_->clock.Set(clock_text); }

const std::vector<TranscriptEntry>& PhoneModel::Transcript() const { return state_->transcript; }
// Commands() is worked out from the transcript, so this empties it as well; a command under way at
// this point later shows only the bytes that came after.
void PhoneModel::ClearTranscript() { state_->transcript.clear(); }

std::vector<std::string> PhoneModel::Commands() const {
  std::vector<std::string> commands;
  std::string current;
  for (const TranscriptEntry& entry : state_->transcript) {
    if (!entry.from_host) continue;
    // current lives across entries, so a command written in pieces is joined: "A" and then "T\r"
    // give "AT\r". The end byte stays with its command, and a line feed after the CR begins the
    // next one.
    for (char c : entry.bytes) {
      current.push_back(c);
      if (c == '\r' || c == 0x1A || c == 0x1B) {
        commands.push_back(current);
        current.clear();
      }
    }
  }
  // Bytes still without an end byte form the last element, so unfinished input shows up too.
  if (!current.empty()) commands.push_back(current);
  return commands;
}

// Quotes and backslashes are escaped so that the quotes FormatTranscriptEntry puts around the text
// stay unambiguous. Other bytes outside printable ASCII take two hex digits, as Ctrl-Z does with
// \x1A.
std::string EscapeBytes(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '"')
      out += "\\\"";
    else if (c == '\\')
      out += "\\\\";
    else if (b >= 0x20 && b < 0x7F)
      out.push_back(c);
    else
      out += "\\x" + ToHex(std::string(1, c));
  }
  return out;
}

std::string FormatTranscriptEntry(const TranscriptEntry& entry) {
  std::string time = std::to_string(entry.time_ms);
  // The largest 32-bit tick, 4294967295, has ten digits, so with this padding the columns line up
  // for every entry.
  if (time.size() < 10) time.insert(0, 10 - time.size(), ' ');
  return time + (entry.from_host ? " host  \"" : " phone \"") + EscapeBytes(entry.bytes) + "\"";
}

}  // namespace phonesim
