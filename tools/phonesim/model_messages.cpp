// Message memories, new-message indications, submission and the network behind them (27.005,
// PDU mode).
#include <set>

#include "tools/phonesim/charset.h"
#include "tools/phonesim/gsm_alphabet.h"
#include "tools/phonesim/model_state.h"
#include "tools/phonesim/pdu.h"

namespace phonesim {
namespace {

using Kind = CommandForm;

// "(0-2),(0-3),(0,2)" -> {{0,1,2},{0,1,2,3},{0,2}}
std::vector<std::set<int>> ParseRanges(const std::string& text) {
  std::vector<std::set<int>> groups;
  std::set<int>* group = nullptr;
  int from = -1, value = -1;
  bool range = false;
  for (char c : text) {
    if (c == '(') {
      groups.emplace_back();
      group = &groups.back();
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (c == '-') {
      from = value;
      range = true;
      value = -1;
    } else if ((c == ',' || c == ')') && group && value >= 0) {
      for (int v = range ? from : value; v <= value; ++v) group->insert(v);
      range = false;
      value = -1;
      if (c == ')') group = nullptr;
    }
  }
  return groups;
}

bool SmsReady(ModelState& s, Result* error) {
  if (!s.SimReady(error, true)) return false;
  if (s.cmgf != 0) {  // text mode is not modelled
    *error = Cms(cms::kNotSupported);
    return false;
  }
  return true;
}

bool KnownMemory(const ModelState& s, const std::string& name) {
  return s.messages.count(name) != 0;
}

// The +CPMS=? list of one use: status reports are only read and deleted, never written or
// received into by choice.
std::string MemoryList(const ModelState& s, bool with_reports) {
  std::string list;
  for (const std::string& name : s.profile.message_memories)
    if (with_reports || name != "SR") list += (list.empty() ? "" : ",") + Quoted(name);
  return "(" + list + ")";
}

std::string Usage(ModelState& s, const std::string& memory) {
  const MessageMemory& m = s.messages[memory];
  return std::to_string(m.slots.size()) + "," + std::to_string(m.capacity);
}

Result Cmgf(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kRead) return Ok({"+CMGF: " + std::to_string(s.cmgf)});
  if (c.form == Kind::kTest) return Ok({s.profile.pdu_mode ? "+CMGF: (0)" : "+CMGF: (1)"});
  std::vector<Param> p;
  int mode;
  if (!SetParams(c, &p) || p.size() != 1 || !ParamInt(p[0], &mode) || mode > 1) return Error();
  if ((mode == 0) != s.profile.pdu_mode) return Cms(cms::kNotSupported);
  s.cmgf = mode;
  return Ok();
}

void Indicate(ModelState& s, const std::string& line) {
  if (s.cnmi[0] == 0)
    s.held_indications.push_back(line);
  else
    s.Unsolicited(line);
}

Result Cnmi(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok({"+CNMI: " + s.profile.cnmi_ranges});
  if (c.form == Kind::kRead) {
    std::string line = "+CNMI: ";
    for (int i = 0; i < 5; ++i) line += (i ? "," : "") + std::to_string(s.cnmi[i]);
    return Ok({line});
  }
  std::vector<Param> p;
  if (!SetParams(c, &p) || p.empty() || p.size() > 5) return Error();
  const std::vector<std::set<int>> allowed = ParseRanges(s.profile.cnmi_ranges);
  int values[5];
  std::copy(std::begin(s.cnmi), std::end(s.cnmi), values);
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (!p[i].present) continue;
    if (!ParamInt(p[i], &values[i])) return Error();
    if (i >= allowed.size() || allowed[i].count(values[i]) == 0) return Cms(cms::kNotSupported);
  }
  std::copy(std::begin(values), std::end(values), s.cnmi);
  if (s.cnmi[0] != 0) {
    std::vector<std::string> held;
    held.swap(s.held_indications);
    // Held indications follow the OK of this command (27.005).
    if (s.cnmi[4] == 0 && !held.empty())
      s.Schedule(0, [&s, held] {
        for (const std::string& line : held) s.Unsolicited(line);
      });
  }
  return Ok();
}

Result Cpms(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest)
    return Ok({"+CPMS: " + MemoryList(s, true) + "," + MemoryList(s, false) + "," +
               MemoryList(s, false)});
  Result error;
  if (!s.SimReady(&error, true)) return error;
  if (c.form == Kind::kRead) {
    std::string line = "+CPMS: ";
    for (int i = 0; i < 3; ++i)
      line += (i ? "," : "") + Quoted(s.memories[i]) + "," + Usage(s, s.memories[i]);
    return Ok({line});
  }
  std::vector<Param> p;
  if (!SetParams(c, &p) || p.empty() || p.size() > 3) return Error();
  if (s.profile.cpms_all_memories && p.size() < 3) return Cms(cms::kNotAllowed);
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i].present && (!KnownMemory(s, p[i].text) || (i > 0 && p[i].text == "SR")))
      return Cms(cms::kNotAllowed);
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i].present) s.memories[i] = p[i].text;
  return Ok({"+CPMS: " + Usage(s, s.memories[0]) + "," + Usage(s, s.memories[1]) + "," +
             Usage(s, s.memories[2])});
}

