#include "control/method_table.h"

#include "control/host_text.h"
#include "control/pagewren_ctrl.h"
#include "control/properties.h"

namespace {

using Args = CMethodInfo::Args;
using C = CPagewrenCtrl;
constexpr auto I = CHostValue::kNumber;
constexpr auto S = CHostValue::kText;
constexpr auto V = CHostValue::kNone;

CHostValue Number(int32_t n) { return CHostValue::Number(n); }
// Driver texts other than message and phone-book texts are in the ANSI code page.
CHostValue Text(const std::string& local) { return CHostValue::Text(FromLocalText(local)); }
std::string Local(const CHostValue& v) { return ToLocalText(v.text); }

bool SameName(const std::u16string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char16_t x = a[i], y = static_cast<unsigned char>(b[i]);
    if (x >= u'a' && x <= u'z') x -= u'a' - u'A';
    if (y >= u'a' && y <= u'z') y -= u'a' - u'A';
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

}  // namespace

const std::vector<CMethodInfo>& Methods() {
  // clang-format off
  static const std::vector<CMethodInfo> table = {
      {28, "Connect", I, "", [](C& c, const Args&) { return Number(c.Connect()); }},
      {29, "Disconnect", I, "", [](C& c, const Args&) { return Number(c.Disconnect()); }},
      {30, "CheckConnection", I, "",
       [](C& c, const Args&) { return Number(c.mobile().CheckConnection()); }},
      {31, "GetManufacturer", S, "",
       [](C& c, const Args&) { return Text(c.mobile().GetManufacturer()); }},
      {32, "GetModel", S, "", [](C& c, const Args&) { return Text(c.mobile().GetModel()); }},
      {33, "GetNetInfo", S, "", [](C& c, const Args&) { return CHostValue::Text(c.GetNetInfo()); }},
      {34, "GetIMEI", S, "", [](C& c, const Args&) { return Text(c.mobile().GetIMEI()); }},
      {35, "GetVersion", S, "", [](C& c, const Args&) { return Text(c.mobile().GetVersion()); }},
      {36, "GetBatteryLevel", I, "",
       [](C& c, const Args&) { return Number(c.mobile().GetBatteryLevel()); }},
      {37, "GetSignalLevel", I, "",
       [](C& c, const Args&) { return Number(c.mobile().GetSignalLevel()); }},
      {38, "GetTime", S, "", [](C& c, const Args&) { return Text(c.mobile().GetTime()); }},
      {39, "SetTime", I, "S",
       [](C& c, const Args& a) { return Number(c.mobile().SetTime(Local(a[0]))); }},
      {40, "GetSMSCNumber", S, "",
       [](C& c, const Args&) { return Text(c.mobile().GetSMSCNumber()); }},
      {41, "SetSMSCNumber", I, "S",
       [](C& c, const Args& a) { return Number(c.mobile().SetSMSCNumber(Local(a[0]))); }},
      {42, "CallDial", I, "SI",
       [](C& c, const Args& a) { return Number(c.mobile().CallDial(Local(a[0]), a[1].number)); }},
      {43, "CallAnswer", I, "", [](C& c, const Args&) { return Number(c.mobile().CallAnswer()); }},
      {44, "CallHangup", I, "", [](C& c, const Args&) { return Number(c.mobile().CallHangup()); }},
      {45, "CallSendDTMF", I, "S",
       [](C& c, const Args& a) { return Number(c.mobile().CallSendDTMF(Local(a[0]))); }},
      {46, "CallFRegister", I, "IISI", [](C& c, const Args& a) {
         return Number(
             c.mobile().CallFRegister(a[0].number, a[1].number, Local(a[2]), a[3].number)); }},
      {47, "CallFQuery", S, "II",
       [](C& c, const Args& a) { return Text(c.mobile().CallFQuery(a[0].number, a[1].number)); }},
      {48, "CallFErasure", I, "II",
       [](C& c, const Args& a) {
         return Number(c.mobile().CallFErasure(a[0].number, a[1].number)); }},
      {49, "PBGetStorage", S, "",
       [](C& c, const Args&) { return Text(c.mobile().PBGetStorage()); }},
      {50, "PBSetStorage", I, "S",
       [](C& c, const Args& a) { return Number(c.mobile().PBSetStorage(Local(a[0]))); }},
      {51, "PBGetCapacity", I, "",
       [](C& c, const Args&) { return Number(c.mobile().PBGetCapacity()); }},
      {52, "PBGetCount", I, "", [](C& c, const Args&) { return Number(c.mobile().PBGetCount()); }},
      {53, "PBRead", I, "I", [](C& c, const Args& a) { return Number(c.PBRead(a[0].number)); }},
      {54, "PBSave", I, "ISS",
       [](C& c, const Args& a) { return Number(c.PBSave(a[0].number, a[1].text, a[2].text)); }},
      {55, "PBDelete", I, "I",
       [](C& c, const Args& a) { return Number(c.mobile().PBDelete(a[0].number)); }},
      {56, "SMSGetCapacity", I, "",
       [](C& c, const Args&) { return Number(c.mobile().SMSGetCapacity()); }},
      {57, "SMSGetCount", I, "",
       [](C& c, const Args&) { return Number(c.mobile().SMSGetCount()); }},
      {58, "SMSRead", I, "I", [](C& c, const Args& a) { return Number(c.SMSRead(a[0].number)); }},
      {59, "SMSSend", I, "SSI",
       [](C& c, const Args& a) { return Number(c.SMSSend(a[0].text, a[1].text, a[2].number)); }},
      {60, "SMSSave", I, "SSI",
       [](C& c, const Args& a) { return Number(c.SMSSave(a[0].text, a[1].text, a[2].number)); }},
      {61, "LogoSend", I, "SSI", [](C& c, const Args& a) {
         return Number(c.mobile().LogoSend(Local(a[0]), Local(a[1]), a[2].number)); }},
      {62, "LogoSave", I, "SI",
       [](C& c, const Args& a) { return Number(c.mobile().LogoSave(Local(a[0]), a[1].number)); }},
      {63, "LogoReset", I, "I",
       [](C& c, const Args& a) { return Number(c.mobile().LogoReset(a[0].number)); }},
      {64, "RingtoneSend", I, "SSI", [](C& c, const Args& a) {
         return Number(c.mobile().RingtoneSend(Local(a[0]), Local(a[1]), a[2].number)); }},
      {65, "RingtoneSave", I, "SII", [](C& c, const Args& a) {
         return Number(c.mobile().RingtoneSave(Local(a[0]), a[1].number, a[2].number)); }},
      {66, "GetLastError", I, "", [](C& c, const Args&) { return Number(c.GetLastError()); }},
      {67, "GetStandardTime", S, "SI", [](C& c, const Args& a) {
         return CHostValue::Text(c.GetStandardTime(a[0].text, a[1].number)); }},
      {68, "SMSDelete", I, "I",
       [](C& c, const Args& a) { return Number(c.mobile().SMSDelete(a[0].number)); }},
      {69, "SetComDTRRTS", I, "I",
       [](C& c, const Args& a) { return Number(c.SetComDTRRTS(a[0].number)); }},
      {70, "GetComDSRCTS", I, "", [](C& c, const Args&) { return Number(c.GetComDSRCTS()); }},
      {71, "Command", S, "SSI", [](C& c, const Args& a) {
         return Text(c.mobile().Command(Local(a[0]), Local(a[1]), a[2].number)); }},
      {72, "SMSEncode", S, "SSI", [](C& c, const Args& a) {
         return CHostValue::Text(c.SMSEncode(a[0].text, a[1].text, a[2].number)); }},
      {73, "LogoEncode", S, "SI",
       [](C& c, const Args& a) { return Text(c.mobile().LogoEncode(Local(a[0]), a[1].number)); }},
      {74, "RingtoneEncode", S, "SI", [](C& c, const Args& a) {
         return Text(c.mobile().RingtoneEncode(Local(a[0]), a[1].number)); }},
      {75, "SMSGetStorage", S, "",
       [](C& c, const Args&) { return Text(c.mobile().SMSGetStorage()); }},
      {76, "SMSSetStorage", I, "S",
       [](C& c, const Args& a) { return Number(c.mobile().SMSSetStorage(Local(a[0]))); }},
      {81, "USSDSend", S, "S",
       [](C& c, const Args& a) { return CHostValue::Text(c.USSDSend(a[0].text)); }},
      {82, "USSDReply", S, "S",
       [](C& c, const Args& a) { return CHostValue::Text(c.USSDReply(a[0].text)); }},
      {83, "USSDCancel", I, "", [](C& c, const Args&) { return Number(c.mobile().USSDCancel()); }},
      {kAboutBoxDispid, "AboutBox", V, "",
       [](C& c, const Args&) { c.AboutBox(); return CHostValue(); }},
  };
  // clang-format on
  return table;
}

const CMethodInfo* FindMethod(int32_t dispid) {
  for (const CMethodInfo& m : Methods())
    if (m.dispid == dispid) return &m;
  return nullptr;
}

int32_t FindDispid(const std::u16string& name) {
  for (const CPropertyInfo& p : Properties())
    if (SameName(name, p.name)) return p.dispid;
  for (const CMethodInfo& m : Methods())
    if (SameName(name, m.name)) return m.dispid;
  if (SameName(name, "AutoHangeup")) return kAutoHangup;
  return kUnknownDispid;
}
