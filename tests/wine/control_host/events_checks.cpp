// The events, with the control in a container and an event sink advised through its connection
// point: the simulated phone delivers messages (a long one joined), a report and a call.
#include <ocidl.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "control/com/bstr.h"
#include "control/com/guids.h"
#include "control/com/variant.h"
#include "tests/wine/control_host/checks.h"

namespace {

// Records every event as "NewMsg 3,+49...,text,time,1".
class CEventSink : public IDispatch {
 public:
  std::vector<std::string> events;
  std::function<void()> on_event;  // runs inside the event, as a host's handler does

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, DIID__DPagewrenEvents)) {
      *out = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the stack of the check, longer than the advise.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    static const char* const kNames[] = {
        "?", "NewMsg", "NewReport", "NewIncommingCall", "ConnectionChanged", "NewUSSD"};
    events.push_back((dispid >= 1 && dispid <= 5 ? kNames[dispid] : "?") + ArgumentsText(*params));
    if (on_event) on_event();
    return S_OK;
  }
};

// Serves messages until `count` events have arrived or `ms` have passed.
void WaitForEvents(const CEventSink& sink, std::size_t count, DWORD ms) {
  DWORD start = GetTickCount();
  while (sink.events.size() < count && GetTickCount() - start < ms) PumpFor(50);
}

std::string Joined(const std::vector<std::string>& events) {
  std::string text;
  for (const std::string& e : events) text += "[" + e + "]";
  return text;
}

long StoredCount(IDispatch* control) {
  CVariant count;
  CallMethod(control, L"SMSGetCount", nullptr, 0, count.get());
  return V_VT(count.get()) == VT_I4 ? V_I4(count.get()) : -12345;
}

// The SMS-DELIVER PDUs of a long UCS2 message from +79161234567 in parts of 67 characters, each
// with an 8-bit concatenation reference, built here by hand rather than by the codec.
std::vector<std::string> LongUcs2Parts(const std::string& utf8) {
  std::wstring text(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &text[0],
                      static_cast<int>(text.size()));
  auto hex = [](unsigned value, int digits) {
    char out[9];
    snprintf(out, sizeof out, "%0*X", digits, value);
    return std::string(out);
  };
  const std::size_t per_part = 67;  // (140 octets - 6 of the header) / 2
  const std::size_t parts = (text.size() + per_part - 1) / per_part;
  std::vector<std::string> pdus;
  for (std::size_t i = 0; i < parts; ++i) {
    const std::wstring piece = text.substr(i * per_part, per_part);
    std::string pdu =
        "00"
        "44"
        "0B919761214365F7"
        "00"
        "08"
        "62215141030000";
    pdu += hex(static_cast<unsigned>(6 + 2 * piece.size()), 2);
    pdu += "0500032A" + hex(static_cast<unsigned>(parts), 2) + hex(static_cast<unsigned>(i + 1), 2);
    for (wchar_t c : piece) pdu += hex(static_cast<unsigned>(c), 4);
    pdus.push_back(pdu);
  }
  return pdus;
}

