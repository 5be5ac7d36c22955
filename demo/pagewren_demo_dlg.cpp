/*
 * Runs the main dialog from setup to teardown and carries its buttons' requests to the phone
 * control. Typed values travel through f_: a handler reads the controls into it, calls pagewren_,
 * then writes back only the controls it names, so the rest of the dialog keeps what the user
 * typed. Setup creates the control before connecting its events, and teardown goes the other way.
 * Where a result is checked, a negative number or an empty text means failure.
 */
#include "demo/pagewren_demo_dlg.h"

#include "demo/about_dlg.h"
#include "demo/message_types.h"
#include "demo/resource.h"

namespace {

const wchar_t* const kModes[] = {L"INFRARED", L"SERIAL PORT"};
const wchar_t* const kPorts[] = {L"COM1", L"COM2", L"COM3", L"COM4",
                                 L"COM5", L"COM6", L"COM7", L"COM8"};
// Parallel to kBaudrates: the selected index picks the number, so both arrays need the same order
// and length. Index 2 shows 57600 and sends 57600.
const wchar_t* const kBaudrateEntries[] = {L"9600", L"19200", L"57600", L"115200"};
const long kBaudrates[] = {9600, 19200, 57600, 115200};

// An entry's position in the combo box is the index kept in f_, so entries go in by array order
// and the box must not sort them.
void AddEntries(HWND combo, const wchar_t* const* entries, int count) {
  for (int i = 0; i < count; ++i)
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i]));
}

}  // namespace

CPagewrenDemoDlg::CPagewrenDemoDlg() : CModalDialog(IDD_PAGEWRENDEMO_DIALOG) {}

// One table serves both directions: dx decides whether f_ is filled from the controls or shown in
// them, and which controls take part. A field without a line here is neither read nor shown.
void CPagewrenDemoDlg::DoDataExchange(const CDataExchange& dx) {
  ExchangeIndex(dx, IDC_MODE, &f_.mode);
  ExchangeIndex(dx, IDC_COMPORT, &f_.port);
  ExchangeIndex(dx, IDC_BAUDRATE, &f_.baudrate);
  Exchange(dx, IDC_MANUFACTURER, &f_.manufacturer);
  Exchange(dx, IDC_MODEL, &f_.model);
  Exchange(dx, IDC_IMEI, &f_.imei);
  Exchange(dx, IDC_NETINFO, &f_.net_info);
  Exchange(dx, IDC_BATTERY, &f_.battery);
  Exchange(dx, IDC_SIGNAL, &f_.signal);
  Exchange(dx, IDC_VERSION, &f_.version);
  Exchange(dx, IDC_TIME, &f_.time);
  Exchange(dx, IDC_SMS_PHONE, &f_.sms_phone);
  Exchange(dx, IDC_VALIDITY, &f_.validity);
  Exchange(dx, IDC_SMS_TEXT, &f_.sms_text);
  Exchange(dx, IDC_RINGTONE, &f_.ringtone);
  Exchange(dx, IDC_LOGO, &f_.logo);
  Exchange(dx, IDC_MCC, &f_.mcc);
  Exchange(dx, IDC_MNC, &f_.mnc);
  Exchange(dx, IDC_SMSC, &f_.smsc);
  ExchangeIndex(dx, IDC_MESSAGE_TYPE, &f_.message_type);
  ExchangeCheck(dx, IDC_NEED_REPORT, &f_.need_report);
  Exchange(dx, IDC_SMS_INDEX, &f_.sms_index);
  Exchange(dx, IDC_PB_LIST, &f_.pb_list);
  Exchange(dx, IDC_PB_INDEX, &f_.pb_index);
  Exchange(dx, IDC_PB_PHONE, &f_.pb_phone);
  Exchange(dx, IDC_PB_NAME, &f_.pb_name);
  Exchange(dx, IDC_SMS_LIST, &f_.sms_list);
  Exchange(dx, IDC_USSD_CODE, &f_.ussd_code);
  Exchange(dx, IDC_USSD_ANSWER, &f_.ussd_answer);
}

void CPagewrenDemoDlg::OnInitDialog() {
  SetUpSystemMenu();
  // The lists are filled before the first write, because a stored index such as mode 1 can only
  // select an entry that is already there.
  FillLists();
  DoDataExchange(CDataExchange::Write());

  // The control shows nothing at run time: its container needs no room.
  const RECT place = {0, 0, 0, 0};
  if (pagewren_.Create(hwnd(), place, IDC_PAGEWREN))
    events_.Connect(pagewren_.dispatch(), this);
  else
    ShowMessage(
        L"The Pagewren control could not be created: register Pagewren.ocx with "
        L"regsvr32. Every call to it fails until then.");
  // Done whether or not the control was created: the wrapper object exists either way, and calls
  // through it then return failure values.
  call_dlg_.SetPagewren(&pagewren_);
}

