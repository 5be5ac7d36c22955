// The Win32 communications API behind the serial device, with overlapped I/O.
#include <windows.h>

#include <string>

#include "platform/serial_device.h"

namespace platform {
namespace {

class Win32SerialDevice : public SerialDevice {
 public:
  Win32SerialDevice() {
    read_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    write_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  ~Win32SerialDevice() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (read_.hEvent) CloseHandle(read_.hEvent);
    if (write_.hEvent) CloseHandle(write_.hEvent);
  }

  SerialOpen Open(int port, int baud) override {
    std::string name = "COM" + std::to_string(port);
    if (port >= 10) name = "\\\\.\\" + name;
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) return SerialOpen::kCannotOpen;
    handle_ = h;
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
    COMMTIMEOUTS timeouts{1000, 50, 2000, 50, 2000};
    if (!SetCommState(h, &dcb) || !SetCommTimeouts(h, &timeouts)) {
      Close();
      return SerialOpen::kSettingsRefused;
    }
    return SerialOpen::kOk;
  }

  bool Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    if (!CloseHandle(handle_)) return false;
    handle_ = INVALID_HANDLE_VALUE;
    return true;
  }

  bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }

  bool ClearErrors(std::size_t* queued) override {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(handle_, &errors, &stat)) {
      *queued = 0;
      return false;
    }
    *queued = stat.cbInQue;
    return errors != 0;
  }

  IoState StartRead(std::size_t n, std::string* out) override {
    buffer_.assign(n, '\0');
    ResetEvent(read_.hEvent);
    DWORD got = 0;
    if (ReadFile(handle_, &buffer_[0], static_cast<DWORD>(n), &got, &read_)) {
      out->assign(buffer_.data(), got);
      return IoState::kDone;
    }
    DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) return IoState::kPending;
    out->clear();
    // Wine on a pty reports a read time-out with no bytes as a failure; Windows as 0 bytes.
    return error == ERROR_TIMEOUT ? IoState::kDone : IoState::kFailed;
  }

  IoState PollRead(std::string* out) override {
    DWORD got = 0;
    if (GetOverlappedResult(handle_, &read_, &got, FALSE)) {
      out->assign(buffer_.data(), got);
      return IoState::kDone;
    }
    DWORD error = GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return IoState::kPending;
    out->clear();
    return error == ERROR_TIMEOUT ? IoState::kDone : IoState::kFailed;
  }

  void WaitReadable(uint32_t ms) override {
    const DWORD start = GetTickCount();
    for (;;) {
      std::size_t queued = 0;
      ClearErrors(&queued);
      const DWORD elapsed = GetTickCount() - start;
      if (queued > 0 || elapsed >= ms) return;
      // Wakes early for any message, so the caller can serve it.
      MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
  }

  IoState StartWrite(const std::string& data, std::size_t* written) override {
    out_ = data;
    ResetEvent(write_.hEvent);
    DWORD n = 0;
    if (WriteFile(handle_, out_.data(), static_cast<DWORD>(out_.size()), &n, &write_)) {
      *written = n;
      return IoState::kDone;
    }
    if (GetLastError() == ERROR_IO_PENDING) return IoState::kPending;
    *written = n;
    return IoState::kFailed;
  }

  IoState PollWrite(std::size_t* written) override {
    DWORD n = 0;
    if (GetOverlappedResult(handle_, &write_, &n, FALSE)) {
      *written = n;
      return IoState::kDone;
    }
    if (GetLastError() == ERROR_IO_INCOMPLETE) return IoState::kPending;
    *written = n;
    return IoState::kFailed;
  }

  void PurgeRead() override { PurgeComm(handle_, PURGE_RXABORT | PURGE_RXCLEAR); }
  void PurgeWrite() override { PurgeComm(handle_, PURGE_TXABORT | PURGE_TXCLEAR); }

  void SetDtr(bool on) override { EscapeCommFunction(handle_, on ? SETDTR : CLRDTR); }
  void SetRts(bool on) override { EscapeCommFunction(handle_, on ? SETRTS : CLRRTS); }

  bool GetModemStatus(bool* dsr, bool* cts) override {
    DWORD bits = 0;
    if (!GetCommModemStatus(handle_, &bits)) return false;
    *dsr = (bits & MS_DSR_ON) != 0;
    *cts = (bits & MS_CTS_ON) != 0;
    return true;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  OVERLAPPED read_{};
  OVERLAPPED write_{};
  std::string buffer_;
  std::string out_;
};

}  // namespace

std::unique_ptr<SerialDevice> CreateSystemSerialDevice() {
  return std::make_unique<Win32SerialDevice>();
}

}  // namespace platform
