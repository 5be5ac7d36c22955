/*
 * Wraps the control's late-bound IDispatch interface in typed C++ methods. Create hosts the
 * control in an AtlAxWin window and keeps its IDispatch until Destroy. Each wrapper names a DISPID
 * and a kind of call; NumberCall, TextCall and Put pack the arguments into a CDispArgs, go through
 * Invoke, and the first two convert the CVariant that comes back. Failures do not surface as
 * HRESULTs: numbers become -1 and texts become empty, so callers test the value.
 */
#include "demo/pagewren.h"

#include <vector>

#include "control/com/variant.h"
#include "demo/atl_host.h"
#include "demo/pagewren_ids.h"

namespace {

// The DISPIDs of _DPagewren that the demo calls.
enum : DISPID {
  // Invoke identifies a member by this number alone. The property numbers must stay equal to those
  // of PropertyId in control/properties.h, or a call would reach a different member.
  kSMSLastReadPhone = 1,
  kSMSLastReadText = 2,
  kSMSLastReadTime = 3,
  kPBLastReadPhone = 6,
  kPBLastReadName = 7,
  kConnectionMode = 8,
  kComNumber = 9,
  kComBaudrate = 10,
  kSMSSendNeedReport = 11,
  kSMSSendValidity = 14,
  kMobileMCC = 15,
  kMobileMNC = 16,
  kNeedLog = 20,
  kInitPIN = 23,
  // From here on the numbers are methods, called with DISPATCH_METHOD, except kJoinParts.
  kConnect = 28,
  kDisconnect = 29,
  kGetManufacturer = 31,
  kGetModel = 32,
  kGetNetInfo = 33,
  kGetIMEI = 34,
  kGetVersion = 35,
  kGetBatteryLevel = 36,
  kGetSignalLevel = 37,
  kGetTime = 38,
  kSetTime = 39,
  kGetSMSCNumber = 40,
  kSetSMSCNumber = 41,
  kCallDial = 42,
  kCallAnswer = 43,
  kCallHangup = 44,
  kCallSendDTMF = 45,
  kPBSetStorage = 50,
  kPBGetCapacity = 51,
  kPBGetCount = 52,
  kPBRead = 53,
  kPBSave = 54,
  kPBDelete = 55,
  kSMSGetCapacity = 56,
  kSMSGetCount = 57,
  kSMSRead = 58,
  kSMSSend = 59,
  kSMSSave = 60,
  kLogoSend = 61,
  kLogoSave = 62,
  kLogoReset = 63,
  kRingtoneSend = 64,
  kRingtoneSave = 65,
  kSMSDelete = 68,
  kSetComDTRRTS = 69,
  kSMSSetStorage = 76,
  // A property among the methods: it is written with DISPATCH_PROPERTYPUT.
  kJoinParts = 77,
  kUSSDSend = 81,
};

// The arguments of one call, which own their texts.
class CDispArgs {
 public:
  template <typename... A>
  explicit CDispArgs(const A&... args) {
    // Room for all arguments is made at once. The fold below then adds them from left to right,
    // each in front of the last: Phone, Text, Code ends up stored as Code, Text, Phone.
    args_.reserve(sizeof...(args));
    (Add(args), ...);
  }
  // The caller of Invoke keeps ownership of the arguments, so the BSTRs made in Add are freed
  // here, after the call has returned.
  ~CDispArgs() {
    for (VARIANT& v : args_) VariantClear(&v);
  }
  CDispArgs(const CDispArgs&) = delete;
  CDispArgs& operator=(const CDispArgs&) = delete;

  // Invoke takes the arguments last one first.
  DISPPARAMS Params() { return {args_.data(), nullptr, static_cast<UINT>(args_.size()), 0}; }

 private:
  void Add(long n) {
    VARIANT v;
    V_VT(&v) = VT_I4;
    V_I4(&v) = n;
    args_.insert(args_.begin(), v);
  }
  void Add(const std::wstring& text) {
    VARIANT v;
    V_VT(&v) = VT_BSTR;
    // The length is passed explicitly, so an empty text becomes a BSTR of length zero and embedded
    // nulls are kept.
    V_BSTR(&v) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    args_.insert(args_.begin(), v);
  }

