// phonebook, calls, ringtones and logos.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "base/result_codes.h"
#include "tools/cli/commands.h"
#include "tools/cli/console.h"

namespace cli {
namespace {

Failure Done(CMobile& m, int result) { return result == 1 ? Failure{rc::kOk, ""} : LastFailure(m); }

// The SIM's phone book unless another is given.
std::string PhonebookOf(const Request& q) { return q.storage.empty() ? "SM" : q.storage; }

Failure UsePhonebook(CMobile& m, const std::string& storage) {
  if (m.PBSetStorage(storage) == 1) return {rc::kOk, ""};
  return RefusedSetting(m, "--storage " + storage);
}

// Whether the phone lists a call; true when it cannot say.
bool CallListed(CMobile& m) {
  const std::string calls = m.Command("AT+CLCC", "", 2000);
  return calls.find("OK") == std::string::npos || calls.find("+CLCC:") != std::string::npos;
}

// What the driver takes for a ringtone file: a MIDI file by its name, a ringtone text as the
// text itself. The driver would take a text file by its name only when it has no line breaks,
// and text files end with one.
std::string RingtoneOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.compare(0, 4, "MThd") == 0) return file;
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

const std::map<std::string, int>& RingtoneKinds() {
  static const std::map<std::string, int> kinds = {
      {"nokia", 2001}, {"siemens", 2011}, {"alcatel", 2021}, {"motorola", 2031}, {"ems", 2041}};
  return kinds;
}

const std::map<std::string, int>& LogoKinds() {
  static const std::map<std::string, int> kinds = {{"nokia-cli", 1001},
                                                   {"nokia-operator", 1002},
                                                   {"nokia-screensaver", 1003},
                                                   {"nokia-picture", 1004},
                                                   {"siemens", 1011},
                                                   {"alcatel", 1021},
                                                   {"ems", 1041}};
  return kinds;
}

Failure PhonebookList(CMobile& m, const Request& q, const Output& out) {
  const std::string storage = PhonebookOf(q);
  if (Failure f = UsePhonebook(m, storage); f.code != rc::kOk) return f;
  const int capacity = m.PBGetCapacity();
  if (capacity < 0) return LastFailure(m);
  // The book in ranges of places, not a command a place.
  std::vector<CMobile::PhonebookRecord> entries;
  if (capacity > 0 && m.PBList(1, capacity, &entries) != 1) return LastFailure(m);
  std::vector<Record> records;
  for (const CMobile::PhonebookRecord& entry : entries)
    records.push_back({Text("storage", storage), Number("index", entry.index),
                       Text("number", entry.phone), Text("name", entry.name)});
  out.Table(records);
  return {rc::kOk, ""};
}

Failure PhonebookAdd(CMobile& m, const Request& q, const Output&) {
  if (Failure f = UsePhonebook(m, PhonebookOf(q)); f.code != rc::kOk) return f;
  return Done(m, m.PBSave(q.index, q.number, q.name));
}

Failure PhonebookDelete(CMobile& m, const Request& q, const Output&) {
  if (Failure f = UsePhonebook(m, PhonebookOf(q)); f.code != rc::kOk) return f;
  return Done(m, m.PBDelete(q.index));
}

Failure Call(CMobile& m, const Request& q, const Output& out) {
  m.stop_requested = [] { return Interrupted(); };
  const int result = m.CallDial(q.number, q.call_timeout);
  m.stop_requested = nullptr;
  if (result != 1) {
    const Failure failure = LastFailure(m);
    if (failure.code == rc::kStopped) return {failure.code, "interrupted: the call was hung up"};
    if (m.dial_end == "BUSY") return {failure.code, q.number + " is busy"};
    if (m.dial_end == "NO ANSWER") return {failure.code, q.number + " did not answer"};
    if (!m.dial_end.empty())
      return {failure.code, "the call to " + q.number + " ended (" + m.dial_end + ")"};
    return failure;
  }
  out.Line({Text("event", "answered"), Text("phone", q.number)}, "answered");
  return {rc::kOk, ""};
}

Failure Answer(CMobile& m, const Request&, const Output&) {
  if (m.CallAnswer() == 1) return {rc::kOk, ""};
  const Failure failure = LastFailure(m);
  if (ExitStatusFor(failure.code) != kExitPort && !CallListed(m))
    return {rc::kNotAllowed, "no call to answer"};
  return failure;
}

Failure Hangup(CMobile& m, const Request&, const Output&) { return Done(m, m.CallHangup()); }

Failure Dtmf(CMobile& m, const Request& q, const Output&) {
  if (m.CallSendDTMF(q.digits) == 1) return {rc::kOk, ""};
  const Failure failure = LastFailure(m);
  if (ExitStatusFor(failure.code) != kExitPort && !CallListed(m))
    return {rc::kNotAllowed, "no call in progress: tones go only in a call"};
  return failure;
}

namespace {

// More parts than this are a costly surprise at a terminal: they go only with --yes.
constexpr int kPartsWithoutAsking = 5;

// Sends what `encoded` (one line of user data a part, each ended by CR LF; empty when it cannot
// be built) shows, by `send`, printing each part's reference as the phone gives it.
Failure SendParts(CMobile& m, const Request& q, const Output& out, const std::string& encoded,
                  const std::function<int()>& send) {
  if (encoded.empty()) return LastFailure(m);
  int parts = 0;
  for (std::size_t at = encoded.find("\r\n"); at != std::string::npos;
       at = encoded.find("\r\n", at + 2))
    ++parts;
  if (parts > kPartsWithoutAsking && !q.yes && IsTerminal(stdin))
    return {rc::kBadArgument,
            "this takes " + std::to_string(parts) + " messages: give --yes to send them all"};
  m.part_submitted = [&](int part, int total, int reference) {
    PrintSent(part, total, reference, out);
  };
  const int result = send();
  m.part_submitted = nullptr;
  return result == -1 ? LastFailure(m) : Failure{rc::kOk, ""};
}

}  // namespace

Failure Ringtone(CMobile& m, const Request& q, const Output& out) {
  const std::string ringtone = RingtoneOf(q.file);
  const int code = RingtoneKinds().at(q.ringtone_kind);
  return SendParts(m, q, out, m.RingtoneEncode(ringtone, code),
                   [&] { return m.RingtoneSend(q.number, ringtone, code); });
}

Failure Logo(CMobile& m, const Request& q, const Output& out) {
  const int code = LogoKinds().at(q.logo_kind);
  return SendParts(m, q, out, m.LogoEncode(q.file, code),
                   [&] { return m.LogoSend(q.number, q.file, code); });
}

}  // namespace cli
