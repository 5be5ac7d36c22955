// The main dialog's SMS group: send, save and reset by message type, the list of the SIM's
// messages, delete, and choosing ringtone and logo files.
#include <windows.h>
#include <commdlg.h>

#include "demo/list_lines.h"
#include "demo/message_types.h"
#include "demo/pagewren_demo_dlg.h"
#include "demo/resource.h"

namespace {
// Slots listed at most, however many the SIM has.
constexpr long kMaxListedMessages = 20;
}  // namespace

void CPagewrenDemoDlg::OnSendOrSave(bool send) {
  ReadFields();
  pagewren_.SetSMSSendNeedReport(f_.need_report);
  pagewren_.SetSMSSendValidity(f_.validity);
  pagewren_.SetMobileMCC(f_.mcc);
  pagewren_.SetMobileMNC(f_.mnc);
  const CMessageType& type = MessageTypeAt(f_.message_type);
  long result;
  switch (type.family) {
    case CMessageFamily::kRingtone:
      result = send ? pagewren_.RingtoneSend(f_.sms_phone, f_.ringtone, type.code)
                    : pagewren_.RingtoneSave(f_.ringtone, 0, type.code);
      break;
    case CMessageFamily::kLogo:
      result = send ? pagewren_.LogoSend(f_.sms_phone, f_.logo, type.code)
                    : pagewren_.LogoSave(f_.logo, type.code);
      break;
    default:  // the separators too, whose Code 0 the control refuses
      result = send ? pagewren_.SMSSend(f_.sms_phone, f_.sms_text, type.code)
                    : pagewren_.SMSSave(f_.sms_phone, f_.sms_text, type.code);
      break;
  }
  ShowResult(result);
}

void CPagewrenDemoDlg::OnReset() {
  ReadFields();
  const CMessageType& type = MessageTypeAt(f_.message_type);
  // Only logos can be reset.
  ShowResult(type.family == CMessageFamily::kLogo ? pagewren_.LogoReset(type.code) : -1);
}

void CPagewrenDemoDlg::RefreshSmsList() {
  f_.sms_list.clear();
  DoDataExchange(CDataExchange::Write({IDC_SMS_LIST}));
  pagewren_.SMSSetStorage(L"SM");  // a refusal shows as an empty or failing listing
  const long capacity = pagewren_.SMSGetCapacity();
  ListSlots(
      capacity, kMaxListedMessages, pagewren_.SMSGetCount(),
      [&](long slot, std::wstring* entry) {
        if (pagewren_.SMSRead(slot) <= 0) return false;
        *entry = pagewren_.GetSMSLastReadTime() + kListGap + pagewren_.GetSMSLastReadPhone() +
                 kListGap + pagewren_.GetSMSLastReadText();
        return true;
      },
      [&](const std::wstring& line) {
        f_.sms_list += line;
        DoDataExchange(CDataExchange::Write({IDC_SMS_LIST}));
      });
}

void CPagewrenDemoDlg::OnSmsDelete() {
  ReadFields();
  if (pagewren_.SMSDelete(f_.sms_index) < 0) {
    ShowMessage(L"Failed.");
    return;
  }
  RefreshSmsList();
}

void CPagewrenDemoDlg::OnBrowse(int edit_id, std::wstring* field) {
  ReadFields();
  std::wstring path(32768, L'\0');  // the longest path Windows takes
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = hwnd();
  dialog.lpstrFile = &path[0];
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
  if (!GetOpenFileNameW(&dialog)) return;
  path.resize(path.find(L'\0'));
  *field = path;
  DoDataExchange(CDataExchange::Write({edit_id}));
}