  std::vector<VARIANT> args_;
};

// A call's result in the type the caller wants: -1 or the empty text when it has no such value.
long NumberOf(CVariant& result) {
  // Converts in place. A result holding the text "12" gives 12, while "abc" cannot be converted
  // and gives -1.
  if (FAILED(VariantChangeType(result.get(), result.get(), 0, VT_I4))) return -1;
  return V_I4(result.get());
}

std::wstring TextOf(CVariant& result) {
  // A null BSTR is a valid form of the empty text, so it must be caught before the string is built
  // from it.
  if (FAILED(VariantChangeType(result.get(), result.get(), 0, VT_BSTR)) || !V_BSTR(result.get()))
    return {};
  return std::wstring(V_BSTR(result.get()), SysStringLen(V_BSTR(result.get())));
}

HRESULT Invoke(IDispatch* control, DISPID id, WORD flags, CDispArgs& args, VARIANT* result) {
  // Turns a call without a control into an ordinary failure, which the callers below handle like
  // any other.
  if (!control) return E_POINTER;
  DISPPARAMS params = args.Params();
  DISPID put = DISPID_PROPERTYPUT;
  // Automation requires the new value of a property put to be a named argument with the id
  // DISPID_PROPERTYPUT. params only points at put, which therefore has to live until Invoke
  // returns.
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
  }
  return control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                         nullptr);
}

// A failed call and a control that itself answers -1 look the same to the caller. args and result
// are locals, so their contents are released on each return.
template <typename... A>
long NumberCall(IDispatch* control, DISPID id, WORD flags, const A&... a) {
  CDispArgs args(a...);
  CVariant result;
  if (FAILED(Invoke(control, id, flags, args, result.get()))) return -1;
  return NumberOf(result);
}

// The text is copied out of the VARIANT before result goes away. An empty text can mean a failed
// call as well as an empty answer.
template <typename... A>
std::wstring TextCall(IDispatch* control, DISPID id, WORD flags, const A&... a) {
  CDispArgs args(a...);
  CVariant result;
  if (FAILED(Invoke(control, id, flags, args, result.get()))) return {};
  return TextOf(result);
}

// A write yields no value, so there is no result to pass, and the HRESULT goes no further than
// this function.
template <typename A>
void Put(IDispatch* control, DISPID id, const A& value) {
  CDispArgs args(value);
  Invoke(control, id, DISPATCH_PROPERTYPUT, args, nullptr);
}

}  // namespace

// Needs the AtlAxWin class, so atl_host::Init must have succeeded first. Starting with Destroy
// lets it be called again on the same object.
bool CPagewren::Create(HWND parent, const RECT& rect, int id) {
  Destroy();
  // The window text tells AtlAxWin which control to create. The rectangle holds edges while the
  // call wants a size: left 10 and right 110 give a width of 100. For a child window the menu
  // argument carries the control id.
  host_ = CreateWindowExW(0, L"AtlAxWin", kPagewrenClsidText, WS_CHILD | WS_VISIBLE, rect.left,
                          rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          GetModuleHandleW(nullptr), nullptr);
  ComPtr<IUnknown> unknown;
  if (host_) atl_host::GetControl(host_, unknown.put());
  control_ = unknown.As<IDispatch>(IID_IDispatch);
  // The window can exist without a usable control, so success depends on the IDispatch; otherwise
  // the window is taken down again.
  if (control_) return true;
  Destroy();
  return false;
}

// The reference is released before the window that hosts the control goes. Destroying a parent
// also destroys its children, so the handle may already be dead, hence the IsWindow test.
void CPagewren::Destroy() {
  control_.reset();
  if (host_ && IsWindow(host_)) DestroyWindow(host_);
  host_ = nullptr;
}

