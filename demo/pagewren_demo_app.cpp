// CPagewrenDemoApp: PagewrenDemo.exe. Shows the main dialog and ends when it closes.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "demo/atl_host.h"
#include "demo/pagewren_demo_dlg.h"

namespace {

class COleSession {
 public:
  COleSession() : ok_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~COleSession() {
    if (ok_) OleUninitialize();
  }
  COleSession(const COleSession&) = delete;
  COleSession& operator=(const COleSession&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

class CPagewrenDemoApp {
 public:
  int Run() {
    COleSession ole;
    if (!ole.ok()) return 1;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    atl_host::Init();  // the container the main dialog places the control in
    CPagewrenDemoDlg dialog;
    return dialog.DoModal(nullptr) < 0 ? 1 : 0;
  }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  CPagewrenDemoApp app;
  return app.Run();
}
