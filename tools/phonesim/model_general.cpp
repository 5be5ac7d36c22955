// Settings, identity, SIM, clock, service centre, operator, battery and signal.
#include "tools/phonesim/charset.h"
#include "tools/phonesim/model_state.h"

namespace phonesim {
namespace {

using Kind = CommandForm;

// A basic command's value: missing means 0.
bool BasicValue(const AtCommand& c, int max, int* value) {
  Param p;
  p.present = true;
  p.text = c.args.empty() ? "0" : c.args;
  return ParamInt(p, value) && *value <= max;
}

// A set command with integer parameters within [0, max[i]]; missing ones keep `values`.
bool SetInts(const AtCommand& c, std::initializer_list<int> max, int* values) {
  std::vector<Param> p;
  if (!SetParams(c, &p) || p.empty() || p.size() > max.size() || !p[0].present) return false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (!p[i].present) continue;
    int v;
    if (!ParamInt(p[i], &v) || v > *(max.begin() + i)) return false;
    values[i] = v;
  }
  return true;
}

Result Basic(ModelState& s, const AtCommand& c) {
  int v = 0;
  if (c.name == "E" && BasicValue(c, 1, &v))
    s.echo = v == 1;
  else if (c.name == "V" && BasicValue(c, 1, &v))
    s.verbose = v == 1;
  else if (c.name == "Q" && BasicValue(c, 1, &v))
    s.quiet = v == 1;
  else if (c.name == "X" && BasicValue(c, 4, &v))
    s.x_level = v;
  else if ((c.name == "Z" || c.name == "&F") && BasicValue(c, 0, &v))
    s.FactoryReset();
  else if (c.name == "I" && BasicValue(c, 0, &v))
    return Ok(
        {(s.profile.manufacturer.empty() ? "" : s.profile.manufacturer + " ") + s.profile.model});
  else
    return Error();
  return Ok();
}

// +CGMI/+GMI and friends: one line of text, nothing for an empty value.
Result Identity(const AtCommand& c, const std::string& value) {
  if (c.form == Kind::kTest) return Ok();
  if (c.form != Kind::kAction) return Error();
  return value.empty() ? Ok() : Ok({value});
}

Result Cmee(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kRead) return Ok({"+CMEE: " + std::to_string(s.cmee)});
  if (c.form == Kind::kTest) return Ok({"+CMEE: (0-2)"});
  return SetInts(c, {2}, &s.cmee) ? Ok() : Error();
}

Result Cmer(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kRead) {
    std::string line = "+CMER: ";
    for (int i = 0; i < 5; ++i) line += (i ? "," : "") + std::to_string(s.cmer[i]);
    return Ok({line});
  }
  if (c.form == Kind::kTest) return Ok({"+CMER: (0-3),(0),(0),(0-2),(0,1)"});
  int values[5];
  std::copy(std::begin(s.cmer), std::end(s.cmer), values);
  if (!SetInts(c, {3, 0, 0, 2, 1}, values)) return Error();
  std::copy(std::begin(values), std::end(values), s.cmer);
  return Ok();
}

Result Cpin(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok();
  if (c.form == Kind::kRead) {
    const char* state = s.sim == Sim::kPin ? "SIM PIN" : s.sim == Sim::kPuk ? "SIM PUK" : "READY";
    return Ok({std::string("+CPIN: ") + state});
  }
  std::vector<Param> p;
  if (!SetParams(c, &p) || p.empty() || p.size() > 2 || !p[0].present) return Error();
  Result r;
  if (s.sim == Sim::kReady) return Cme(cme::kNotAllowed);
  const bool with_puk = s.sim == Sim::kPuk;
  if (with_puk ? (p[0].text != s.profile.puk || p.size() < 2 || p[1].text.empty())
               : p[0].text != s.profile.pin) {
    if (!with_puk && --s.pin_attempts <= 0) s.sim = Sim::kPuk;
    r = Cme(cme::kWrongPassword);
  } else {
    if (with_puk) s.profile.pin = p[1].text;
    s.sim = Sim::kReady;
    s.pin_attempts = 3;
    s.sim_ready_at = s.Now() + s.profile.sim_busy_ms;
  }
  r.delay_ms = 300;
  return r;
}

Result Cscs(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kRead) return Ok({"+CSCS: " + Quoted(s.charset)});
  if (c.form == Kind::kTest) {
    std::string list;
    for (const std::string& set : s.profile.charsets)
      list += (list.empty() ? "" : ",") + Quoted(set);
    return Ok({"+CSCS: (" + list + ")"});
  }
  std::vector<Param> p;
  if (!SetParams(c, &p) || p.size() != 1) return Error();
  for (const std::string& set : s.profile.charsets) {
    if (set == p[0].text && IsKnownCharset(set)) {
      s.charset = set;
      return Ok();
    }
  }
  return Error();
}

Result Cbc(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok({"+CBC: (0-3),(0-100)"});
  if (c.form != Kind::kAction) return Error();
  return Ok({"+CBC: " + std::to_string(s.battery_state) + "," + std::to_string(s.battery_charge)});
}

Result Csq(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok({"+CSQ: (0-31,99),(0-7,99)"});
  if (c.form != Kind::kAction) return Error();
  return Ok({"+CSQ: " + std::to_string(s.rssi) + "," + std::to_string(s.ber)});
}

std::string OperatorName(const ModelState& s, int format) {
  return format == 2   ? s.profile.operator_numeric
         : format == 1 ? s.profile.operator_short
                       : s.profile.operator_long;
}