// A long Cyrillic message in three UCS2 parts, stored one by one in the simulated phone, with
// JoinParts 1 and AutoDeleteMsg 1: arriving bytes wake the poll, and the parts are read as they
// come.
void CheckJoinedMessage(IDispatch* control, CEventSink& sink, const std::string& phone_control) {
  std::string text;  // 3 x 60 characters: parts of 67, 67 and 46, cut inside the sentences
  for (const char* n : {"1", "2", "3"})
    text += std::string(n) + u8". Съешь же ещё этих мягких французских булок, да выпей чаю! ";
  const std::vector<std::string> parts = LongUcs2Parts(text);
  PutNumber(control, L"JoinParts", 1);
  PutNumber(control, L"AutoDeleteMsg", 1);
  PutNumber(control, L"DecodePage", 65001);
  const long stored_before = StoredCount(control);
  sink.events.clear();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    TellPhone(phone_control, "pdu-stored " + parts[i]);
  PumpFor(3000);  // longer than the safety-net timer: the first parts are read and held
  const std::size_t events_while_held = sink.events.size();
  const long stored_while_held = StoredCount(control);
  TellPhone(phone_control, "pdu-stored " + parts.back());  // completes the message
  WaitForEvents(sink, 1, 3000);
  PumpFor(3000);  // nothing more is left to report
  const long stored_after = StoredCount(control);
  PutNumber(control, L"JoinParts", 0);
  PutNumber(control, L"AutoDeleteMsg", 0);
  PutNumber(control, L"DecodePage", 0);

  Check("JoinParts 1: two parts read are held in the phone, no NewMsg yet",
        events_while_held == 0 && parts.size() == 3 && stored_while_held == stored_before + 2,
        std::to_string(events_while_held) + " events; stored " + std::to_string(stored_before) +
            " before, " + std::to_string(stored_while_held) + " while held");
  const std::string msg = sink.events.empty() ? "" : sink.events[0];
  Check("JoinParts 1: one NewMsg with the whole Cyrillic text of the three parts",
        sink.events.size() == 1 && msg.rfind("NewMsg ", 0) == 0 && std::atoi(msg.c_str() + 7) > 0 &&
            msg.find(",+79161234567," + text + ",") != std::string::npos &&
            msg.substr(msg.size() - 2) == ",1",
        Joined(sink.events));
  Check("AutoDeleteMsg 1: the three parts are deleted once the message was reported",
        stored_after == stored_before,
        "stored " + std::to_string(stored_before) + " before, " + std::to_string(stored_after) +
            " after");
}

// A USSD the network pushes is one NewUSSD. A long text sent with JoinReports 1: every part asks
// for its report, and the simulated network's reports on the three parts make one NewReport
// under the reference SMSSend returned.
void CheckUssdAndJoinedReport(IDispatch* control, CEventSink& sink,
                              const std::string& phone_control) {
  sink.events.clear();
  TellPhone(phone_control, "ussd Happy hour: calls free");
  WaitForEvents(sink, 1, 5000);
  Check("a pushed USSD arrives as NewUSSD with its status and text",
        sink.events.size() == 1 && sink.events[0] == "NewUSSD 0,Happy hour: calls free",
        Joined(sink.events));

  PutNumber(control, L"SMSSendNeedReport", 1);
  PutNumber(control, L"JoinReports", 1);
  sink.events.clear();
  CBstr phone(u"+4917088888"), text(std::u16string(400, u'x'));
  VARIANT args[3];  // in the order of the parameters: CallMethod reverses them for Invoke
  V_VT(&args[0]) = VT_BSTR;
  V_BSTR(&args[0]) = phone.get();
  V_VT(&args[1]) = VT_BSTR;
  V_BSTR(&args[1]) = text.get();
  V_VT(&args[2]) = VT_I4;
  V_I4(&args[2]) = 2;
  CVariant reference;
  CallMethod(control, L"SMSSend", args, 3, reference.get());
  WaitForEvents(sink, 1, 10000);
  PumpFor(3000);  // no report on a single part follows
  PutNumber(control, L"JoinReports", 0);
  PutNumber(control, L"SMSSendNeedReport", 0);
  const long ref = V_VT(reference.get()) == VT_I4 ? V_I4(reference.get()) : -1;
  Check("JoinReports 1: one NewReport for a text in three parts, delivered, under its reference",
        ref > 0 && sink.events.size() == 1 &&
            sink.events[0].rfind("NewReport " + std::to_string(ref) + ",+4917088888,", 0) == 0 &&
            sink.events[0].substr(sink.events[0].size() - 2) == ",1",
        "reference " + std::to_string(ref) + ": " + Joined(sink.events));
}

