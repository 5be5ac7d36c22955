// The control's child window while it is in-place active. It owns the event timer, takes the
// private message that asks for a poll at once (posted also from other threads when the phone
// sends), and paints the control.
#pragma once
#include <windows.h>

constexpr UINT kPollMessage = 9000;

class CControlWindow {
 public:
  class Handler {
   public:
    virtual void OnWindowCreated() = 0;
    // The window is being destroyed and still exists.
    virtual void OnWindowDestroyed() = 0;
    virtual void OnPoll() = 0;
    virtual void OnPaint(HDC dc, const RECT& bounds, const RECT& invalid) = 0;

   protected:
    ~Handler() = default;
  };

  CControlWindow() = default;
  ~CControlWindow() { Destroy(); }
  CControlWindow(const CControlWindow&) = delete;
  CControlWindow& operator=(const CControlWindow&) = delete;

  bool Create(HWND parent, const RECT& position, Handler* handler);
  void Destroy();
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

// Run when the module unloads: the class's window procedure goes with it.
void UnregisterControlWindowClass();
