// USSD (+CUSD): the network's services a request reaches, the menu a session keeps open, and
// the form requests and answers travel in. The network answers after the command's OK.
//
//   *100#  balance, answered at once         *123#  a menu: 1 balance, 2 top-up (a second level)
//   *135#  a slow network (several seconds)   *144#  an answer in UCS2
//   anything else: +CUSD: 4 (not supported by the network)
#include <cctype>

#include "tools/phonesim/charset.h"
#include "tools/phonesim/gsm_alphabet.h"
#include "tools/phonesim/model_state.h"
#include "tools/phonesim/pdu.h"

namespace phonesim {
namespace {

using Kind = CommandForm;

constexpr int kDefaultDcs = 15;  // the default alphabet, language unspecified
constexpr int kUcs2Dcs = 72;
constexpr uint32_t kSlowNetworkMs = 8000;

const char16_t kMainMenu[] = u"1 Balance\n2 Top up";

struct Answer {
  int status = 0;  // 0 done, 1 a reply is awaited, 4 not supported
  std::u16string text;
  bool ucs2 = false;
  uint32_t delay_ms = 0;  // beyond the network's usual delay
  std::string menu;       // the menu a status 1 answer leaves open
};

Answer Done(const std::u16string& text) {
  Answer a;
  a.text = text;
  return a;
}

Answer Menu(const std::u16string& text, const std::string& menu) {
  Answer a;
  a.status = 1;
  a.text = text;
  a.menu = menu;
  return a;
}

// What the network answers `request`, given the menu that waits for a reply ("" none).
Answer Serve(const std::string& menu, const std::u16string& request) {
  if (menu == "main") {
    if (request == u"1") return Done(u"Balance: 5.00 EUR");
    if (request == u"2") return Menu(u"Enter the voucher code", "voucher");
    return Menu(u"Invalid choice\n" + std::u16string(kMainMenu), "main");
  }
  if (menu == "voucher") return Done(u"Voucher " + request + u" accepted. Balance: 15.00 EUR");
  if (request == u"*100#") return Done(u"Balance: 5.00 EUR, valid until 31.12.2027");
  if (request == u"*123#") return Menu(kMainMenu, "main");
  Answer a = Done(u"");
  if (request == u"*135#") {
    a.text = u"Bonus: 100 MB";
    a.delay_ms = kSlowNetworkMs;
  } else if (request == u"*144#") {
    a.text = u"Баланс: 42 ₽";
    a.ucs2 = true;
  } else {
    a.status = 4;
  }
  return a;
}

// The request as the modem takes it: in the +CSCS set, or as hex of packed septets. A stick
// that wants septets refuses what does not read as a USSD string (digits, letters, blanks, *
// and #): text, or hex in the UCS2 set, unpacked as septets does not.
bool ReadRequest(const ModelState& s, const std::string& str, std::u16string* text) {
  if (!s.profile.ussd_packed) return DecodeCharset(str, s.charset, text);
  std::string octets;
  if (str.empty() || !FromHex(str, &octets)) return false;
  std::string septets = UnpackSeptets(octets, static_cast<int>(octets.size() * 8 / 7));
  // Seven spare bits at the end are a CR, not a character.
  if (octets.size() % 7 == 0 && !septets.empty() && septets.back() == '\r') septets.pop_back();
  for (char septet : septets)
    if (!std::isalnum(static_cast<unsigned char>(septet)) && septet != ' ' && septet != '*' &&
        septet != '#')
      return false;
  *text = FromGsmSeptets(septets);
  return true;
}

// The +CUSD: line that carries `a`.
std::string CusdLine(const ModelState& s, const Answer& a) {
  std::string line = "+CUSD: " + std::to_string(a.status);
  if (a.status == 4) return line;
  std::string str;
  if (a.ucs2) {
    for (char16_t unit : a.text) {
      const char digits[] = "0123456789ABCDEF";
      for (int shift = 12; shift >= 0; shift -= 4) str += digits[(unit >> shift) & 0xF];
    }
  } else if (s.profile.ussd_packed) {
    std::string septets;
    ToGsmSeptets(a.text, &septets);
    str = ToHex(PackSeptets(septets));
  } else {
    str = s.Encode(a.text);
  }
  return line + "," + Quoted(str) + "," + std::to_string(a.ucs2 ? kUcs2Dcs : kDefaultDcs);
}

Result Cusd(ModelState& s, const AtCommand& c) {
  if (c.form == Kind::kTest) return Ok({"+CUSD: (0-2)"});
  if (c.form == Kind::kRead) return Ok({"+CUSD: " + std::to_string(s.cusd_presentation)});
  std::vector<Param> p;
  int n = 0, dcs = kDefaultDcs;
  if (!SetParams(c, &p) || p.empty() || p.size() > 3 || !ParamInt(p[0], &n) || n > 2 ||
      (p.size() > 1 && p[1].present && !p[1].quoted) ||
      (p.size() > 2 && p[2].present && !ParamInt(p[2], &dcs)))
    return Error();
  if (n == 2) {  // ends the session; a new request may come with it
    s.ussd_menu.clear();
    return Ok();
  }
  s.cusd_presentation = n;
  if (p.size() < 2 || !p[1].present) return Ok();
  Result error;
  if (!s.SimReady(&error, false)) return error;
  if (!s.registered || s.cfun != 1) return Cme(cme::kNoNetwork);
  std::u16string request;
  if (dcs != kDefaultDcs || !ReadRequest(s, p[1].text, &request)) return Error();
  const Answer answer = Serve(s.ussd_menu, request);
  s.ussd_menu = answer.status == 1 ? answer.menu : "";
  const std::string line = CusdLine(s, answer);
  s.Schedule(s.profile.ussd_delay_ms + answer.delay_ms, [&s, line] { s.Unsolicited(line); });
  return Ok();
}

}  // namespace

bool ExecuteUssd(ModelState& s, const AtCommand& c, Result* r) {
  if (c.name != "+CUSD") return false;
  *r = Cusd(s, c);
  return true;
}

void PushUssd(ModelState& s, const std::u16string& text) {
  s.ussd_menu.clear();
  s.Unsolicited(CusdLine(s, Done(text)));
}

}  // namespace phonesim