Result Cops(ModelState& s, const AtCommand& c) {
  const Profile& p = s.profile;
  if (c.form == Kind::kTest) {
    Result r = Ok({"+COPS: (2," + Quoted(p.operator_long) + "," + Quoted(p.operator_short) + "," +
                   Quoted(p.operator_numeric) + "),,(0-4),(0-2)"});
    r.delay_ms = 3000;  // a network search
    return r;
  }
  Result sim_error;
  const bool on_network = s.registered && s.SimReady(&sim_error, false);
  if (c.form == Kind::kRead) {
    if (!on_network) return Ok({"+COPS: " + std::to_string(s.cops_mode)});
    std::string name = OperatorName(s, s.cops_format);
    if (s.profile.operator_in_charset && s.cops_format != 2) name = s.Encode(FromUtf8(name));
    return Ok({"+COPS: " + std::to_string(s.cops_mode) + "," + std::to_string(s.cops_format) + "," +
               Quoted(name)});
  }
  std::vector<Param> params;
  int mode = 0, format = s.cops_format;
  if (!SetParams(c, &params) || params.empty() || params.size() > 3 ||
      !ParamInt(params[0], &mode) || mode > 4)
    return Error();
  if (params.size() > 1 && params[1].present && (!ParamInt(params[1], &format) || format > 2))
    return Error();
  if (mode == 3) {
    if (params.size() < 2 || !params[1].present) return Error();
    s.cops_format = format;
    return Ok();
  }
  if (mode == 1 || mode == 4) {
    if (params.size() < 3 || !params[2].present) return Error();
    if (params[2].text != OperatorName(s, format)) {
      if (mode == 1) return Cme(cme::kNoNetwork);
      mode = 0;  // manual failed: automatic
    }
  }
  if (mode != 2 && !s.SimReady(&sim_error, false)) return sim_error;
  s.cops_format = format;
  s.cops_mode = mode == 4 ? 1 : mode;
  s.registered = mode != 2;
  Result r;
  r.delay_ms = 500;
  return r;
}

Result Cclk(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kRead) return Ok({"+CCLK: " + Quoted(s.clock.Text())});
  if (c.form == Kind::kTest) return Ok();
  std::vector<Param> p;
  if (!SetParams(c, &p) || p.size() != 1 || !p[0].quoted) return Error();
  return s.clock.Set(p[0].text) ? Ok() : Error();
}

// Numbers travel in the +CSCS set where it changes them (UCS2, HEX), except on phones that pass
// the SIM's own text through.
std::string NumberOut(const ModelState& s, const std::string& number) {
  if (s.profile.wavecom_names || (s.charset != "UCS2" && s.charset != "HEX")) return number;
  return s.Encode(FromUtf8(number));
}

bool NumberIn(const ModelState& s, const std::string& text, std::string* number) {
  std::u16string decoded;
  if (s.profile.wavecom_names || (s.charset != "UCS2" && s.charset != "HEX")) {
    *number = text;
  } else {
    if (!DecodeCharset(text, s.charset, &decoded)) return false;
    *number = ToUtf8(decoded);
  }
  if (number->empty() || number->size() > 20) return false;
  return number->find_first_not_of("+0123456789*#", 0) == std::string::npos &&
         number->find('+', 1) == std::string::npos;
}

Result Csca(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok();
  Result error;
  if (!s.SimReady(&error, false)) return error;
  if (c.form == Kind::kRead)
    return Ok({"+CSCA: " + Quoted(NumberOut(s, s.service_centre)) + "," +
               std::to_string(s.service_centre_type)});
  std::vector<Param> p;
  std::string number;
  if (!SetParams(c, &p) || p.empty() || p.size() > 2 || !p[0].quoted ||
      !NumberIn(s, p[0].text, &number))
    return Error();
  int type = NumberType(number);
  if (p.size() == 2 && p[1].present && (!ParamInt(p[1], &type) || type > 255)) return Error();
  s.service_centre = number;
  s.service_centre_type = type;
  return Ok();
}

Result Cnum(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok();
  Result error;
  if (!s.SimReady(&error, false)) return error;
  if (c.form != Kind::kAction) return Error();
  const std::string& own = s.profile.own_number;
  return Ok({"+CNUM: ," + Quoted(own) + "," + (own[0] == '+' ? "145" : "129")});
}

}  // namespace

bool ExecuteGeneral(ModelState& s, const AtCommand& c, Result* r) {
  const std::string& n = c.name;
  const Profile& p = s.profile;
  if (n == "E" || n == "V" || n == "Q" || n == "X" || n == "Z" || n == "&F" || n == "I")
    *r = Basic(s, c);
  else if (n == "+CMEE")
    *r = Cmee(s, c);
  else if (n == "+CMER")
    *r = Cmer(s, c);
  else if (n == "+CPIN")
    *r = Cpin(s, c);
  else if (n == "+CGSN" || n == "+GSN")
    *r = Identity(c, p.imei);
  else if (n == "+CGMI" || n == "+GMI")
    *r = Identity(c, p.manufacturer);
  else if (n == "+CGMM" || n == "+GMM")
    *r = Identity(c, p.model);
  else if (n == "+CGMR" || n == "+GMR")
    *r = Identity(c, p.revision);
  else if (n == "+CSCS")
    *r = Cscs(s, c);
  else if (n == "+CBC")
    *r = Cbc(s, c);
  else if (n == "+CSQ")
    *r = Csq(s, c);
  else if (n == "+COPS")
    *r = Cops(s, c);
  else if (n == "+CCLK")
    *r = Cclk(s, c);
  else if (n == "+CSCA")
    *r = Csca(s, c);
  else if (n == "+CNUM")
    *r = Cnum(s, c);
  else
    return false;
  return true;
}

}  // namespace phonesim
