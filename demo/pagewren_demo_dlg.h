// CPagewrenDemoDlg: the demo's main dialog. It hosts the Pagewren control as child 1043, calls
// it through CPagewren and hears its events; each button tries one feature of the control.
#pragma once
#include <string>

#include "demo/call_dlg.h"
#include "demo/modal_dialog.h"
#include "demo/pagewren.h"
#include "demo/pagewren_events.h"

class CPagewrenDemoDlg : public CModalDialog, private CPagewrenEventHandler {
 public:
  CPagewrenDemoDlg();

 protected:
  void OnInitDialog() override;
  bool OnCommand(int id, int code) override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR* result) override;
  void OnDestroy() override;

 private:
  // The dialog's fields, as the controls showed them at the last exchange.
  struct CFields {
    int mode = 1;  // 0 INFRARED, 1 SERIAL PORT
    int port = 0;  // port number - 1
    int baudrate = 0;
    std::wstring manufacturer, model, imei, net_info;
    long battery = 0, signal = 0;
    std::wstring version, time;
    std::wstring sms_phone;
    long validity = 2880;
    std::wstring sms_text, ringtone, logo;
    long mcc = 0, mnc = 0;
    std::wstring smsc;
    int message_type = 0;
    int need_report = 0;
    long sms_index = 0;
    std::wstring pb_list;
    long pb_index = 0;
    std::wstring pb_phone, pb_name;
    std::wstring sms_list;
    std::wstring ussd_code = L"*100#", ussd_answer;
  };

  void DoDataExchange(const CDataExchange& dx);
  void ReadFields() { DoDataExchange(CDataExchange::Read()); }
  void FillLists();
  void SetUpSystemMenu();
  void ShowResult(long result) { ShowMessage(result < 0 ? L"Failed." : L"Successful."); }

  // Connection and information (pagewren_demo_dlg.cpp)
  void OnConnect();
  void OnDisconnect();
  void RefreshInformation();
  void GetSmscNumber();
  void OnSetSmsc();
  void OnSetTime();
  void OnCall();
  void OnUssdSend();
  bool OnSysCommand(WPARAM id);
  bool OnPaintMinimised();

  // Messages (sms_handlers.cpp)
  void OnSendOrSave(bool send);
  void OnReset();
  void RefreshSmsList();
  void OnSmsDelete();
  void OnBrowse(int edit_id, std::wstring* field);

  // Phone book (phonebook_handlers.cpp)
  void RefreshPhoneBook();
  void OnPhoneBookSave();
  void OnPhoneBookDelete();

  // The control's events (pagewren_demo_events.cpp)
  void OnNewMsg(long index, const std::wstring& phone, const std::wstring& text,
                const std::wstring& time, long code) override;
  void OnNewReport(long index, const std::wstring& phone, const std::wstring& time,
                   long delivery) override;
  void OnNewIncommingCall(const std::wstring& phone) override;
  void OnConnectionChanged(long connected) override;

  CFields f_;
  CPagewren pagewren_;
  CPagewrenEventConnection events_;
  CCallDlg call_dlg_;
  HICON icon_ = nullptr;
};
