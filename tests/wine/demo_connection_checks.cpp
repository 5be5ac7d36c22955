// Connect, the phone's information, and Disconnect.
#include <regex>

#include "demo/resource.h"
#include "tests/wine/demo_checks.h"

using namespace demo_ui;

namespace {

// Whether each text occurs in `log` after the one before it.
bool InOrder(const std::string& log, std::initializer_list<const char*> texts) {
  size_t at = 0;
  for (const char* text : texts) {
    at = log.find(text, at);
    if (at == std::string::npos) return false;
  }
  return true;
}

}  // namespace

void CheckFailedConnect(const DemoSession& s) {
  // No phone answers on COM8.
  DeleteDiagnosticLog();
  Choose(s.main, IDC_MODE, 1);
  Choose(s.main, IDC_COMPORT, 7);
  Choose(s.main, IDC_BAUDRATE, 2);
  Press(s.main, IDC_CONNECT);
  const std::wstring said = NextMessage(s, 60000);
  Check("Connect without a phone says \"Failed.\"", said == L"Failed.", said);
  Check("a failed Connect leaves Connect enabled and Disconnect disabled",
        Enabled(s.main, IDC_CONNECT) && !Enabled(s.main, IDC_DISCONNECT));
  Check("a failed Connect reads no information", ItemText(s.main, IDC_MANUFACTURER).empty());
  const std::string log = ReadDiagnosticLog();
  // The log itself shows NeedLog on: its own entry is written before the switch.
  Check("Connect sets NeedLog, the lines, SERIAL PORT, COM8, 57600 and no PIN, then connects",
        InOrder(log, {"SetComDTRRTS(3)=", "OnConnectionModeChanged: 1", "OnComNumberChanged: 8",
                      "OnComBaudrateChanged: 57600", "OnInitPINChanged: \r", "Connect="}),
        std::wstring(log.begin(), log.end()));
}

bool ConnectToPhone(const DemoSession& s) {
  DeleteDiagnosticLog();  // what it holds next is this connection's
  Choose(s.main, IDC_MODE, 1);
  Choose(s.main, IDC_COMPORT, 0);
  Choose(s.main, IDC_BAUDRATE, 3);
  Press(s.main, IDC_CONNECT);
  // Done when the last step, reading the service centre, has filled its field.
  MessageBoxSeen box;
  WaitFor(
      [&] {
        box = WaitMessageBox(s.pid, L"PagewrenDemo", 0);
        return box.box || !ItemText(s.main, IDC_SMSC).empty();
      },
      90000);
  Answer(box);
  if (!Check("SERIAL PORT, COM1, 115200: Connect reaches the simulated phone",
             !box.box && Enabled(s.main, IDC_DISCONNECT) && !Enabled(s.main, IDC_CONNECT),
             box.text))
    return false;
  // Without a window of its own the control connects but can fire no events.
  const std::string log = ReadDiagnosticLog();
  Check("the control in the dialog is in place, with a window for its event timer",
        log.find("Connect=1") != std::string::npos &&
            log.find("GetSafeHwnd()==NULL") == std::string::npos);
  return true;
}

void PreparePhoneForInformation(const DemoSession& s) {
  // Values no default holds, so the fields can only have them from the phone.
  Check("the simulated phone takes battery and signal values",
        PhoneDoes(s, "battery 0 63") && PhoneDoes(s, "signal 17 0"));
}

void CheckInformation(const DemoSession& s) {
  struct Field {
    int id;
    const wchar_t* value;
  };
  const Field kExpected[] = {
      {IDC_MANUFACTURER, L"GENERIC"}, {IDC_MODEL, L"GSM Phone"}, {IDC_IMEI, L"490154203237518"},
      {IDC_NETINFO, L"26201"},        {IDC_BATTERY, L"63"},      {IDC_SIGNAL, L"17"},
      {IDC_VERSION, L"1.0"},          {IDC_MCC, L"262"},         {IDC_MNC, L"1"},
      {IDC_SMSC, L"+491710760000"},
  };
  std::wstring wrong;
  for (const Field& f : kExpected)
    if (ItemText(s.main, f.id) != f.value)
      wrong += L" " + std::to_wstring(f.id) + L"=[" + ItemText(s.main, f.id) + L"]";
  Check("the information shows the phone's identity, operator, battery, signal and SMSC",
        wrong.empty(), wrong);
  const std::wstring time = ItemText(s.main, IDC_TIME);
  Check("the information shows the phone's clock",
        std::regex_match(time, std::wregex(LR"(\d\d/\d\d/\d\d,\d\d:\d\d:\d\d.*)")), time);
}

void CheckDisconnect(const DemoSession& s) {
  Press(s.main, IDC_DISCONNECT);
  Check("Disconnect enables Connect and disables itself",
        WaitFor([&] { return Enabled(s.main, IDC_CONNECT) && !Enabled(s.main, IDC_DISCONNECT); },
                20000));
}
