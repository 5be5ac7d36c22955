// The call dialog: an incoming call opened by the control's event, answered and ended; and a
// call placed from the "Call" button, with touch tones sent while it is up.
#include "demo/resource.h"
#include "tests/wine/demo_checks.h"

using namespace demo_ui;

namespace {

HWND WaitCallDialog(const DemoSession& s, DWORD limit_ms) {
  HWND call = nullptr;
  WaitFor([&] { return (call = FindWindowOf(s.pid, L"Call")) != nullptr; }, limit_ms);
  return call;
}

// Which of Dial, DTMF, Send, Answer and Hangup are enabled, as "1" and "0" in that order.
std::wstring Enables(HWND call) {
  std::wstring states;
  for (int id : {IDC_DIAL, IDC_DTMF, IDC_SEND_DTMF, IDC_ANSWER, IDC_HANGUP})
    states += Enabled(call, id) ? L'1' : L'0';
  return states;
}

bool WaitEnables(HWND call, const std::wstring& states, DWORD limit_ms) {
  return WaitFor([&] { return Enables(call) == states; }, limit_ms);
}

// The box the call dialog shows when a call fails.
std::wstring CallFailure(const DemoSession& s) { return NextMessage(s, 0); }

void Close(HWND call) {
  Press(call, IDCANCEL);
  WaitFor([&] { return !IsWindow(call); }, 10000);
}

}  // namespace

void CheckIncomingCall(const DemoSession& s) {
  const char* const kName = "an incoming call opens the call dialog with the caller's number";
  if (!Check("the simulated phone rings", PhoneDoes(s, "ring +4930555666"))) return;
  HWND call = WaitCallDialog(s, 30000);
  if (!Check(kName, call && ItemText(call, IDC_CALL_PHONE) == L"+4930555666",
             call ? ItemText(call, IDC_CALL_PHONE) : L"no dialog"))
    return;
  Check("a ringing call enables Answer and Hangup only", Enables(call) == L"00011", Enables(call));
  Press(call, IDC_ANSWER);
  bool ok = WaitEnables(call, L"01101", 20000);
  Check("Answer takes the call: DTMF, Send and Hangup enabled, Answer disabled", ok,
        Enables(call) + L" " + CallFailure(s));
  Press(call, IDC_HANGUP);
  ok = WaitEnables(call, L"10000", 20000);
  Check("Hangup ends it and enables Dial only", ok, Enables(call) + L" " + CallFailure(s));
  Close(call);
}

void CheckRingWhileCallDialogOpen(const DemoSession& s) {
  const char* const kName = "a call while the call dialog is open is offered in that dialog";
  Press(s.main, IDC_CALL);
  HWND call = WaitCallDialog(s, 20000);
  if (!Check("\"Call\" opens the call dialog for an outgoing call",
             call && Enables(call) == L"10000"))
    return;
  PhoneDoes(s, "ring +4930777888");
  const bool offered = WaitFor(
      [&] { return Enables(call) == L"00011" && ItemText(call, IDC_CALL_PHONE) == L"+4930777888"; },
      30000);
  Check(kName, offered && CountWindowsOf(s.pid, L"Call") == 1,
        Enables(call) + L" " + ItemText(call, IDC_CALL_PHONE) + L" " +
            std::to_wstring(CountWindowsOf(s.pid, L"Call")) + L" dialogs");
  Press(call, IDC_HANGUP);
  const bool ended = WaitEnables(call, L"10000", 20000);
  Check("Hangup refuses that call and enables Dial only", ended,
        Enables(call) + L" " + CallFailure(s));
  Close(call);
}

void CheckOutgoingCall(const DemoSession& s) {
  Press(s.main, IDC_CALL);
  HWND call = WaitCallDialog(s, 20000);
  if (!Check("\"Call\" opens the call dialog", call != nullptr)) return;
  Check("for an outgoing call only Dial is enabled", Enables(call) == L"10000", Enables(call));
  Type(call, IDC_CALL_PHONE, L"+4930111222");
  Press(call, IDC_DIAL);
  // The simulated callee answers after three seconds.
  const bool up = WaitEnables(call, L"01101", 60000);
  if (!Check("Dial places the call: DTMF, Send and Hangup enabled, Dial disabled", up,
             Enables(call) + L" " + CallFailure(s)))
    return Close(call);
  Check("screenshot of the call dialog", Screenshot(call, s.artefacts + L"\\demo-call.bmp"));
  Type(call, IDC_DTMF, L"123#");
  Press(call, IDC_SEND_DTMF);
  const bool sent = WaitFor([&] { return ItemText(call, IDC_DTMF).empty(); }, 20000);
  const std::wstring failure = CallFailure(s);
  Check("Send sends the tones and empties the DTMF field", sent && failure.empty(), failure);
  Press(call, IDC_HANGUP);
  const bool ended = WaitEnables(call, L"10000", 20000);
  Check("Hangup ends the call and enables Dial only", ended, Enables(call) + L" " + CallFailure(s));
  Close(call);
  Check("Cancel closes the call dialog", !IsWindow(call));
}
