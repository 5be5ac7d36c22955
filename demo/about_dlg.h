// CAboutDlg: the About box, shown from the main dialog's system menu.
#pragma once
#include "demo/modal_dialog.h"
#include "demo/resource.h"

class CAboutDlg : public CModalDialog {
 public:
  CAboutDlg() : CModalDialog(IDD_ABOUTBOX) {}
};
