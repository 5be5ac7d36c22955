// The SMS group: what every message type does with Send, Save and Reset, a number field that
// holds no number, and a text sent to the phone's own number coming back as a new message.
#include "demo/resource.h"
#include "tests/wine/demo_checks.h"

using namespace demo_ui;

namespace {

const wchar_t kOwnNumber[] = L"+491700000001";

// The SIM listing once all its slots are listed (the simulated SIM has 20).
bool SmsListComplete(const DemoSession& s) {
  const std::wstring list = ItemText(s.main, IDC_SMS_LIST);
  return list.find(L"\r\n20   ") != std::wstring::npos && list.size() >= 2 &&
         list.compare(list.size() - 2, 2, L"\r\n") == 0;
}

// A 16 x 8 picture, black on its left half, as a 1-bit bitmap file in the temporary folder.
std::wstring WriteLogo() {
  std::wstring folder(GetTempPathW(0, nullptr), L'\0');
  const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), &folder[0]);
  if (length == 0 || length >= folder.size()) return L"";
  folder.resize(length);
  const std::wstring path = folder + L"pagewren-demo-logo.bmp";
  std::string bmp = std::string("BM\x5E\0\0\0\0\0\0\0\x3E\0\0\0", 14);
  bmp += std::string("\x28\0\0\0\x10\0\0\0\x08\0\0\0\x01\0\x01\0", 16);
  bmp += std::string(24, '\0');                     // no compression, sizes, colours
  bmp += std::string("\xFF\xFF\xFF\0\0\0\0\0", 8);  // index 0 white, 1 black
  for (int row = 0; row < 8; ++row) bmp += std::string("\xFF\0\0\0", 4);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  const bool ok = file != INVALID_HANDLE_VALUE &&
                  WriteFile(file, bmp.data(), static_cast<DWORD>(bmp.size()), &written, nullptr) &&
                  written == bmp.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return ok ? path : L"";
}

}  // namespace

void CheckMessageButtons(const DemoSession& s) {
  struct Case {
    const char* name;
    int type;  // entry of the message type list
    int button;
    const wchar_t* said;
  };
  // The ringtone and logo go to another number: the phone takes each as a message.
  Type(s.main, IDC_SMS_PHONE, L"+4930111");
  Type(s.main, IDC_RINGTONE, L"Tune:d=4,o=5,b=120:c,e,g");
  Type(s.main, IDC_LOGO, WriteLogo());
  const Case kCases[] = {
      {"Reset of a ringtone entry says \"Failed.\"", 5, IDC_RESET, L"Failed."},
      {"Reset of a text entry says \"Failed.\"", 0, IDC_RESET, L"Failed."},
      {"Send with a separator entry says \"Failed.\" (the control refuses Code 0)", 4, IDC_SEND,
       L"Failed."},
      {"Save with a separator entry says \"Failed.\"", 11, IDC_SAVE, L"Failed."},
      {"Send of a Nokia ringtone says \"Successful.\"", 5, IDC_SEND, L"Successful."},
      {"Send of a Nokia caller logo says \"Successful.\"", 12, IDC_SEND, L"Successful."},
  };
  for (const Case& c : kCases) {
    Choose(s.main, IDC_MESSAGE_TYPE, c.type);
    Press(s.main, c.button);
    const std::wstring said = NextMessage(s, 60000);
    Check(c.name, said == c.said, said);
  }
  Choose(s.main, IDC_MESSAGE_TYPE, 0);

  // The data exchange reports the field and the handler goes on with the old index, 0.
  Type(s.main, IDC_SMS_INDEX, L"abc");
  Press(s.main, IDC_SMS_DELETE);
  const std::wstring first = NextMessage(s, 30000);
  const std::wstring second = NextMessage(s, 30000);
  Check("an index that is no number is reported, then Delete of slot 0 fails",
        first == L"Please enter an integer." && second == L"Failed.", first + L" / " + second);
  Type(s.main, IDC_SMS_INDEX, L"0");
}

void CheckTextToOwnNumber(const DemoSession& s) {
  const std::wstring text = L"Hello from the demo";
  Choose(s.main, IDC_MESSAGE_TYPE, 0);
  Type(s.main, IDC_SMS_PHONE, kOwnNumber);
  Type(s.main, IDC_SMS_TEXT, text);
  Press(s.main, IDC_SEND);
  // The message may come back while "Successful." is still up: take the boxes as they come.
  std::wstring sent, arrived;
  WaitFor(
      [&] {
        const std::wstring said = NextMessage(s, 0);
        if (said == L"Successful." || said == L"Failed.") sent = said;
        if (said.rfind(L"New message: ", 0) == 0) arrived = said;
        return !sent.empty() && !arrived.empty();
      },
      90000);
  Check("Send of a text to the phone's own number says \"Successful.\"", sent == L"Successful.",
        sent);
  const std::wstring tail = std::wstring(L",") + kOwnNumber + L"," + text;
  Check("the message coming back shows \"New message: index,time,phone,text\"",
        arrived.size() > tail.size() &&
            arrived.compare(arrived.size() - tail.size(), tail.size(), tail) == 0,
        arrived);

  const std::wstring line = std::wstring(kOwnNumber) + L"    " + text + L"\r\n";
  const bool listed = WaitFor(
      [&] {
        return SmsListComplete(s) &&
               ItemText(s.main, IDC_SMS_LIST).find(line) != std::wstring::npos;
      },
      60000);
  Check("the new message is listed with the SIM's messages", listed,
        ItemText(s.main, IDC_SMS_LIST));

  // "New message: 3,..." names the slot to delete.
  const std::wstring index = arrived.substr(13, arrived.find(L',') - 13);
  Type(s.main, IDC_SMS_INDEX, index);
  Type(s.main, IDC_SMS_LIST, L"");  // so the listing seen next is the new one
  Press(s.main, IDC_SMS_DELETE);
  const bool gone = WaitFor(
      [&] {
        return SmsListComplete(s) &&
               ItemText(s.main, IDC_SMS_LIST).find(line) == std::wstring::npos;
      },
      60000);
  const std::wstring box = NextMessage(s, 0);
  Check("Delete removes it from the list without a box", gone && box.empty(),
        box + L" " + ItemText(s.main, IDC_SMS_LIST));
  Type(s.main, IDC_SMS_INDEX, L"0");
}
