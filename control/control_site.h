// What the control needs from the COM object that hosts it: the window that owns the event
// timer and takes requests for a poll, the event sinks and the About box.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class CControlSite {
 public:
  virtual ~CControlSite() = default;

  // False until the control is in-place active (a script's control never gets a window).
  virtual bool HasWindow() = 0;
  virtual void SetTimer(uint32_t id, uint32_t period_ms) = 0;
  virtual void KillTimer(uint32_t id) = 0;
  // A function that any thread may call to ask for one poll on the window's thread, bound to
  // the window that exists now: the control stops using it before that window goes. Empty
  // when the site cannot be asked so (the timer alone then polls).
  virtual std::function<void()> PollRequester() { return {}; }

  virtual void FireNewMsg(int32_t index, const std::u16string& phone, const std::u16string& text,
                          const std::u16string& time, int32_t code) = 0;
  virtual void FireNewReport(int32_t index, const std::u16string& phone, const std::u16string& time,
                             int32_t delivery) = 0;
  virtual void FireNewIncommingCall(const std::u16string& phone) = 0;
  // 0: the link to the phone was lost; 1: it was restored.
  virtual void FireConnectionChanged(int32_t connected) = 0;
  virtual void FireNewUSSD(int32_t status, const std::u16string& text) = 0;

  // Modal until the user closes it.
  virtual void ShowAboutBox() = 0;
};
