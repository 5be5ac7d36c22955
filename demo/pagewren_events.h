// The demo's end of the control's event interface _DPagewrenEvents: a sink object that the
// control calls for NewMsg (1), NewReport (2) and NewIncommingCall (3), and the connection that
// keeps it advised for as long as it lives.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <string>

#include "control/com/com_ptr.h"

class CPagewrenEventHandler {
 public:
  virtual void OnNewMsg(long index, const std::wstring& phone, const std::wstring& text,
                        const std::wstring& time, long code) = 0;
  virtual void OnNewReport(long index, const std::wstring& phone, const std::wstring& time,
                           long delivery) = 0;
  virtual void OnNewIncommingCall(const std::wstring& phone) = 0;
  // 0: the link to the phone was lost; 1: restored.
  virtual void OnConnectionChanged(long connected) { (void)connected; }

 protected:
  ~CPagewrenEventHandler() = default;
};

class CPagewrenEventConnection {
 public:
  CPagewrenEventConnection();
  ~CPagewrenEventConnection();
  CPagewrenEventConnection(const CPagewrenEventConnection&) = delete;
  CPagewrenEventConnection& operator=(const CPagewrenEventConnection&) = delete;

  // False when the control offers no such events.
  bool Connect(IDispatch* control, CPagewrenEventHandler* handler);
  // The handler hears nothing more, even from a control that still holds the sink.
  void Disconnect();

 private:
  class CSink;

  ComPtr<IConnectionPoint> point_;
  ComPtr<CSink> sink_;
  DWORD cookie_ = 0;
};
