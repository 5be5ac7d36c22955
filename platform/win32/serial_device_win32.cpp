// The Win32 communications API behind the serial device, with overlapped I/O.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial_device.h"

namespace platform {
namespace {

// The errors a transfer or status call gives when the device itself went away (a USB adapter
// pulled, a Bluetooth link dropped), as opposed to a single transfer failing. A terminal whose
// other end hung up fails reads with ERROR_BROKEN_PIPE and every other call with ERROR_NOT_READY.
bool DeviceGoneError(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_BROKEN_PIPE:
    case ERROR_NOT_READY:
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_REMOVED:
    case ERROR_OPERATION_ABORTED:
    case ERROR_GEN_FAILURE:
    case ERROR_DEVICE_NOT_CONNECTED: return true;
    default: return false;
  }
}

class Win32SerialDevice : public SerialDevice {
 public:
  Win32SerialDevice() {
    read_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    write_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    wake_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  ~Win32SerialDevice() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (read_.hEvent) CloseHandle(read_.hEvent);
    if (write_.hEvent) CloseHandle(write_.hEvent);
    if (wake_.hEvent) CloseHandle(wake_.hEvent);
  }

  SerialOpen Open(int port, int baud) override {
    std::string name = "COM" + std::to_string(port);
    if (port >= 10) name = "\\\\.\\" + name;
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      // A port another program holds answers "access denied": ports are never shared.
      switch (GetLastError()) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return SerialOpen::kBusy;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return SerialOpen::kNoDevice;
        default: return SerialOpen::kCannotOpen;
      }
    }
    handle_ = h;
    gone_ = false;
    SetCommMask(h, EV_RXCHAR | EV_RXFLAG | EV_TXEMPTY | EV_CTS | EV_DSR | EV_RLSD | EV_BREAK |
                       EV_ERR | EV_RING);
    SetupComm(h, 4096, 4096);
    PurgeComm(h, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(h, &dcb);
    dcb.BaudRate = static_cast<DWORD>(baud);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = TRUE;
    dcb.ErrorChar = 0;
    dcb.EofChar = 0;
    dcb.EvtChar = 0;
    // Reads never time out: the channel reads only bytes already queued, and the waking read
    // (one byte) then stays posted until the phone sends, so an idle link costs nothing.
    COMMTIMEOUTS timeouts{0, 0, 0, 50, 2000};
    if (!SetCommState(h, &dcb) || !SetCommTimeouts(h, &timeouts)) {
      Close();
      return SerialOpen::kSettingsRefused;
    }
    return SerialOpen::kOk;
  }