// The counts are written by hand and must equal the array lengths; a larger one would read past
// the end. Message types are added in the order of kMessageTypes, so message_type is a position in
// that table.
void CPagewrenDemoDlg::FillLists() {
  AddEntries(Item(IDC_MODE), kModes, 2);
  AddEntries(Item(IDC_COMPORT), kPorts, 8);
  AddEntries(Item(IDC_BAUDRATE), kBaudrateEntries, 4);
  for (const CMessageType& type : kMessageTypes)
    SendMessageW(Item(IDC_MESSAGE_TYPE), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.entry));
}

void CPagewrenDemoDlg::SetUpSystemMenu() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const wchar_t* about = nullptr;
  // With a null buffer LoadStringW hands out the resource's own read-only text.
  const int length = LoadStringW(instance, IDS_ABOUTBOX, reinterpret_cast<LPWSTR>(&about), 0);
  // FALSE asks for this window's own copy of the system menu, which may be changed without
  // touching other windows.
  HMENU menu = GetSystemMenu(hwnd(), FALSE);
  if (menu && length > 0) {
    // String resources need not end in a null, so the text is copied by its length before
    // AppendMenuW, which expects a terminated string.
    const std::wstring text(about, static_cast<size_t>(length));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, text.c_str());
  }
  // Shared icons: the system frees them.
  icon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 0, 0,
                                        LR_DEFAULTSIZE | LR_SHARED));
  HICON small_icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME),
                                                   IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
}

void CPagewrenDemoDlg::OnDestroy() {
  // Events stop first, so nothing the control reports while it is being removed reaches a dialog
  // that is closing.
  events_.Disconnect();
  pagewren_.Destroy();
}

bool CPagewrenDemoDlg::OnCommand(int id, int code) {
  // BN_CLICKED is 0; other notifications, such as an edit box reporting a change, are left
  // unhandled here.
  if (code != BN_CLICKED) return false;
  switch (id) {
    case IDC_CONNECT: OnConnect(); return true;
    case IDC_DISCONNECT: OnDisconnect(); return true;
    case IDC_REFRESH_INFO:
      ReadFields();
      RefreshInformation();
      return true;
    case IDC_GET_SMSC:
      ReadFields();
      GetSmscNumber();
      return true;
    case IDC_SET_SMSC: OnSetSmsc(); return true;
    case IDC_SET_TIME: OnSetTime(); return true;
    case IDC_CALL: OnCall(); return true;
    case IDC_USSD_SEND: OnUssdSend(); return true;
    case IDC_SEND: OnSendOrSave(true); return true;
    case IDC_SAVE: OnSendOrSave(false); return true;
    case IDC_RESET: OnReset(); return true;
    case IDC_SMS_REFRESH:
      ReadFields();
      RefreshSmsList();
      return true;
    case IDC_SMS_DELETE: OnSmsDelete(); return true;
    case IDC_BROWSE_RINGTONE: OnBrowse(IDC_RINGTONE, &f_.ringtone); return true;
    case IDC_BROWSE_LOGO: OnBrowse(IDC_LOGO, &f_.logo); return true;
    case IDC_PB_REFRESH:
      ReadFields();
      RefreshPhoneBook();
      return true;
    case IDC_PB_SAVE: OnPhoneBookSave(); return true;
    case IDC_PB_DELETE: OnPhoneBookDelete(); return true;
    default: return false;  // Enter and Escape close the dialog
  }
}

bool CPagewrenDemoDlg::OnMessage(UINT msg, WPARAM wp, LPARAM, INT_PTR* result) {
  switch (msg) {
    case WM_SYSCOMMAND: return OnSysCommand(wp);
    case WM_PAINT: return OnPaintMinimised();
    case WM_QUERYDRAGICON: *result = reinterpret_cast<INT_PTR>(icon_); return true;
    default: return false;
  }
}

bool CPagewrenDemoDlg::OnSysCommand(WPARAM id) {
  // Windows uses the low four bits of a system command itself, so they are masked off: 0x0013
  // still matches IDM_ABOUTBOX, 0x0010. Other commands, such as closing or moving, return false
  // for default handling.
  if ((id & 0xFFF0) != IDM_ABOUTBOX) return false;
  CAboutDlg about;
  about.DoModal(hwnd());
  return true;
}

