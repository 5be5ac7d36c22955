#include "tools/phonesim/control_channel.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace phonesim {
namespace {

bool ToInt(const std::string& text, int* value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *value = std::atoi(text.c_str());
  return true;
}

ControlResult Fail(const std::string& why) { return {false, why, false}; }

// "sms", "sms-stored", "sms-direct" -> the route.
bool SplitRoute(const std::string& verb, const std::string& base, Route* route) {
  if (verb == base)
    *route = Route::kAsCnmi;
  else if (verb == base + "-stored")
    *route = Route::kStored;
  else if (verb == base + "-direct")
    *route = Route::kDirect;
  else
    return false;
  return true;
}

ControlResult ApplyFault(PhoneModel& model, const std::vector<std::string>& w) {
  Faults f = model.faults();
  int a = 0, b = 0;
  const std::string what = w.size() > 1 ? w[1] : "";
  if (what == "none" && w.size() == 2)
    f = Faults();
  else if (what == "silence" && w.size() == 2)
    f.silent = true;
  else if (what == "garbage" && w.size() == 2)
    f.garbage = "\x7F\xFE#~";
  else if (what == "zero" && w.size() == 3 && ToInt(w[2], &a))
    f.zero_byte_at = a;
  else if (what == "split" && (w.size() == 3 || w.size() == 4) && ToInt(w[2], &a) && a > 0 &&
           (w.size() == 3 || ToInt(w[3], &b))) {
    f.split_at = a;
    if (w.size() == 4) f.split_gap_ms = static_cast<uint32_t>(b);
  } else if (what == "slow" && w.size() == 3 && ToInt(w[2], &a)) {
    f.extra_delay_ms = static_cast<uint32_t>(a);
  } else {
    return Fail("usage: fault none|silence|garbage|zero POS|split POS [GAP_MS]|slow MS");
  }
  model.SetFaults(f);
  return {};
}

bool Outcome(const std::string& word, CallOutcome* outcome) {
  static const std::pair<const char*, CallOutcome> kNames[] = {
      {"answer", CallOutcome::kAnswer},
      {"busy", CallOutcome::kBusy},
      {"noanswer", CallOutcome::kNoAnswer},
      {"reject", CallOutcome::kReject},
      {"nodialtone", CallOutcome::kNoDialtone}};
  for (const auto& [name, value] : kNames) {
    if (word == name) {
      *outcome = value;
      return true;
    }
  }
  return false;
}

}  // namespace