  bool Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    if (waking_) {
      CancelIo(handle_);
      DWORD got = 0;
      GetOverlappedResult(handle_, &wake_, &got, TRUE);
      waking_ = false;
    }
    if (!CloseHandle(handle_)) return false;
    handle_ = INVALID_HANDLE_VALUE;
    early_.clear();
    return true;
  }

  bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }
  bool Gone() const override { return gone_; }

  // A port is there while its DOS device name is: a USB adapter's goes when it is pulled.
  bool Present(int port) const override {
    const std::wstring name = L"COM" + std::to_wstring(port);
    std::vector<wchar_t> target(1024);
    if (QueryDosDeviceW(name.c_str(), target.data(), static_cast<DWORD>(target.size())) != 0)
      return true;
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
  }

  bool ClearErrors(std::size_t* queued) override {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(handle_, &errors, &stat)) {
      NoteFailure(GetLastError());
      *queued = 0;
      return false;
    }
    CollectWake();
    // While the waking read is still posted it takes the next byte: nothing is read around it.
    *queued = waking_ ? 0 : early_.size() + stat.cbInQue;
    return errors != 0;
  }

  IoState StartRead(std::size_t n, std::string* out) override {
    CollectWake();
    out->clear();
    if (waking_) return IoState::kDone;
    // The byte the waking read took comes first.
    early_taken_ = early_.substr(0, n);
    early_.erase(0, early_taken_.size());
    n -= early_taken_.size();
    COMSTAT stat{};
    DWORD errors = 0;
    if (n == 0 || !ClearCommError(handle_, &errors, &stat) || stat.cbInQue == 0) {
      *out = early_taken_;
      return IoState::kDone;
    }
    n = std::min<std::size_t>(n, stat.cbInQue);
    buffer_.assign(n, '\0');
    ResetEvent(read_.hEvent);
    DWORD got = 0;
    if (ReadFile(handle_, &buffer_[0], static_cast<DWORD>(n), &got, &read_)) {
      *out = early_taken_ + buffer_.substr(0, got);
      return IoState::kDone;
    }
    DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) {
      // A read of bytes already queued completes in a moment (Wine always takes this path):
      // wait for it, or for a message, rather than a fixed pause.
      MsgWaitForMultipleObjectsEx(1, &read_.hEvent, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      return PollRead(out);
    }
    *out = early_taken_;
    NoteFailure(error);
    // Wine on a pty reports a read time-out with no bytes as a failure; Windows as 0 bytes.
    return error == ERROR_TIMEOUT || !out->empty() ? IoState::kDone : IoState::kFailed;
  }

  IoState PollRead(std::string* out) override {
    DWORD got = 0;
    if (GetOverlappedResult(handle_, &read_, &got, FALSE)) {
      *out = early_taken_ + buffer_.substr(0, got);
      return IoState::kDone;
    }
    DWORD error = GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return IoState::kPending;
    *out = early_taken_;
    NoteFailure(error);
    return error == ERROR_TIMEOUT || !out->empty() ? IoState::kDone : IoState::kFailed;
  }

  // A one-byte read is kept posted while the channel waits: its event wakes the wait the
  // moment a byte arrives, and window messages wake it too, so nothing sleeps a fixed time.
  void WaitReadable(uint32_t ms) override {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    switch (PostWake()) {
      case Wake::kBytesWaiting: return;
      case Wake::kCannot:
        // No read could be posted (Wine gives a time-out at once on some lines): wait in a
        // short slice that still wakes for messages.
        MsgWaitForMultipleObjectsEx(0, nullptr, std::min<DWORD>(ms, 5), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        return;
      case Wake::kPosted: break;
    }
    if (MsgWaitForMultipleObjectsEx(1, &wake_.hEvent, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
        WAIT_OBJECT_0)
      CollectWake();
  }

  std::unique_ptr<ReadWatch> WatchReadable(std::function<void()> notice) override;

  IoState StartWrite(const std::string& data, std::size_t* written) override {
    out_ = data;
    ResetEvent(write_.hEvent);
    DWORD n = 0;
    if (WriteFile(handle_, out_.data(), static_cast<DWORD>(out_.size()), &n, &write_)) {
      *written = n;
      return IoState::kDone;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) return IoState::kPending;
    NoteFailure(error);
    *written = n;
    return IoState::kFailed;
  }

  IoState PollWrite(std::size_t* written) override {
    DWORD n = 0;
    if (GetOverlappedResult(handle_, &write_, &n, FALSE)) {
      *written = n;
      return IoState::kDone;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return IoState::kPending;
    NoteFailure(error);
    *written = n;
    return IoState::kFailed;
  }

  void PurgeRead() override {
    PurgeComm(handle_, PURGE_RXABORT | PURGE_RXCLEAR);
    CollectWake();
    early_.clear();
  }
  void PurgeWrite() override { PurgeComm(handle_, PURGE_TXABORT | PURGE_TXCLEAR); }

  void SetDtr(bool on) override { EscapeCommFunction(handle_, on ? SETDTR : CLRDTR); }
  void SetRts(bool on) override { EscapeCommFunction(handle_, on ? SETRTS : CLRRTS); }

  bool GetModemStatus(bool* dsr, bool* cts) override {
    DWORD bits = 0;
    if (!GetCommModemStatus(handle_, &bits)) {
      NoteFailure(GetLastError());
      return false;
    }
    *dsr = (bits & MS_DSR_ON) != 0;
    *cts = (bits & MS_CTS_ON) != 0;
    return true;
  }

 private:
  friend class Win32ReadWatch;
  enum class Wake { kBytesWaiting, kPosted, kCannot };

  // Keeps the waking read posted unless bytes already wait.
  Wake PostWake() {
    CollectWake();
    if (!early_.empty()) return Wake::kBytesWaiting;
    if (waking_) return Wake::kPosted;
    COMSTAT stat{};
    DWORD errors = 0;
    if (ClearCommError(handle_, &errors, &stat) && stat.cbInQue > 0) return Wake::kBytesWaiting;
    ResetEvent(wake_.hEvent);
    DWORD got = 0;
    if (ReadFile(handle_, &wake_byte_, 1, &got, &wake_)) {
      if (got != 1) return Wake::kCannot;
      early_ += wake_byte_;
      return Wake::kBytesWaiting;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_IO_PENDING) {
      NoteFailure(error);
      return Wake::kCannot;
    }
    waking_ = true;
    return Wake::kPosted;
  }

  // Takes the byte of a waking read that has completed; a read that timed out with nothing, or
  // that a purge aborted, is simply over. One that failed otherwise may tell the device is gone:
  // without noting it, the wait would post the read again at once and spin.
  void CollectWake() {
    if (!waking_) return;
    DWORD got = 0;
    if (GetOverlappedResult(handle_, &wake_, &got, FALSE)) {
      if (got == 1) early_ += wake_byte_;
      waking_ = false;
      return;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return;
    waking_ = false;
    if (error != ERROR_OPERATION_ABORTED) NoteFailure(error);
  }

  void NoteFailure(DWORD error) {
    if (DeviceGoneError(error)) gone_ = true;
  }

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool gone_ = false;  // a call failed as when the device is removed
  OVERLAPPED read_{};
  OVERLAPPED write_{};
  OVERLAPPED wake_{};
  bool waking_ = false;  // the waking read is posted
  char wake_byte_ = 0;
  std::string early_;        // bytes the waking read took, not yet handed out
  std::string early_taken_;  // the part of them the read in progress hands out first
  std::string buffer_;
  std::string out_;
};

// A wait registered with the system's thread pool on the waking read's event: the pool's
// thread runs the notice when the read completes (a byte came, or the read was abandoned).
class Win32ReadWatch : public ReadWatch {
 public:
  Win32ReadWatch(Win32SerialDevice& device, std::function<void()> notice)
      : device_(device), notice_(std::move(notice)) {}
  ~Win32ReadWatch() override { Unregister(); }

  bool Arm() override {
    Unregister();
    if (device_.handle_ == INVALID_HANDLE_VALUE) return false;
    switch (device_.PostWake()) {
      case Win32SerialDevice::Wake::kBytesWaiting: notice_(); return true;
      case Win32SerialDevice::Wake::kCannot: return false;
      case Win32SerialDevice::Wake::kPosted: break;
    }
    if (!RegisterWaitForSingleObject(&wait_, device_.wake_.hEvent, &Fired, this, INFINITE,
                                     WT_EXECUTEONLYONCE)) {
      wait_ = nullptr;
      return false;
    }
    return true;
  }

 private:
  static VOID CALLBACK Fired(PVOID self, BOOLEAN) { static_cast<Win32ReadWatch*>(self)->notice_(); }
  // Waits for a notice that is running to end.
  void Unregister() {
    if (wait_) UnregisterWaitEx(wait_, INVALID_HANDLE_VALUE);
    wait_ = nullptr;
  }

  Win32SerialDevice& device_;
  const std::function<void()> notice_;
  HANDLE wait_ = nullptr;
};

std::unique_ptr<ReadWatch> Win32SerialDevice::WatchReadable(std::function<void()> notice) {
  if (handle_ == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32ReadWatch>(*this, std::move(notice));
}

}  // namespace

std::unique_ptr<SerialDevice> CreateSystemSerialDevice() {
  return std::make_unique<Win32SerialDevice>();
}

}  // namespace platform
