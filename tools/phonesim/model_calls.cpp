// Voice calls (ATD...;, ATA, ATH, +CHUP, +VTS, +CLCC, +CLIP) and call forwarding (+CCFC).
#include <algorithm>

#include "tools/phonesim/model_state.h"

namespace phonesim {
namespace {

using Kind = CommandForm;

Call* FindCall(ModelState& s, int serial) {
  for (Call& call : s.calls)
    if (call.serial == serial) return &call;
  return nullptr;
}

void RemoveCall(ModelState& s, int serial) {
  s.calls.erase(std::remove_if(s.calls.begin(), s.calls.end(),
                               [serial](const Call& c) { return c.serial == serial; }),
                s.calls.end());
}

Call& NewCall(ModelState& s, bool incoming, int state, const std::string& number) {
  int id = 1;
  while (std::any_of(s.calls.begin(), s.calls.end(), [id](const Call& c) { return c.id == id; }))
    ++id;
  Call call;
  call.id = id;
  call.incoming = incoming;
  call.state = state;
  call.number = number;
  call.serial = ++s.call_serial;
  s.calls.push_back(call);
  return s.calls.back();
}

// What ATX lets the phone say about a failed call.
std::string CallFailure(const ModelState& s, CallOutcome outcome) {
  switch (outcome) {
    case CallOutcome::kBusy: return s.x_level >= 3 ? "BUSY" : "NO CARRIER";
    case CallOutcome::kNoDialtone:
      return s.x_level == 2 || s.x_level == 4 ? "NO DIALTONE" : "NO CARRIER";
    case CallOutcome::kNoAnswer: return "NO ANSWER";
    default: return "NO CARRIER";
  }
}

Result Final(const std::string& text, uint32_t delay_ms) {
  Result r;
  r.kind = Result::Kind::kFinal;
  r.final_text = text;
  r.delay_ms = delay_ms;
  return r;
}

Result Dial(ModelState& s, const AtCommand& c) {
  std::string number;
  bool voice = false;
  for (char ch : c.args) {
    if (ch == ';')
      voice = true;
    else if (std::string("+0123456789*#ABCDabcd").find(ch) != std::string::npos)
      number += ch;
    else if (std::string(" -()TtPpWw,").find(ch) == std::string::npos)
      return Cme(cme::kInvalidDial);
  }
  if (number.empty()) return Error();
  if (number.size() > 40) return Cme(cme::kDialStringTooLong);
  Result error;
  if (!s.SimReady(&error, false)) return error;
  if (!s.registered || !voice) return Final("NO CARRIER", 1000);  // no data calls here
  if (!s.calls.empty()) return Cme(cme::kNotAllowed);
  Callee callee;
  auto known = s.callees.find(number);
  if (known != s.callees.end())
    callee = known->second;
  else if (number == s.profile.own_number)
    callee = {CallOutcome::kBusy, 1000};
  if (callee.outcome == CallOutcome::kNoDialtone) return Final(CallFailure(s, callee.outcome), 100);
  const int serial = NewCall(s, false, 2, number).serial;
  AddToCallList(s, "LD", number);
  s.Schedule(std::min<uint32_t>(1000, callee.after_ms), [&s, serial] {
    if (Call* call = FindCall(s, serial); call && call->state == 2) call->state = 3;
  });
  s.Schedule(callee.after_ms, [&s, serial, callee] {
    Call* call = FindCall(s, serial);
    if (!call || (call->state != 2 && call->state != 3)) return;
    if (callee.outcome == CallOutcome::kAnswer) {
      call->state = 0;
      return;
    }
    RemoveCall(s, serial);
    s.UnsolicitedCode(CallFailure(s, callee.outcome));
  });
  Result r;
  r.delay_ms = 100;
  return r;
}

Result Answer(ModelState& s, const AtCommand& c) {
  if (!c.args.empty() && c.args != "0") return Error();
  for (Call& call : s.calls) {
    if (call.incoming && (call.state == 4 || call.state == 5)) {
      call.state = 0;
      AddToCallList(s, "RC", call.number);
      Result r;
      r.delay_ms = 200;
      return r;
    }
  }
  return Final("NO CARRIER", 0);
}

Result HangUp(ModelState& s, const AtCommand& c) {
  if (c.form != Kind::kAction || (!c.args.empty() && c.args != "0")) return Error();
  s.calls.clear();
  return Ok();
}

Result Clip(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kRead) return Ok({"+CLIP: " + std::to_string(s.clip) + ",1"});
  if (c.form == Kind::kTest) return Ok({"+CLIP: (0,1)"});
  std::vector<Param> p;
  int value;
  if (!SetParams(c, &p) || p.size() != 1 || !ParamInt(p[0], &value) || value > 1) return Error();
  s.clip = value;
  return Ok();
}

// +CRC=1: an incoming call rings as "+CRING: VOICE" instead of RING.
Result Crc(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kRead) return Ok({"+CRC: " + std::to_string(s.crc)});
  if (c.form == Kind::kTest) return Ok({"+CRC: (0,1)"});
  std::vector<Param> p;
  int value;
  if (!SetParams(c, &p) || p.size() != 1 || !ParamInt(p[0], &value) || value > 1) return Error();
  s.crc = value;
  return Ok();
}