// This and the next two getters return what SMSRead stored, so read them after it and before the
// next SMSRead.
std::wstring CPagewren::GetSMSLastReadPhone() {
  return TextCall(dispatch(), kSMSLastReadPhone, DISPATCH_PROPERTYGET);
}
std::wstring CPagewren::GetSMSLastReadText() {
  return TextCall(dispatch(), kSMSLastReadText, DISPATCH_PROPERTYGET);
}
std::wstring CPagewren::GetSMSLastReadTime() {
  return TextCall(dispatch(), kSMSLastReadTime, DISPATCH_PROPERTYGET);
}
// Filled by PBRead, as is the name below; the next PBRead replaces both.
std::wstring CPagewren::GetPBLastReadPhone() {
  return TextCall(dispatch(), kPBLastReadPhone, DISPATCH_PROPERTYGET);
}
std::wstring CPagewren::GetPBLastReadName() {
  return TextCall(dispatch(), kPBLastReadName, DISPATCH_PROPERTYGET);
}
long CPagewren::GetMobileMCC() { return NumberCall(dispatch(), kMobileMCC, DISPATCH_PROPERTYGET); }
long CPagewren::GetMobileMNC() { return NumberCall(dispatch(), kMobileMNC, DISPATCH_PROPERTYGET); }

// The setters return nothing; a caller that must know whether a value took effect has to find out
// another way.
void CPagewren::SetConnectionMode(long value) { Put(dispatch(), kConnectionMode, value); }
void CPagewren::SetComNumber(long value) { Put(dispatch(), kComNumber, value); }
void CPagewren::SetComBaudrate(long value) { Put(dispatch(), kComBaudrate, value); }
void CPagewren::SetSMSSendNeedReport(long value) { Put(dispatch(), kSMSSendNeedReport, value); }
// In minutes: a fresh control starts with 2880, which is 48 hours.
void CPagewren::SetSMSSendValidity(long value) { Put(dispatch(), kSMSSendValidity, value); }
void CPagewren::SetMobileMCC(long value) { Put(dispatch(), kMobileMCC, value); }
void CPagewren::SetMobileMNC(long value) { Put(dispatch(), kMobileMNC, value); }
// The log belongs to the process, so this affects other controls in it too.
void CPagewren::SetNeedLog(long value) { Put(dispatch(), kNeedLog, value); }
void CPagewren::SetJoinParts(long value) { Put(dispatch(), kJoinParts, value); }
void CPagewren::SetInitPIN(const std::wstring& value) { Put(dispatch(), kInitPIN, value); }

