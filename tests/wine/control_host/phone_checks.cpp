// With the simulated phone on COM1: what a control without a site does on Connect.
#include "control/com/variant.h"
#include "tests/wine/control_host/checks.h"
#include "platform/file.h"

void CheckConnectWithoutSite() {
  ComPtr<IDispatch> control = CreateControl();
  if (!control) return;
  DeleteFileA(platform::DefaultLogPath().c_str());
  PutNumber(control.get(), L"NeedLog", 1);
  CVariant connected, disconnected;
  CallMethod(control.get(), L"Connect", nullptr, 0, connected.get());
  CallMethod(control.get(), L"Disconnect", nullptr, 0, disconnected.get());
  PutNumber(control.get(), L"NeedLog", 0);
  const std::string log = ReadDiagnosticLog();
  Check("without a site Connect connects",
        V_VT(connected.get()) == VT_I4 && V_I4(connected.get()) == 1);
  const std::size_t at = log.find("Connect=");
  Check("but has no window for events, and logs so",
        log.find("Connect=1\r\nConnect: GetSafeHwnd()==NULL\r\n") != std::string::npos &&
            log.find("Connect: GetSafeHwnd()==NULL\r\nDisconnect=01\r\n") != std::string::npos,
        at == std::string::npos ? log : log.substr(at));
  DeleteFileA(platform::DefaultLogPath().c_str());
}