// The phone unplugged, then restarted, while a message arrives each time: ConnectionChanged 0,
// then 1 once the link is back, then the message that came meanwhile, once.
void CheckLinkEvents(IDispatch* control, CEventSink& sink, const std::string& phone_control) {
  struct Outage {
    const char* fault;
    const char* text;
  };
  for (const Outage& outage :
       {Outage{"unplug 1500", "across the unplug"}, Outage{"reboot 8000", "across the reboot"}}) {
    sink.events.clear();
    TellPhone(phone_control, outage.fault);
    if (std::string(outage.fault).rfind("reboot", 0) == 0) {
      // A phone without start-up lines is found gone by its silence: AT, Ctrl-Z, AT unanswered.
      PumpFor(200);
      CVariant state;
      CallMethod(control, L"CheckConnection", nullptr, 0, state.get());
    }
    WaitForEvents(sink, 1, 10000);
    TellPhone(phone_control, std::string("sms-stored +4917088888 ") + outage.text);
    WaitForEvents(sink, 3, 30000);
    int messages = 0;
    for (const std::string& event : sink.events)
      if (event.find(std::string(",") + outage.text + ",") != std::string::npos) ++messages;
    const std::string name =
        std::string("ConnectionChanged 0 then 1, and the message ") + outage.text + " once";
    Check(name.c_str(),
          sink.events.size() == 3 && sink.events[0] == "ConnectionChanged 0" &&
              sink.events[1] == "ConnectionChanged 1" && messages == 1,
          Joined(sink.events));
  }
}

}  // namespace

