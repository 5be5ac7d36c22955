#include "demo/call_dlg.h"

#include "demo/pagewren.h"
#include "demo/resource.h"

namespace {
// Seconds CallDial waits for the callee, whatever the number.
constexpr long kDialTimeout = 20;
}  // namespace

CCallDlg::CCallDlg() : CModalDialog(IDD_CALL_DIALOG) {}

void CCallDlg::DoDataExchange(const CDataExchange& dx) {
  Exchange(dx, IDC_CALL_PHONE, &phone_);
  Exchange(dx, IDC_DTMF, &tone_);
}

void CCallDlg::OnInitDialog() {
  DoDataExchange(CDataExchange::Write());
  if (incoming_) {
    Enable(IDC_ANSWER, true);
    Enable(IDC_HANGUP, true);
  } else {
    Enable(IDC_DIAL, true);
  }
}

bool CCallDlg::OnCommand(int id, int code) {
  if (code != BN_CLICKED) return false;
  switch (id) {
    case IDC_DIAL: OnDial(); return true;
    case IDC_SEND_DTMF: OnSendDtmf(); return true;
    case IDC_ANSWER: OnAnswer(); return true;
    case IDC_HANGUP: OnHangup(); return true;
    default: return false;  // Cancel closes the dialog and leaves any call up
  }
}

void CCallDlg::OnDial() {
  DoDataExchange(CDataExchange::Read());
  if (pagewren_->CallDial(phone_, kDialTimeout) < 0) {
    ShowFailed();
    return;
  }
  Enable(IDC_SEND_DTMF, true);
  Enable(IDC_DTMF, true);
  Enable(IDC_HANGUP, true);
  Enable(IDC_DIAL, false);
}

void CCallDlg::OnSendDtmf() {
  DoDataExchange(CDataExchange::Read());
  if (pagewren_->CallSendDTMF(tone_) < 0) {
    ShowFailed();  // the tones stay, to be sent again
    return;
  }
  tone_.clear();
  DoDataExchange(CDataExchange::Write({IDC_DTMF}));
}

void CCallDlg::OnAnswer() {
  if (pagewren_->CallAnswer() < 0) {
    ShowFailed();
    return;
  }
  Enable(IDC_SEND_DTMF, true);
  Enable(IDC_DTMF, true);
  Enable(IDC_ANSWER, false);
}

void CCallDlg::OnHangup() {
  if (pagewren_->CallHangup() < 0) {
    ShowFailed();
    return;
  }
  Enable(IDC_SEND_DTMF, false);
  Enable(IDC_DTMF, false);
  Enable(IDC_HANGUP, false);
  Enable(IDC_ANSWER, false);
  Enable(IDC_DIAL, true);
}

void CCallDlg::RingWhileShowing(const std::wstring& phone) {
  // The control also reports the call list of a call being placed here as a call: a call
  // that is up keeps the dialog.
  if (!IsShowing() || IsEnabled(IDC_SEND_DTMF)) return;
  incoming_ = true;
  phone_ = phone;
  DoDataExchange(CDataExchange::Write({IDC_CALL_PHONE}));
  Enable(IDC_DIAL, false);
  Enable(IDC_ANSWER, true);
  Enable(IDC_HANGUP, true);
}
