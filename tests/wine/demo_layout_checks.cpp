// The main dialog as its resource makes it: every control with its id, kind and caption, the
// lists and initial values, the group boxes and labels, a layout with nothing overlapping or
// cut off; and the About box from the system menu.
#include <set>
#include <vector>

#include "demo/resource.h"
#include "tests/wine/demo_checks.h"

using namespace demo_ui;

namespace {

// CheckDialogResource looks each row up by id, compares the class without regard to case and the
// caption exactly, and prints the id of a row that doesn't fit.
struct ExpectedControl {
  int id;
  const wchar_t* kind;     // window class
  const wchar_t* caption;  // nullptr: not compared (fields)
};

// The check walks this table and not the dialog, so a control added to the dialog is covered only
// once it has a row here. A check box is a Button to Windows, which is why IDC_NEED_REPORT has
// that kind. Group boxes and labels are found by their captions instead.
const ExpectedControl kMainControls[] = {
    {IDC_MODE, L"ComboBox", nullptr},
    {IDC_COMPORT, L"ComboBox", nullptr},
    {IDC_BAUDRATE, L"ComboBox", nullptr},
    {IDC_CONNECT, L"Button", L"Connect"},
    {IDC_DISCONNECT, L"Button", L"Disconnect"},
    {IDC_MANUFACTURER, L"Edit", nullptr},
    {IDC_MODEL, L"Edit", nullptr},
    {IDC_IMEI, L"Edit", nullptr},
    {IDC_NETINFO, L"Edit", nullptr},
    {IDC_BATTERY, L"Edit", nullptr},
    {IDC_SIGNAL, L"Edit", nullptr},
    {IDC_VERSION, L"Edit", nullptr},
    {IDC_TIME, L"Edit", nullptr},
    {IDC_REFRESH_INFO, L"Button", L"Refresh"},
    {IDC_SET_TIME, L"Button", L"Set Time"},
    {IDC_CALL, L"Button", L"Call"},
    {IDC_SMS_PHONE, L"Edit", nullptr},
    {IDC_VALIDITY, L"Edit", nullptr},
    {IDC_SMS_TEXT, L"Edit", nullptr},
    {IDC_RINGTONE, L"Edit", nullptr},
    {IDC_BROWSE_RINGTONE, L"Button", L"Browse"},
    {IDC_LOGO, L"Edit", nullptr},
    {IDC_BROWSE_LOGO, L"Button", L"Browse"},
    {IDC_MCC, L"Edit", nullptr},
    {IDC_MNC, L"Edit", nullptr},
    {IDC_SMSC, L"Edit", nullptr},
    {IDC_GET_SMSC, L"Button", L"Get"},
    {IDC_SET_SMSC, L"Button", L"Set"},
    {IDC_MESSAGE_TYPE, L"ComboBox", nullptr},
    {IDC_NEED_REPORT, L"Button", L"Need Sent Report"},
    {IDC_SMS_INDEX, L"Edit", nullptr},
    {IDC_SMS_DELETE, L"Button", L"Delete"},
    {IDC_SMS_REFRESH, L"Button", L"Refresh"},
    {IDC_SEND, L"Button", L"Send"},
    {IDC_SAVE, L"Button", L"Save"},
    {IDC_RESET, L"Button", L"Reset"},
    {IDC_PB_LIST, L"Edit", nullptr},
    {IDC_PB_INDEX, L"Edit", nullptr},
    {IDC_PB_PHONE, L"Edit", nullptr},
    {IDC_PB_NAME, L"Edit", nullptr},
    {IDC_PB_REFRESH, L"Button", L"Refresh"},
    {IDC_PB_SAVE, L"Button", L"Save(SIM)"},
    {IDC_PB_DELETE, L"Button", L"Delete(SIM)"},
    {IDC_SMS_LIST, L"Edit", nullptr},
    {IDC_USSD_CODE, L"Edit", nullptr},
    {IDC_USSD_SEND, L"Button", L"Send"},
    {IDC_USSD_ANSWER, L"Edit", nullptr},
    {IDC_PAGEWREN, L"AtlAxWin", nullptr},
};

// Looked up in a set of the captions of all Static children, so a text that several labels share
// needs one entry here. The match is exact, including case.
const wchar_t* const kLabels[] = {
    L"Mode",     L"COM Port", L"COM Baudrate", L"Manufacture", L"Model", L"IMEI",
    L"Net Info", L"Battery",  L"Signal",       L"Version",     L"Time",  L"Phone",
    L"Validity", L"Text",     L"Ringtone",     L"Logo",        L"MCC",   L"MNC",
    L"SMSC",     L"Type",     L"Index",        L"Name",        L"Code",  L"Answer"};

// The order matters as much as the texts: a position here is the index that Choose passes on.
// demo_message_checks.cpp relies on it with 4 and 11 for the separators, 5 for the Nokia ringtone
// and 12 for the caller logo. A new entry also changes the count of 20 in CheckDialogResource.
const wchar_t* const kMessageTypes[] = {L"TEXT MESSAGE",
                                        L"LONG TEXT MESSAGE",
                                        L"AUTOSHOW TEXT MESSAGE",
                                        L"FLASH TEXT MESSAGE",
                                        L"",
                                        L"NOKIA RINGTONE",
                                        L"SIEMENS RINGTONE",
                                        L"ALCATEL RINGTONE",
                                        L"MOTOROLA RINGTONE",
                                        L"EMS RINGTONE",
                                        L"SAMSUNG RINGTONE",
                                        L"",
                                        L"NOKIA CLI LOGO",
                                        L"NOKIA OPERATOR LOGO",
                                        L"NOKIA PICTURE",
                                        L"SIEMENS LOGO",
                                        L"ALCATEL LOGO",
                                        L"MOTOROLA LOGO",
                                        L"EMS LOGO",
                                        L"SAMSUNG LOGO"};

// Push buttons, check boxes and group boxes all have the class Button. Their type is a number in
// the low style bits and not a flag of its own, so the bits are masked and compared as a whole.
bool IsGroupBox(HWND window) {
  return _wcsicmp(ClassName(window).c_str(), L"Button") == 0 &&
         (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Direct children only, in z-order. Windows nested inside a control, such as those an ActiveX host
// may create, are left out; EnumChildWindows would bring them in.
std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

// Entries of a combo box, joined with "|".
std::wstring Entries(HWND dialog, int id) {
  std::wstring all;
  // EntryCount gives -1 when the box can't be asked; the loop then doesn't run and the result is
  // empty, which matches no expected list.
  for (int i = 0; i < EntryCount(dialog, id); ++i)
    all += (i ? L"|" : L"") + EntryText(dialog, id, i);
  return all;
}

// Has to join exactly as Entries does, because the two results are compared as whole strings.
std::wstring Joined(const wchar_t* const* items, size_t count) {
  std::wstring all;
  for (size_t i = 0; i < count; ++i) all += (i ? L"|" : L"") + std::wstring(items[i]);
  return all;
}

// GetWindowRect answers in screen coordinates. Mapping the rectangle as two points makes it
// relative to the dialog's client area: with the client origin at (100,80), a child at
// (110,100)-(160,120) becomes (10,20)-(60,40).
RECT ClientRectOf(HWND dialog, HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

// Needs the dialog as it opens, before a check connects or types into it: the choices, numbers and
// button states below are the initial ones. Most parts collect what is wrong and go on, so one run
// names every misfit.
void CheckDialogResource(const DemoSession& s) {
  std::wstring wrong;
  for (const ExpectedControl& c : kMainControls) {
    HWND item = GetDlgItem(s.main, c.id);
    // The test for a missing item comes first, so class and caption are asked only of a window
    // that exists.
    if (!item || _wcsicmp(ClassName(item).c_str(), c.kind) != 0 ||
        (c.caption && Text(item) != c.caption))
      wrong += L" " + std::to_wstring(c.id);
  }
  Check("every control has its id, kind and caption", wrong.empty(), wrong);

  // The two sets are used differently. The group boxes must equal the expected five, so an extra
  // one fails; the labels only have to be present, so further Static texts do no harm.
  std::set<std::wstring> groups, statics;
  for (HWND child : Children(s.main)) {
    if (IsGroupBox(child)) groups.insert(Text(child));
    if (_wcsicmp(ClassName(child).c_str(), L"Static") == 0) statics.insert(Text(child));
  }
  Check("five group boxes: Connection, Information, SMS, Phone Book, USSD",
        groups ==
            std::set<std::wstring>{L"Connection", L"Information", L"SMS", L"Phone Book", L"USSD"});
  std::wstring missing;
  for (const wchar_t* label : kLabels)
    if (!statics.count(label)) missing += L" " + std::wstring(label);
  Check("every field has its label", missing.empty(), missing);

  // The order is checked along with the texts, since the connection checks choose by index: port 7
  // is COM8, rate 2 is 57600 and rate 3 is 115200.
  Check("the lists hold their entries",
        Entries(s.main, IDC_MODE) == L"INFRARED|SERIAL PORT" &&
            Entries(s.main, IDC_COMPORT) == L"COM1|COM2|COM3|COM4|COM5|COM6|COM7|COM8" &&
            Entries(s.main, IDC_BAUDRATE) == L"9600|19200|57600|115200");
  Check("the message type list holds its 20 entries with the two separators",
        Entries(s.main, IDC_MESSAGE_TYPE) == Joined(kMessageTypes, 20),
        Entries(s.main, IDC_MESSAGE_TYPE));
  Check("initial choices: SERIAL PORT, COM1, 9600, TEXT MESSAGE",
        Chosen(s.main, IDC_MODE) == 1 && Chosen(s.main, IDC_COMPORT) == 0 &&
            Chosen(s.main, IDC_BAUDRATE) == 0 && Chosen(s.main, IDC_MESSAGE_TYPE) == 0);
  // Compared as text, so an empty field doesn't pass for 0.
  const bool numbers =
      ItemText(s.main, IDC_VALIDITY) == L"2880" && ItemText(s.main, IDC_BATTERY) == L"0" &&
      ItemText(s.main, IDC_SIGNAL) == L"0" && ItemText(s.main, IDC_MCC) == L"0" &&
      ItemText(s.main, IDC_MNC) == L"0" && ItemText(s.main, IDC_SMS_INDEX) == L"0" &&
      ItemText(s.main, IDC_PB_INDEX) == L"0";
  Check("initial numbers: Validity 2880, the others 0", numbers);
  Check("Need Sent Report starts unchecked",
        SendMessageW(GetDlgItem(s.main, IDC_NEED_REPORT), BM_GETCHECK, 0, 0) == BST_UNCHECKED);
  Check("Connect starts enabled and Disconnect disabled",
        Enabled(s.main, IDC_CONNECT) && !Enabled(s.main, IDC_DISCONNECT));
  // The ES_ bits have this meaning only for Edit controls; the table check above covers the class
  // of these three ids.
  const auto style = [&](int id) { return GetWindowLongW(GetDlgItem(s.main, id), GWL_STYLE); };
  Check("the text and both listings are multi-line; the phone book listing is read-only",
        (style(IDC_SMS_TEXT) & ES_MULTILINE) && (style(IDC_SMS_LIST) & ES_MULTILINE) &&
            (style(IDC_PB_LIST) & ES_MULTILINE) && (style(IDC_PB_LIST) & ES_READONLY));

  // Tidy: every visible control inside the dialog, none on top of another (group boxes frame
  // others by design).
  RECT client;
  // A client rectangle starts at 0,0, so the left and top edges are compared with 0 below.
  GetClientRect(s.main, &client);
  // Holds the controls already looked at. Each new one is compared with these alone, so a pair is
  // tested once.
  std::vector<std::pair<HWND, RECT>> placed;
  std::wstring outside, overlapping;
  for (HWND child : Children(s.main)) {
    RECT r = ClientRectOf(s.main, child);
    if (!IsWindowVisible(child) || IsGroupBox(child) || IsRectEmpty(&r)) continue;
    // Right and bottom lie one past the last pixel, hence > and not >=: in a client area 400 wide,
    // a control whose right edge is 400 still fits.
    if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom)
      outside += L" " + Text(child) + L"#" + std::to_wstring(GetDlgCtrlID(child));
    for (const auto& other : placed) {
      RECT both;
      // True only for a shared area that isn't empty. Controls that merely touch, say 10 to 60 and
      // 60 to 110, don't count as overlapping.
      if (IntersectRect(&both, &r, &other.second))
        overlapping += L" " + std::to_wstring(GetDlgCtrlID(child)) + L"/" +
                       std::to_wstring(GetDlgCtrlID(other.first));
    }
    // Added after the comparison, or the control would overlap itself.
    placed.emplace_back(child, r);
  }
  Check("no control is cut off by the dialog's edge", outside.empty(), outside);
  Check("no control overlaps another", overlapping.empty(), overlapping);
}

// The command is posted, so this side goes on even if the demo stays in a modal box while handling
// it. Windows uses the low four bits of a WM_SYSCOMMAND value itself, so a command of one's own
// has to be a multiple of 16.
void CheckAboutBox(const DemoSession& s) {
  PostMessageW(s.main, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  HWND about = nullptr;
  // The assignment inside the condition keeps the handle from the last poll: the box, or null when
  // ten seconds pass without it.
  WaitFor([&] { return (about = FindWindowOf(s.pid, L"About PagewrenDemo")) != nullptr; }, 10000);
  if (!Check("the system menu's command 16 shows the About box", about != nullptr)) return;
  bool version = false, icon = false;
  for (HWND child : Children(about)) {
    if (Text(child) == L"PagewrenDemo Version 1.0") version = true;
    // As with buttons, the type of a Static is a number in the low bits, so it is masked before
    // the comparison.
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = true;
  }
  Check("the About box shows the icon and \"PagewrenDemo Version 1.0\"", version && icon);
  // Press is false when OK is absent or disabled, and then nothing is waited for. IsWindow turns
  // false once the box is destroyed, not just hidden.
  Check("OK closes the About box",
        Press(about, IDOK) && WaitFor([&] { return !IsWindow(about); }, 10000));
}