Result Vts(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok({"+VTS: (0-9,*,#,A,B,C,D)"});
  std::vector<Param> p;
  int duration;
  if (!SetParams(c, &p) || p.empty() || p.size() > 2 || p[0].text.empty() ||
      (p.size() == 2 && !ParamInt(p[1], &duration)))
    return Error();
  for (char ch : p[0].text)
    if (std::string("0123456789*#ABCD").find(ch) == std::string::npos) return Error();
  if (std::none_of(s.calls.begin(), s.calls.end(), [](const Call& k) { return k.state == 0; }))
    return Cme(cme::kNotAllowed);
  s.dtmf += p[0].text;
  Result r;
  r.delay_ms = 100 * static_cast<uint32_t>(p[0].text.size());
  return r;
}

Result Clcc(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok();
  if (c.form != Kind::kAction) return Error();
  std::vector<std::string> lines;
  for (const Call& call : s.calls)
    lines.push_back("+CLCC: " + std::to_string(call.id) + "," + (call.incoming ? "1" : "0") + "," +
                    std::to_string(call.state) + ",0,0," + Quoted(call.number) + "," +
                    std::to_string(NumberType(call.number)));
  return Ok(lines);
}

std::vector<int> Reasons(int reason) {
  if (reason == 4) return {0, 1, 2, 3};
  if (reason == 5) return {1, 2, 3};
  return {reason};
}

Result Ccfc(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok({"+CCFC: (0-5)"});
  std::vector<Param> p;
  int reason, mode, classes = 7, time = 20, type = 0;
  if (!SetParams(c, &p) || p.size() < 2 || p.size() > 8 || !ParamInt(p[0], &reason) || reason > 5 ||
      !ParamInt(p[1], &mode) || mode > 4 ||
      (p.size() > 3 && p[3].present && !ParamInt(p[3], &type)) ||
      (p.size() > 4 && p[4].present && (!ParamInt(p[4], &classes) || (classes & 7) == 0)) ||
      (p.size() > 7 && p[7].present && (!ParamInt(p[7], &time) || time < 1 || time > 30)))
    return Error();
  Result error;
  if (!s.SimReady(&error, false)) return error;
  if (!s.registered) return Cme(cme::kNoNetwork);
  const std::string number = p.size() > 2 ? p[2].text : "";
  Result r;
  r.delay_ms = 800;  // a round trip to the network
  if (mode == 2) {
    if (reason > 3) return Cme(cme::kNotAllowed);
    for (int bit : {1, 2, 4}) {
      auto it = s.forwarding.find({reason, bit});
      if (!(classes & bit) || it == s.forwarding.end() || !it->second.active) continue;
      std::string line = "+CCFC: 1," + std::to_string(bit) + "," + Quoted(it->second.number) + "," +
                         std::to_string(it->second.type);
      if (reason == 2) line += ",,," + std::to_string(it->second.time);
      r.lines.push_back(line);
    }
    if (r.lines.empty()) r.lines.push_back("+CCFC: 0," + std::to_string(classes));
    return r;
  }
  if (mode == 3 && number.empty()) return Error();
  bool touched = false;
  for (int each : Reasons(reason)) {
    for (int bit : {1, 2, 4}) {
      if (!(classes & bit)) continue;
      auto key = std::make_pair(each, bit);
      auto it = s.forwarding.find(key);
      if (mode == 3) {
        s.forwarding[key] = {number, type ? type : NumberType(number), time, true};
        touched = true;
      } else if (it != s.forwarding.end()) {
        if (mode == 4)
          s.forwarding.erase(it);
        else
          it->second.active = mode == 1;
        touched = true;
      }
    }
  }
  if (mode == 1 && !touched) return Cme(cme::kNotAllowed);  // nothing registered to enable
  return r;
}

void RingCycle(ModelState& s, int serial, uint32_t elapsed) {
  Call* call = FindCall(s, serial);
  if (!call || (call->state != 4 && call->state != 5)) return;
  if (elapsed >= s.profile.ring_give_up_ms) {
    AddToCallList(s, "MC", call->number);
    RemoveCall(s, serial);
    s.UnsolicitedCode("NO CARRIER");
    return;
  }
  if (call->state == 4) {  // a waiting call would be +CCWA, which is not modelled
    if (s.crc == 1)
      s.Unsolicited("+CRING: VOICE");
    else
      s.UnsolicitedCode("RING");
    if (s.clip == 1)
      s.Unsolicited("+CLIP: " + Quoted(call->number) + "," +
                    std::to_string(NumberType(call->number)));
  }
  const uint32_t interval = s.profile.ring_interval_ms;
  s.Schedule(interval,
             [&s, serial, elapsed, interval] { RingCycle(s, serial, elapsed + interval); });
}

}  // namespace

void StartRinging(ModelState& s, const std::string& number) {
  const int state = s.calls.empty() ? 4 : 5;
  RingCycle(s, NewCall(s, true, state, number).serial, 0);
}

void EndCallsByRemote(ModelState& s) {
  if (s.calls.empty()) return;
  for (const Call& call : s.calls)
    if (call.incoming && (call.state == 4 || call.state == 5)) AddToCallList(s, "MC", call.number);
  s.calls.clear();
  s.UnsolicitedCode("NO CARRIER");
}

bool ExecuteCalls(ModelState& s, const AtCommand& c, Result* r) {
  const std::string& n = c.name;
  if (n == "D")
    *r = Dial(s, c);
  else if (n == "A")
    *r = Answer(s, c);
  else if (n == "H" || n == "+CHUP")
    *r = HangUp(s, c);
  else if (n == "+CLIP")
    *r = Clip(s, c);
  else if (n == "+CRC")
    *r = Crc(s, c);
  else if (n == "+VTS")
    *r = Vts(s, c);
  else if (n == "+CLCC")
    *r = Clcc(s, c);
  else if (n == "+CCFC")
    *r = Ccfc(s, c);
  else
    return false;
  return true;
}

}  // namespace phonesim