bool CPagewrenDemoDlg::OnPaintMinimised() {
  if (!IsIconic(hwnd())) return false;
  PAINTSTRUCT paint;
  // BeginPaint also validates the window; without it Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(hwnd(), &paint);
  SendMessageW(hwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  GetClientRect(hwnd(), &client);
  // Centres the icon, rounding a half pixel up: a client width of 37 and an icon of 32 give (37 -
  // 32 + 1) / 2 = 3.
  const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, icon_);
  EndPaint(hwnd(), &paint);
  return true;
}

void CPagewrenDemoDlg::OnConnect() {
  ReadFields();
  // With nothing selected the index is negative, so the range test guards the array and falls back
  // to 9600.
  const long baudrate =
      f_.baudrate >= 0 && f_.baudrate < 4 ? kBaudrates[f_.baudrate] : kBaudrates[0];
  // Any earlier link is dropped before the settings change. The setters return nothing, so a
  // setting that did not take can show only through Connect's result.
  pagewren_.Disconnect();
  pagewren_.SetNeedLog(1);
  pagewren_.SetComDTRRTS(3);  // the lines are raised again on connect; a failure here is moot
  pagewren_.SetConnectionMode(f_.mode);
  // The list index starts at 0 and port numbers at 1: index 2, shown as COM3, sends 3.
  pagewren_.SetComNumber(f_.port + 1);
  pagewren_.SetComBaudrate(baudrate);
  pagewren_.SetInitPIN(L"");
  pagewren_.SetJoinParts(1);  // a long message arrives as one
  // On failure the buttons stay as they were, so Connect can be pressed again with other settings.
  if (pagewren_.Connect() < 0) {
    ShowMessage(L"Failed.");
    return;
  }
  Enable(IDC_CONNECT, false);
  Enable(IDC_DISCONNECT, true);
  RefreshInformation();
}

void CPagewrenDemoDlg::OnDisconnect() {
  pagewren_.Disconnect();
  Enable(IDC_CONNECT, true);
  Enable(IDC_DISCONNECT, false);
}

void CPagewrenDemoDlg::RefreshInformation() {
  f_.manufacturer = pagewren_.GetManufacturer();
  f_.model = pagewren_.GetModel();
  f_.imei = pagewren_.GetIMEI();
  f_.net_info = pagewren_.GetNetInfo();
  f_.battery = pagewren_.GetBatteryLevel();
  f_.signal = pagewren_.GetSignalLevel();
  f_.version = pagewren_.GetVersion();
  f_.time = pagewren_.GetTime();
  f_.mcc = pagewren_.GetMobileMCC();
  f_.mnc = pagewren_.GetMobileMNC();
  DoDataExchange(
      CDataExchange::Write({IDC_MANUFACTURER, IDC_MODEL, IDC_IMEI, IDC_NETINFO, IDC_BATTERY,
                            IDC_SIGNAL, IDC_VERSION, IDC_TIME, IDC_MCC, IDC_MNC}));
  // The SMSC number is fetched last and reports its own failure, so "Failed." can appear here
  // although the connection itself succeeded.
  GetSmscNumber();
}

void CPagewrenDemoDlg::GetSmscNumber() {
  f_.smsc = pagewren_.GetSMSCNumber();
  // The empty text is still written below, so a failed query clears an old number instead of
  // leaving it on screen.
  if (f_.smsc.empty()) ShowMessage(L"Failed.");
  DoDataExchange(CDataExchange::Write({IDC_SMSC}));
}

void CPagewrenDemoDlg::OnSetSmsc() {
  ReadFields();
  ShowResult(pagewren_.SetSMSCNumber(f_.smsc));
}

void CPagewrenDemoDlg::OnSetTime() {
  ReadFields();
  ShowResult(pagewren_.SetTime(f_.time));
}

void CPagewrenDemoDlg::OnUssdSend() {
  ReadFields();
  const std::wstring answer = pagewren_.USSDSend(f_.ussd_code);
  // No early return: the code below then writes an empty answer, which removes the previous one
  // from the dialog.
  if (answer.empty()) ShowMessage(L"Failed.");
  // A menu's lines end in LF; the edit control breaks lines at CR LF.
  f_.ussd_answer.clear();
  // Each LF gains a CR in front: "1\n2" becomes "1\r\n2".
  for (wchar_t c : answer) {
    if (c == L'\n') f_.ussd_answer += L'\r';
    f_.ussd_answer += c;
  }
  DoDataExchange(CDataExchange::Write({IDC_USSD_ANSWER}));
}

void CPagewrenDemoDlg::OnCall() {
  // The same dialog object also serves incoming calls, which set this flag to true, so it must be
  // cleared before each outgoing call.
  call_dlg_.set_incoming(false);
  call_dlg_.DoModal(hwnd());
}