ControlResult ApplyControl(PhoneModel& model, const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  if (w.empty() || w[0][0] == '#') return {};
  const std::string& verb = w[0];
  Route route;
  int a = 0, b = 0;
  if (SplitRoute(verb, "sms", &route)) {
    if (w.size() < 3) return Fail("usage: " + verb + " FROM TEXT");
    // The text is the rest of the line after the sender, blanks kept.
    const std::size_t at = line.find(w[1], line.find(verb) + verb.size()) + w[1].size() + 1;
    const std::string text = at < line.size() ? line.substr(at) : "";
    if (!model.DeliverText(w[1], text, route))
      return Fail("not delivered (memory full or no network)");
    return {};
  }
  if (SplitRoute(verb, "pdu", &route)) {
    if (w.size() != 2) return Fail("usage: " + verb + " HEX");
    if (!model.DeliverPdu(w[1], route)) return Fail("not an SMS-DELIVER, or not delivered");
    return {};
  }
  if (SplitRoute(verb, "report", &route)) {
    if ((w.size() != 3 && w.size() != 4) || !ToInt(w[1], &a) || a > 255 ||
        (w.size() == 4 && (!ToInt(w[3], &b) || b > 255)))
      return Fail("usage: " + verb + " REFERENCE NUMBER [STATUS]");
    if (!model.DeliverStatusReport(a, w[2], b, route)) return Fail("not delivered");
    return {};
  }
  if (verb == "ring" && w.size() == 2) {
    model.Ring(w[1]);
    return {};
  }
  if (verb == "ussd" && w.size() >= 2) {
    model.PushUssd(line.substr(line.find(w[1], line.find(verb) + verb.size())));
    return {};
  }
  if (verb == "hangup" && w.size() == 1) {
    model.RemoteHangUp();
    return {};
  }
  if ((verb == "battery" || verb == "signal") && w.size() == 3 && ToInt(w[1], &a) &&
      ToInt(w[2], &b)) {
    if (verb == "battery")
      model.SetBattery(a, b);
    else
      model.SetSignal(a, b);
    return {};
  }
  CallOutcome outcome;
  if (verb == "callee" && (w.size() == 3 || w.size() == 4) && Outcome(w[2], &outcome) &&
      (w.size() == 3 || ToInt(w[3], &a))) {
    model.SetCallee(w[1], outcome, w.size() == 4 ? static_cast<uint32_t>(a) : 3000);
    return {};
  }
  if (verb == "fault") return ApplyFault(model, w);
  if (verb == "drop" && w.size() == 1) {
    model.DropLine();
    return {true, "", true};
  }
  if (verb == "unplug" && w.size() <= 3 && (w.size() == 1 || ToInt(w[1], &a)) &&
      (w.size() < 3 || w[2] == "new")) {
    model.DropLine();
    return {true, "", true, static_cast<uint32_t>(w.size() >= 2 ? a : 3000), w.size() == 3};
  }
  if (verb == "reboot" && w.size() <= 2 && (w.size() == 1 || ToInt(w[1], &a))) {
    model.Reboot(static_cast<uint32_t>(w.size() == 2 ? a : 3000));
    return {};
  }
  if (verb == "hang" && w.size() == 1) {
    model.Hang();
    return {};
  }
  return Fail("unknown or malformed command: " + line);
}

const char* ControlHelp() {
  return "  sms FROM TEXT            an incoming text, stored (+CMTI) or direct (+CMT) as +CNMI\n"
         "                           asks; a long one comes as concatenated parts (GSM 7-bit\n"
         "                           beyond 160 characters, UCS2 beyond 70), each on its own\n"
         "  sms-stored FROM TEXT     the same, always stored (+CMTI)\n"
         "  sms-direct FROM TEXT     the same, always direct (+CMT)\n"
         "  pdu HEX                  an incoming SMS-DELIVER PDU (service centre field first);\n"
         "                           pdu-stored, pdu-direct as for sms\n"
         "  report REF NUMBER [ST]   a status report for TP-MR REF sent to NUMBER, TP-ST ST\n"
         "                           (default 0, delivered); report-stored, report-direct\n"
         "  ring NUMBER              an incoming call: RING (+CLIP when enabled) every 4 s until\n"
         "                           answered or hung up; the caller gives up after 30 s\n"
         "  ussd TEXT                a USSD message the network sends unasked (+CUSD: 0)\n"
         "  hangup                   the remote party ends every call (NO CARRIER)\n"
         "  battery STATE CHARGE     what +CBC reports\n"
         "  signal RSSI BER          what +CSQ reports\n"
         "  callee NUMBER answer|busy|noanswer|reject|nodialtone [MS]\n"
         "                           how calls to NUMBER go, MS after dialling (default 3000)\n"
         "  fault none|silence|garbage|zero POS|split POS [GAP_MS]|slow MS\n"
         "                           line faults on the phone's answers (none clears them)\n"
         "  drop                     the line drops: the terminal hangs up and PATH is linked\n"
         "                           to a fresh one\n"
         "  unplug [MS] [new]        the same, the fresh one only MS later (default 3000);\n"
         "                           with new, under a fresh path: PATH-2, PATH-3, ... (the\n"
         "                           phone's identity stays)\n"
         "  reboot [MS]              the phone restarts: silent for MS (default 3000), then its\n"
         "                           start-up lines, settings as at power-on, memories kept\n"
         "  hang                     the phone stops answering until an ESC comes\n";
}

}  // namespace phonesim