void CheckEvents(const std::string& phone_control, bool link_faults) {
  HWND form, host;
  ComPtr<IDispatch> control = CreateInContainer(&form, &host);
  ComPtr<IConnectionPointContainer> container =
      control.As<IConnectionPointContainer>(IID_IConnectionPointContainer);
  ComPtr<IConnectionPoint> point;
  if (container) container->FindConnectionPoint(DIID__DPagewrenEvents, point.put());
  CEventSink sink;
  DWORD cookie = 0;
  const HRESULT advised = point ? point->Advise(&sink, &cookie) : E_NOINTERFACE;
  if (!Check("an event sink is advised through the connection point", SUCCEEDED(advised),
             std::string(control ? "" : "no control; ") + (container ? "" : "no container; ") +
                 Hex(advised))) {
    if (form) DestroyWindow(form);
    return;
  }
  CVariant connected;
  CallMethod(control.get(), L"Connect", nullptr, 0, connected.get());
  if (!Check("Connect in the container", V_I4(connected.get()) == 1)) {
    DestroyWindow(form);
    return;
  }

  // A stored message; the handler reads it back through the control.
  CVariant read_result;
  std::string read_text;
  sink.on_event = [&] {
    VARIANT index;
    V_VT(&index) = VT_I4;
    V_I4(&index) = std::atoi(sink.events.back().c_str() + 7);  // "NewMsg N,..."
    CallMethod(control.get(), L"SMSRead", &index, 1, read_result.get());
    CVariant text;
    GetProperty(control.get(), L"SMSLastReadText", text.get());
    read_text = Narrow(V_BSTR(text.get()) ? V_BSTR(text.get()) : L"");
  };
  TellPhone(phone_control, "sms-stored +4917011111 Hello events");
  WaitForEvents(sink, 1, 5000);
  sink.on_event = nullptr;
  const std::string msg = sink.events.empty() ? "" : sink.events[0];
  Check("NewMsg arrives with index, phone, text, time and Code",
        msg.rfind("NewMsg ", 0) == 0 && std::atoi(msg.c_str() + 7) > 0 &&
            msg.find(",+4917011111,Hello events,") != std::string::npos &&
            msg.substr(msg.size() - 2) == ",1",
        msg);
  Check("a handler's SMSRead works and reads the message",
        V_VT(read_result.get()) == VT_I4 && V_I4(read_result.get()) == 1 &&
            read_text == "Hello events",
        "result " + std::to_string(V_I4(read_result.get())) + ", text " + read_text);

  // Two messages at once: two events, one per poll.
  sink.events.clear();
  TellPhone(phone_control, "sms-direct +4917022222 first");
  TellPhone(phone_control, "sms-direct +4917022222 second");
  WaitForEvents(sink, 2, 5000);
  Check("two messages give two NewMsg events",
        sink.events.size() == 2 && sink.events[0].find(",first,") != std::string::npos &&
            sink.events[1].find(",second,") != std::string::npos,
        Joined(sink.events));

  // A delivery report and a call.
  sink.events.clear();
  TellPhone(phone_control, "report-direct 42 +4917033333");
  WaitForEvents(sink, 1, 5000);
  Check("NewReport arrives with the reference and the recipient",
        sink.events.size() == 1 && sink.events[0].rfind("NewReport 42,+4917033333,", 0) == 0,
        Joined(sink.events));
  sink.events.clear();
  TellPhone(phone_control, "ring +4917044444");
  WaitForEvents(sink, 2, 6000);  // the phone rings again after 4 s: still one call
  TellPhone(phone_control, "hangup");
  Check("NewIncommingCall arrives once for a ringing call",
        sink.events.size() == 1 && sink.events[0] == "NewIncommingCall +4917044444",
        Joined(sink.events));

  if (link_faults) CheckLinkEvents(control.get(), sink, phone_control);

  // Without the timer the phone's bytes wake the poll (the control posts itself message 9000).
  HWND window = ControlWindow(control.get());
  KillTimer(window, 1);
  sink.events.clear();
  const DWORD sent = GetTickCount();
  TellPhone(phone_control, "sms-direct +4917055555 by request");
  WaitForEvents(sink, 1, 1000);
  Check("arriving bytes wake the poll without the timer",
        sink.events.size() == 1 && sink.events[0].find(",by request,") != std::string::npos,
        Joined(sink.events) + " after " + std::to_string(GetTickCount() - sent) + " ms");

  CheckJoinedMessage(control.get(), sink, phone_control);
  CheckUssdAndJoinedReport(control.get(), sink, phone_control);

  // A handler that disconnects: the call completes, and no event follows on a closed link.
  CVariant disconnected;
  sink.events.clear();
  sink.on_event = [&] { CallMethod(control.get(), L"Disconnect", nullptr, 0, disconnected.get()); };
  TellPhone(phone_control, "sms-direct +4917066666 goodbye");
  PumpFor(1000);  // the timer is off: the poll below must find the message already there
  PostMessageW(window, 9000, 0, 0);
  WaitForEvents(sink, 1, 2000);
  sink.on_event = nullptr;
  CVariant still_connected;
  CallMethod(control.get(), L"CheckConnection", nullptr, 0, still_connected.get());
  sink.events.clear();
  PostMessageW(window, 9000, 0, 0);
  PumpFor(300);
  Check("a NewMsg handler's Disconnect works; then message 9000 does nothing",
        V_VT(disconnected.get()) == VT_I4 && V_I4(disconnected.get()) == 1 &&
            V_I4(still_connected.get()) != 1 && sink.events.empty(),
        "Disconnect " + std::to_string(V_I4(disconnected.get())) + ", CheckConnection " +
            std::to_string(V_I4(still_connected.get())) + " " + Joined(sink.events));

  // A handler that lets the control go: the host drops its reference and closes the form, the
  // last release of the control happening inside its own event.
  CallMethod(control.get(), L"Connect", nullptr, 0, connected.get());
  bool released = false;
  sink.events.clear();
  sink.on_event = [&] {
    point->Unadvise(cookie);
    point.reset();
    container.reset();
    control.reset();
    DestroyWindow(form);
    released = true;
  };
  TellPhone(phone_control, "sms-direct +4917077777 last words");
  PumpFor(1000);
  PostMessageW(window, 9000, 0, 0);
  WaitForEvents(sink, 1, 2000);
  PumpFor(300);  // whatever the control had still queued runs against a released control
  Check("a NewMsg handler may release the control", released && sink.events.size() == 1,
        "Connect " + std::to_string(V_I4(connected.get())) + " " + Joined(sink.events));
  if (!released) {
    point->Unadvise(cookie);
    DestroyWindow(form);
  }
}
