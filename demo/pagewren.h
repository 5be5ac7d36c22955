// CPagewren: the Pagewren control placed in a dialog, and a thin wrapper that forwards each of
// its operations as one call of the control's dispatch interface, by DISPID. Every operation
// returns what the control returned; a call the control cannot take (no control, or a method
// it does not have) gives -1, or the empty text, like a failed phone operation.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <string>

#include "control/com/com_ptr.h"

class CPagewren {
 public:
  CPagewren() = default;
  ~CPagewren() { Destroy(); }
  CPagewren(const CPagewren&) = delete;
  CPagewren& operator=(const CPagewren&) = delete;

  // Places the control, created by its class identifier, as child `id` of `parent` in an
  // AtlAxWin container. False when it could not be created (not registered, say).
  bool Create(HWND parent, const RECT& rect, int id);
  // Lets go of the control and removes its window.
  void Destroy();
  IDispatch* dispatch() const { return control_.get(); }

  // Properties
  std::wstring GetSMSLastReadPhone();
  std::wstring GetSMSLastReadText();
  std::wstring GetSMSLastReadTime();
  std::wstring GetPBLastReadPhone();
  std::wstring GetPBLastReadName();
  long GetMobileMCC();
  long GetMobileMNC();
  void SetConnectionMode(long value);
  void SetComNumber(long value);
  void SetComBaudrate(long value);
  void SetSMSSendNeedReport(long value);
  void SetSMSSendValidity(long value);
  void SetMobileMCC(long value);
  void SetMobileMNC(long value);
  void SetNeedLog(long value);
  void SetJoinParts(long value);
  void SetInitPIN(const std::wstring& value);

  // Methods
  long Connect();
  long Disconnect();
  std::wstring GetManufacturer();
  std::wstring GetModel();
  std::wstring GetNetInfo();
  std::wstring GetIMEI();
  std::wstring GetVersion();
  long GetBatteryLevel();
  long GetSignalLevel();
  std::wstring GetTime();
  long SetTime(const std::wstring& Time);
  std::wstring GetSMSCNumber();
  long SetSMSCNumber(const std::wstring& SMSCNumber);
  long CallDial(const std::wstring& Phone, long Timeout);
  long CallAnswer();
  long CallHangup();
  long CallSendDTMF(const std::wstring& DTMF);
  long PBSetStorage(const std::wstring& Storage);
  long PBGetCapacity();
  long PBGetCount();
  long PBRead(long Index);
  long PBSave(long Index, const std::wstring& Phone, const std::wstring& Name);
  long PBDelete(long Index);
  long SMSGetCapacity();
  long SMSGetCount();
  long SMSRead(long Index);
  long SMSSend(const std::wstring& Phone, const std::wstring& Text, long Code);
  long SMSSave(const std::wstring& Phone, const std::wstring& Text, long Code);
  long LogoSend(const std::wstring& Phone, const std::wstring& LogoFile, long Code);
  long LogoSave(const std::wstring& LogoFile, long Code);
  long LogoReset(long Code);
  long RingtoneSend(const std::wstring& Phone, const std::wstring& Ringtone, long Code);
  long RingtoneSave(const std::wstring& Ringtone, long Index, long Code);
  long SMSDelete(long Index);
  long SetComDTRRTS(long Status);
  long SMSSetStorage(const std::wstring& Storage);
  std::wstring USSDSend(const std::wstring& Code);

 private:
  HWND host_ = nullptr;
  ComPtr<IDispatch> control_;
};