// The index parameter of +CMGR/+CMGD within the read memory.
bool ReadIndex(ModelState& s, const Param& p, int* index) {
  return ParamInt(p, index) && s.messages[s.memories[0]].HasPlace(*index);
}

Result Cmgr(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok();
  Result error;
  if (!SmsReady(s, &error)) return error;
  std::vector<Param> p;
  int index;
  if (!SetParams(c, &p) || p.size() != 1 || !ParamInt(p[0], &index)) return Error();
  if (!ReadIndex(s, p[0], &index)) return Cms(cms::kInvalidIndex);
  auto& slots = s.messages[s.memories[0]].slots;
  auto it = slots.find(index);
  if (it == slots.end())
    return s.profile.empty_slot_zero_length ? Ok({"+CMGR: 0,,0", "00"}) : Cms(cms::kInvalidIndex);
  Slot& slot = it->second;
  Result r =
      Ok({"+CMGR: " + std::to_string(slot.status) + ",," + std::to_string(slot.length), slot.pdu});
  if (slot.status == 0) slot.status = 1;
  return r;
}

// <delflag> of +CMGD: which statuses a bulk delete removes.
bool DeletedBy(int flag, int status) {
  switch (flag) {
    case 1: return status == 1;
    case 2: return status == 1 || status == 3;
    case 3: return status != 0;
    default: return true;
  }
}

Result Cmgd(ModelState& s, const AtCommand& c) {
  Result error;
  if (!SmsReady(s, &error)) return error;
  auto& slots = s.messages[s.memories[0]].slots;
  if (c.form == Kind::kTest) {
    std::string used;
    for (const auto& slot : slots) used += (used.empty() ? "" : ",") + std::to_string(slot.first);
    return Ok({"+CMGD: (" + used + "),(0-4)"});
  }
  std::vector<Param> p;
  int index = 0, flag = 0;
  if (!SetParams(c, &p) || p.empty() || p.size() > 2 ||
      (p.size() == 2 && (!ParamInt(p[1], &flag) || flag > 4)))
    return Error();
  if (flag == 0) {
    if (!ReadIndex(s, p[0], &index)) return Cms(cms::kInvalidIndex);
    slots.erase(index);
    return Ok();
  }
  for (auto it = slots.begin(); it != slots.end();)
    it = DeletedBy(flag, it->second.status) ? slots.erase(it) : std::next(it);
  return Ok();
}

Result Cmgl(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok({"+CMGL: (0-4)"});
  Result error;
  if (!SmsReady(s, &error)) return error;
  std::vector<Param> p;
  int wanted = 0;
  if (c.form == Kind::kSet &&
      (!SplitParams(c.args, &p) || p.size() != 1 || !ParamInt(p[0], &wanted) || wanted > 4))
    return Error();
  if (c.form == Kind::kRead) return Error();
  std::vector<std::string> lines;
  for (auto& [index, slot] : s.messages[s.memories[0]].slots) {
    if (wanted != 4 && slot.status != wanted) continue;
    lines.push_back("+CMGL: " + std::to_string(index) + "," + std::to_string(slot.status) + ",," +
                    std::to_string(slot.length));
    lines.push_back(slot.pdu);
    if (slot.status == 0) slot.status = 1;
  }
  return Ok(lines);
}

// +CMGS=<length> and +CMGW=<length>[,<stat>]: the prompt, then the PDU (CompleteMessage).
Result Prompt(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok();
  Result error;
  if (!SmsReady(s, &error)) return error;
  std::vector<Param> p;
  int length, status = 2;
  const bool write = c.name == "+CMGW";
  if (!SetParams(c, &p) || p.empty() || p.size() > (write ? 2u : 1u) || !ParamInt(p[0], &length) ||
      length < 1 || length > 255 || (p.size() == 2 && (!ParamInt(p[1], &status) || status > 3)))
    return Error();
  if (!write && !s.registered) return Cms(cms::kNoNetwork);
  s.mode = InputMode::kMessage;
  Result r;
  r.kind = Result::Kind::kPrompt;
  return r;
}

std::string Digits(const std::string& number) {
  return !number.empty() && number[0] == '+' ? number.substr(1) : number;
}

