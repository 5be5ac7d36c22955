// CCallDlg: places, answers and ends a voice call and sends touch tones while it is up. The main
// dialog owns one for the whole run and shows it for an outgoing call ("Call") or an incoming
// one (the control's NewIncommingCall); its fields stay between showings.
#pragma once
#include <string>

#include "demo/modal_dialog.h"

class CPagewren;

class CCallDlg : public CModalDialog {
 public:
  CCallDlg();

  // The control the dialog calls; set once by the main dialog.
  void SetPagewren(CPagewren* pagewren) { pagewren_ = pagewren; }
  void set_incoming(bool incoming) { incoming_ = incoming; }
  void set_phone(const std::wstring& phone) { phone_ = phone; }

  // Another call rings while the dialog is showing: unless a call is up, it now offers that
  // call (Answer and Hangup) with the caller's number.
  void RingWhileShowing(const std::wstring& phone);

 protected:
  void OnInitDialog() override;
  bool OnCommand(int id, int code) override;

 private:
  void DoDataExchange(const CDataExchange& dx);
  void OnDial();
  void OnSendDtmf();
  void OnAnswer();
  void OnHangup();
  void ShowFailed() { ShowMessage(L"Failed!"); }

  std::wstring phone_;
  std::wstring tone_;
  bool incoming_ = false;
  CPagewren* pagewren_ = nullptr;
};
