// AT^SBNW on Siemens phones: ringtones ("mid") and logos ("bmp") written in numbered parts.
//   AT^SBNW="<type>",<index>,0          erases the object (and starts afresh)
//   AT^SBNW="<type>",<index>,<k>,<n>    part k of n: "> " prompt, hex data, Ctrl-Z
#include "tools/phonesim/model_state.h"
#include "tools/phonesim/pdu.h"

namespace phonesim {
namespace {

constexpr std::size_t kMaxPartOctets = 176;

struct Target {
  std::string type;
  int index = 0, part = 0, total = 0;
};

bool ParseTarget(const std::string& args, Target* t) {
  std::vector<Param> p;
  if (!SplitParams(args, &p) || (p.size() != 3 && p.size() != 4) || !p[0].quoted ||
      (p[0].text != "mid" && p[0].text != "bmp") || !ParamInt(p[1], &t->index) || t->index > 9 ||
      !ParamInt(p[2], &t->part))
    return false;
  t->type = p[0].text;
  if (p.size() == 3) return t->part == 0;
  return ParamInt(p[3], &t->total) && t->part >= 1 && t->part <= t->total && t->total <= 99;
}

Result Sbnw(ModelState& s, const AtCommand& c) {
  if (c.form == CommandForm::kTest) return Ok({"^SBNW: (\"bmp\",\"mid\"),(0-9),(0-99),(1-99)"});
  Target t;
  if (c.form != CommandForm::kSet || !ParseTarget(c.args, &t)) return Error();
  const auto key = std::make_pair(t.type, t.index);
  if (t.part == 0) {
    s.siemens.erase(key);
    return Ok();
  }
  const auto it = s.siemens.find(key);
  const bool next_in_order =
      it != s.siemens.end() && it->second.total == t.total && it->second.parts == t.part - 1;
  if (t.part != 1 && !next_in_order) return Cme(cme::kNotAllowed);
  s.mode = InputMode::kSiemensPart;
  Result r;
  r.kind = Result::Kind::kPrompt;
  return r;
}

}  // namespace

Result CompleteSiemensPart(ModelState& s, const std::string& data) {
  Target t;
  ParseTarget(s.pending.args, &t);
  std::string octets;
  if (data.empty() || !FromHex(data, &octets)) return Error();
  if (octets.size() > kMaxPartOctets) return Cme(cme::kTextTooLong);
  SiemensObject& object = s.siemens[std::make_pair(t.type, t.index)];
  if (t.part == 1) object = SiemensObject();
  object.data += octets;
  object.parts = t.part;
  object.total = t.total;
  Result r;
  r.delay_ms = 200;  // writing to flash
  return r;
}

bool ExecuteSiemens(ModelState& s, const AtCommand& c, Result* r) {
  if (c.name != "^SBNW" || !s.profile.siemens_objects) return false;
  *r = Sbnw(s, c);
  return true;
}

}  // namespace phonesim