// The network takes a submitted message: it may come back to this phone, and a status report
// follows when one was asked for.
void Submit(ModelState& s, const Tpdu& pdu, int reference) {
  const uint32_t delivered_after = s.profile.submit_delay_ms + s.profile.delivery_delay_ms;
  const std::string submitted_at = s.clock.Timestamp();
  if (Digits(pdu.address) == Digits(s.profile.own_number)) {
    s.Schedule(delivered_after, [&s, pdu] {
      DeliverIncoming(s,
                      BuildDeliver(s.service_centre, s.profile.own_number, pdu.pid, pdu.dcs,
                                   s.clock.Timestamp(), pdu.udl, pdu.user_data, pdu.has_header(),
                                   pdu.status_report_requested()),
                      false, Route::kAsCnmi);
    });
  }
  if (pdu.status_report_requested()) {
    s.Schedule(delivered_after + s.profile.report_delay_ms, [&s, pdu, reference, submitted_at] {
      DeliverIncoming(s,
                      BuildStatusReport(s.service_centre, reference, pdu.address, pdu.address_type,
                                        submitted_at, s.clock.Timestamp(), 0),
                      true, Route::kAsCnmi);
    });
  }
}

// Message class from TP-DCS, or -1 without one.
int MessageClass(int dcs) {
  if ((dcs & 0xC0) == 0 && (dcs & 0x10)) return dcs & 3;
  if ((dcs & 0xF0) == 0xF0) return dcs & 3;
  return -1;
}

}  // namespace

Result CompleteMessage(ModelState& s, const std::string& text) {
  std::vector<Param> p;
  SplitParams(s.pending.args, &p);
  int length = 0, status = 2;
  ParamInt(p[0], &length);
  if (p.size() == 2) ParamInt(p[1], &status);
  Tpdu pdu;
  std::string why;
  const bool write = s.pending.name == "+CMGW";
  const TpduType wanted = write && status < 2 ? TpduType::kDeliver : TpduType::kSubmit;
  if (!ParsePdu(text, &pdu, &why) || pdu.tpdu_octets != length || pdu.type != wanted)
    return Cms(cms::kInvalidPdu);
  std::string octets;
  FromHex(text, &octets);
  const std::string normalised = ToHex(octets);
  s.submitted.push_back(text);
  if (write) {
    MessageMemory& memory = s.messages[s.memories[1]];
    const int index = memory.FirstFree();
    if (index < 0) return Cms(cms::kMemoryFull);
    memory.slots[index] = {status, normalised, length};
    return Ok({"+CMGW: " + std::to_string(index)});
  }
  const int reference = s.next_reference;
  s.next_reference = (reference + 1) % 256;
  Submit(s, pdu, reference);
  Result r = Ok({"+CMGS: " + std::to_string(reference)});
  r.delay_ms = s.profile.submit_delay_ms;
  return r;
}

bool DeliverIncoming(ModelState& s, const std::string& hex, bool report, Route route) {
  Tpdu pdu;
  std::string why;
  Result not_ready;
  if (!ParsePdu(hex, &pdu, &why) || !s.registered || !s.SimReady(&not_ready, true)) return false;
  bool stored = route == Route::kStored, indicate = true;
  if (route == Route::kAsCnmi) {
    const int setting = report ? s.cnmi[3] : s.cnmi[1];
    if (report) {
      if (setting == 0) return true;  // reports are not routed to the host
      stored = setting == 2;
    } else {
      const int message_class = MessageClass(pdu.dcs);
      stored = setting == 0 || setting == 1 || (setting == 2 && message_class == 2) ||
               (setting == 3 && message_class != 3);
      indicate = setting != 0;
    }
  }
  if (!stored) {
    const std::string length = std::to_string(pdu.tpdu_octets);
    Indicate(s, (report ? "+CDS: " : "+CMT: ,") + length + "\r\n" + hex);
    return true;
  }
  // A module with a memory of its own for status reports keeps them there.
  const std::string name = report && KnownMemory(s, "SR") ? "SR" : s.memories[2];
  MessageMemory& memory = s.messages[name];
  const int index = memory.FirstFree();
  if (index < 0) return false;
  memory.slots[index] = {0, hex, pdu.tpdu_octets};
  if (indicate)
    Indicate(s, std::string(report ? "+CDSI: " : "+CMTI: ") + Quoted(name) + "," +
                    std::to_string(index));
  return true;
}

bool ExecuteMessages(ModelState& s, const AtCommand& c, Result* r) {
  const std::string& n = c.name;
  if (n == "+CMGF")
    *r = Cmgf(s, c);
  else if (n == "+CNMI")
    *r = Cnmi(s, c);
  else if (n == "+CPMS")
    *r = Cpms(s, c);
  else if (n == "+CMGR")
    *r = Cmgr(s, c);
  else if (n == "+CMGD")
    *r = Cmgd(s, c);
  else if (n == "+CMGL")
    *r = Cmgl(s, c);
  else if (n == "+CMGS" || n == "+CMGW")
    *r = Prompt(s, c);
  else
    return false;
  return true;
}

}  // namespace phonesim
