// What the main dialog does when the control reports a new message, a delivery report or an
// incoming call.
#include "demo/list_lines.h"
#include "demo/pagewren_demo_dlg.h"
#include "demo/resource.h"

void CPagewrenDemoDlg::OnNewMsg(long index, const std::wstring& phone, const std::wstring& text,
                                const std::wstring& time, long) {
  ShowMessage(L"New message: " + std::to_wstring(index) + L"," + time + L"," + phone + L"," + text);
  RefreshSmsList();
  // The message as it arrived, a long one joined from its parts, above the slots.
  f_.sms_list = L"New" + std::wstring(kListGap) + time + kListGap + phone + kListGap + text +
                L"\r\n" + f_.sms_list;
  DoDataExchange(CDataExchange::Write({IDC_SMS_LIST}));
}

void CPagewrenDemoDlg::OnNewReport(long index, const std::wstring& phone, const std::wstring& time,
                                   long delivery) {
  ShowMessage(L"New report: " + std::to_wstring(index) + L"," + time + L"," + phone + L"," +
              std::to_wstring(delivery));
}

void CPagewrenDemoDlg::OnConnectionChanged(long connected) {
  ShowMessage(connected ? L"Link restored" : L"Link lost: reconnecting");
}

void CPagewrenDemoDlg::OnNewIncommingCall(const std::wstring& phone) {
  if (call_dlg_.IsShowing()) {
    // One call dialog at a time: the one on screen takes the call.
    call_dlg_.RingWhileShowing(phone);
    return;
  }
  call_dlg_.set_incoming(true);
  call_dlg_.set_phone(phone);
  call_dlg_.DoModal(hwnd());
}
