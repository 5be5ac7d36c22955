#include "link/com_port.h"

#include <algorithm>

#include "base/result_codes.h"
#include "platform/pump.h"

CComPort::CComPort(platform::Clock& clock, std::unique_ptr<platform::SerialDevice> device)
    : clock_(clock), device_(std::move(device)) {}

CComPort::~CComPort() = default;

bool CComPort::IsOpen() const { return device_->IsOpen(); }

int CComPort::Open() {
  status = rc::kOk;
  if (device_->IsOpen()) {
    status = rc::kAlreadyOpen;
    return -1;
  }
  if (port_number < 1 || port_number > 63 || baud_rate < 1200 || baud_rate > 115200) {
    status = rc::kBadPortOrDevice;
    return -1;
  }
  open_result = device_->Open(port_number, baud_rate);
  switch (open_result) {
    case platform::SerialOpen::kOk: return 1;
    case platform::SerialOpen::kSettingsRefused:
      Close();
      status = rc::kBadPortOrDevice;
      return -1;
    case platform::SerialOpen::kBusy: status = rc::kPortBusy; return -1;
    default: status = rc::kOpenFailed; return -1;
  }
}

int CComPort::Close() {
  status = rc::kOk;
  watch_.reset();
  if (!device_->IsOpen()) return 1;
  if (!device_->Close()) {
    status = rc::kCloseFailed;
    return -1;
  }
  return 1;
}

std::string CComPort::Read() {
  status = rc::kOk;
  if (!device_->IsOpen()) {
    status = rc::kNotConnected;
    return {};
  }
  std::size_t queued = 0;
  if (device_->ClearErrors(&queued)) {
    status = rc::kReceiveError;
    return {};
  }
  if (queued == 0) return {};
  const std::size_t n = std::min(queued, kChunk);
  const uint32_t limit = std::min<uint32_t>(
      kReadTotalMultiplier * static_cast<uint32_t>(n) + kReadTotalConstant, 1000);
  const uint32_t start = clock_.TickCount();
  std::string data;
  platform::IoState state = device_->StartRead(n, &data);
  while (state == platform::IoState::kPending) {
    if (clock_.TickCount() - start > limit) {
      device_->PurgeRead();
      data.clear();
      break;
    }
    PumpMessages();
    clock_.Sleep(kPendingPause);
    state = device_->PollRead(&data);
  }
  if (state == platform::IoState::kFailed) data.clear();
  if (data.empty()) status = rc::kReceiveError;
  return data;
}

int CComPort::Write(const std::string& text) {
  status = rc::kOk;
  if (text.empty()) return 0;
  if (!device_->IsOpen()) {
    status = rc::kNotConnected;
    return 0;
  }
  const uint32_t limit = std::min<uint32_t>(
      kWriteTotalMultiplier * static_cast<uint32_t>(text.size()) + kWriteTotalConstant, 2000);
  const uint32_t start = clock_.TickCount();
  std::size_t queued = 0;
  device_->ClearErrors(&queued);
  std::size_t written = 0;
  platform::IoState state = device_->StartWrite(text, &written);
  while (state == platform::IoState::kPending) {
    if (clock_.TickCount() - start > limit) {
      device_->PurgeWrite();
      written = 0;
      break;
    }
    PumpMessages();
    clock_.Sleep(kPendingPause);
    state = device_->PollWrite(&written);
  }
  if (written == 0) status = rc::kWriteFailed;
  return static_cast<int>(written);
}

void CComPort::WaitReadable(uint32_t ms) {
  if (device_->IsOpen())
    device_->WaitReadable(ms);
  else
    clock_.Sleep(ms);
}

bool CComPort::NotifyReadable(std::function<void()> notice) {
  if (!notice || !device_->IsOpen()) {
    watch_.reset();
    return false;
  }
  if (!watch_) watch_ = device_->WatchReadable(std::move(notice));
  return watch_ && watch_->Arm();
}

int CComPort::SetDtrRts(int flags) {
  if (device_->IsOpen()) {
    device_->SetDtr((flags & 1) != 0);
    device_->SetRts((flags & 2) != 0);
  }
  return 1;
}

int CComPort::GetDsrCts() {
  bool dsr = false, cts = false;
  if (!device_->IsOpen() || !device_->GetModemStatus(&dsr, &cts)) return 0;
  if (dsr) return 1;
  if (cts) return 2;
  return 0;
}

void CComPort::PumpMessages() { platform::PumpMessages(); }
