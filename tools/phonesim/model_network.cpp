// The radio, the registrations and the SIM queries today's modules answer: +CFUN, +CREG,
// +CGREG, +CEREG, +CIMI and +CPINR.
#include "tools/phonesim/model_state.h"

namespace phonesim {
namespace {

using Kind = CommandForm;

Result Cfun(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kRead) return Ok({"+CFUN: " + std::to_string(s.cfun)});
  if (c.form == Kind::kTest) return Ok({"+CFUN: (0,1,4),(0,1)"});
  std::vector<Param> p;
  int level = 0, reset = 0;
  if (!SetParams(c, &p) || p.empty() || p.size() > 2 || !ParamInt(p[0], &level) ||
      (level != 0 && level != 1 && level != 4) ||
      (p.size() == 2 && (!ParamInt(p[1], &reset) || reset > 1)))
    return Error();
  s.cfun = level;
  // The radio off (0 minimum, 4 flight mode) leaves the network; full function finds it again
  // unless +COPS=2 deregistered on purpose.
  s.registered = level == 1 && s.cops_mode != 2;
  Result r;
  r.delay_ms = 200;
  return r;
}

// +CREG, +CGREG and +CEREG: the setting `n` and the state (1 registered, home network; 0 not
// registered, not searching); with n=2 the location of the cell too.
Result Registration(ModelState& s, const AtCommand& c, int* n) {
  const std::string name = c.name;
  if (c.form == Kind::kTest) return Ok({name + ": (0-2)"});
  if (c.form == Kind::kRead) {
    Result sim_error;
    const bool on = s.registered && s.cfun == 1 && s.SimReady(&sim_error, false);
    std::string line = name + ": " + std::to_string(*n) + "," + (on ? "1" : "0");
    if (*n == 2 && on) {
      line += ",\"1A2B\",\"01C3D4E5\"";
      if (name == "+CEREG") line += ",7";  // E-UTRAN
    }
    return Ok({line});
  }
  std::vector<Param> p;
  int value = 0;
  if (!SetParams(c, &p) || p.size() != 1 || !ParamInt(p[0], &value) || value > 2) return Error();
  *n = value;
  return Ok();
}

Result Cimi(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok();
  if (c.form != Kind::kAction) return Error();
  Result error;
  if (!s.SimReady(&error, false)) return error;
  return Ok({s.profile.imsi});
}

// +CPINR[=<sel_code>]: the attempts left for each code, and how many a code starts with.
Result Cpinr(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok();
  if (c.form == Kind::kRead) return Error();
  std::string wanted = "*";
  if (c.form == Kind::kSet) {
    std::vector<Param> p;
    if (!SplitParams(c.args, &p) || p.size() != 1) return Error();
    wanted = p[0].text;
  }
  const int pin_left = s.sim == Sim::kPuk ? 0 : s.pin_attempts;
  const std::vector<std::pair<std::string, std::string>> codes = {
      {"SIM PIN", std::to_string(pin_left) + ",3"}, {"SIM PUK", "10,10"}};
  std::vector<std::string> lines;
  for (const auto& [code, counts] : codes) {
    // The selection may end in "*" to stand for any code starting so.
    const bool any = !wanted.empty() && wanted.back() == '*';
    const std::string stem = any ? wanted.substr(0, wanted.size() - 1) : wanted;
    if (any ? code.compare(0, stem.size(), stem) == 0 : code == wanted)
      lines.push_back("+CPINR: " + code + "," + counts);
  }
  return Ok(lines);
}

}  // namespace

bool ExecuteNetwork(ModelState& s, const AtCommand& c, Result* r) {
  const std::string& n = c.name;
  if (n == "+CFUN")
    *r = Cfun(s, c);
  else if (n == "+CREG")
    *r = Registration(s, c, &s.creg);
  else if (n == "+CGREG")
    *r = Registration(s, c, &s.cgreg);
  else if (n == "+CEREG")
    *r = Registration(s, c, &s.cereg);
  else if (n == "+CIMI")
    *r = Cimi(s, c);
  else if (n == "+CPINR")
    *r = Cpinr(s, c);
  else
    return false;
  return true;
}

}  // namespace phonesim