// The methods from here on take DISPATCH_METHOD even when their names begin with Get or Set,
// because the control exposes them as methods and not as properties.
long CPagewren::Connect() { return NumberCall(dispatch(), kConnect, DISPATCH_METHOD); }
long CPagewren::Disconnect() { return NumberCall(dispatch(), kDisconnect, DISPATCH_METHOD); }
std::wstring CPagewren::GetManufacturer() {
  return TextCall(dispatch(), kGetManufacturer, DISPATCH_METHOD);
}
std::wstring CPagewren::GetModel() { return TextCall(dispatch(), kGetModel, DISPATCH_METHOD); }
std::wstring CPagewren::GetNetInfo() { return TextCall(dispatch(), kGetNetInfo, DISPATCH_METHOD); }
std::wstring CPagewren::GetIMEI() { return TextCall(dispatch(), kGetIMEI, DISPATCH_METHOD); }
std::wstring CPagewren::GetVersion() { return TextCall(dispatch(), kGetVersion, DISPATCH_METHOD); }
long CPagewren::GetBatteryLevel() {
  return NumberCall(dispatch(), kGetBatteryLevel, DISPATCH_METHOD);
}
long CPagewren::GetSignalLevel() {
  return NumberCall(dispatch(), kGetSignalLevel, DISPATCH_METHOD);
}
std::wstring CPagewren::GetTime() { return TextCall(dispatch(), kGetTime, DISPATCH_METHOD); }
long CPagewren::SetTime(const std::wstring& Time) {
  return NumberCall(dispatch(), kSetTime, DISPATCH_METHOD, Time);
}
std::wstring CPagewren::GetSMSCNumber() {
  return TextCall(dispatch(), kGetSMSCNumber, DISPATCH_METHOD);
}
long CPagewren::SetSMSCNumber(const std::wstring& SMSCNumber) {
  return NumberCall(dispatch(), kSetSMSCNumber, DISPATCH_METHOD, SMSCNumber);
}
// Timeout is in seconds. The call dialog takes a negative result as failure, which covers the -1
// that NumberCall gives.
long CPagewren::CallDial(const std::wstring& Phone, long Timeout) {
  return NumberCall(dispatch(), kCallDial, DISPATCH_METHOD, Phone, Timeout);
}
long CPagewren::CallAnswer() { return NumberCall(dispatch(), kCallAnswer, DISPATCH_METHOD); }
long CPagewren::CallHangup() { return NumberCall(dispatch(), kCallHangup, DISPATCH_METHOD); }
long CPagewren::CallSendDTMF(const std::wstring& DTMF) {
  return NumberCall(dispatch(), kCallSendDTMF, DISPATCH_METHOD, DTMF);
}
long CPagewren::PBSetStorage(const std::wstring& Storage) {
  return NumberCall(dispatch(), kPBSetStorage, DISPATCH_METHOD, Storage);
}
long CPagewren::PBGetCapacity() { return NumberCall(dispatch(), kPBGetCapacity, DISPATCH_METHOD); }
long CPagewren::PBGetCount() { return NumberCall(dispatch(), kPBGetCount, DISPATCH_METHOD); }
// Returns only a number; the entry itself is fetched with GetPBLastReadPhone and
// GetPBLastReadName.
long CPagewren::PBRead(long Index) {
  return NumberCall(dispatch(), kPBRead, DISPATCH_METHOD, Index);
}
// Add is chosen by type, so Index travels as VT_I4 and the two texts as BSTRs.
long CPagewren::PBSave(long Index, const std::wstring& Phone, const std::wstring& Name) {
  return NumberCall(dispatch(), kPBSave, DISPATCH_METHOD, Index, Phone, Name);
}
long CPagewren::PBDelete(long Index) {
  return NumberCall(dispatch(), kPBDelete, DISPATCH_METHOD, Index);
}
long CPagewren::SMSGetCapacity() {
  return NumberCall(dispatch(), kSMSGetCapacity, DISPATCH_METHOD);
}
long CPagewren::SMSGetCount() { return NumberCall(dispatch(), kSMSGetCount, DISPATCH_METHOD); }
long CPagewren::SMSRead(long Index) {
  return NumberCall(dispatch(), kSMSRead, DISPATCH_METHOD, Index);
}
// For texts the demo's type list supplies Code 1 to 4.
long CPagewren::SMSSend(const std::wstring& Phone, const std::wstring& Text, long Code) {
  return NumberCall(dispatch(), kSMSSend, DISPATCH_METHOD, Phone, Text, Code);
}
long CPagewren::SMSSave(const std::wstring& Phone, const std::wstring& Text, long Code) {
  return NumberCall(dispatch(), kSMSSave, DISPATCH_METHOD, Phone, Text, Code);
}
// LogoFile is a text argument like Phone, so swapping the two would still compile.
long CPagewren::LogoSend(const std::wstring& Phone, const std::wstring& LogoFile, long Code) {
  return NumberCall(dispatch(), kLogoSend, DISPATCH_METHOD, Phone, LogoFile, Code);
}
long CPagewren::LogoSave(const std::wstring& LogoFile, long Code) {
  return NumberCall(dispatch(), kLogoSave, DISPATCH_METHOD, LogoFile, Code);
}
long CPagewren::LogoReset(long Code) {
  return NumberCall(dispatch(), kLogoReset, DISPATCH_METHOD, Code);
}
long CPagewren::RingtoneSend(const std::wstring& Phone, const std::wstring& Ringtone, long Code) {
  return NumberCall(dispatch(), kRingtoneSend, DISPATCH_METHOD, Phone, Ringtone, Code);
}
// Index comes before Code, and both are long: exchanging them compiles but sends each as the
// other.
long CPagewren::RingtoneSave(const std::wstring& Ringtone, long Index, long Code) {
  return NumberCall(dispatch(), kRingtoneSave, DISPATCH_METHOD, Ringtone, Index, Code);
}
long CPagewren::SMSDelete(long Index) {
  return NumberCall(dispatch(), kSMSDelete, DISPATCH_METHOD, Index);
}
long CPagewren::SetComDTRRTS(long Status) {
  return NumberCall(dispatch(), kSetComDTRRTS, DISPATCH_METHOD, Status);
}
long CPagewren::SMSSetStorage(const std::wstring& Storage) {
  return NumberCall(dispatch(), kSMSSetStorage, DISPATCH_METHOD, Storage);
}

// The answer is a text, so failure shows as an empty string and not as -1.
std::wstring CPagewren::USSDSend(const std::wstring& Code) {
  return TextCall(dispatch(), kUSSDSend, DISPATCH_METHOD, Code);
}
