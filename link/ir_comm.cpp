#include "link/ir_comm.h"

#include <cstdint>
#include <vector>

#include "base/result_codes.h"

namespace {
const char kIrComm[] = "IrDA:IrCOMM";  // the IAS class and the service name alike
const char kParameters[] = "Parameters";
constexpr unsigned char kServiceType = 0x00;
constexpr unsigned char kNineWire = 0x04;

// Whether IrCOMM parameters (identifier, length, value triplets) offer a service type with the
// 9-wire bit. The walk never reads past the sequence, whatever lengths the phone claims.
bool OffersNineWire(const std::string& parameters) {
  std::size_t at = 0;
  while (at + 2 <= parameters.size()) {
    const auto id = static_cast<unsigned char>(parameters[at]);
    const auto length = static_cast<unsigned char>(parameters[at + 1]);
    const std::size_t value = at + 2;
    if (id == kServiceType && length > 0 && value < parameters.size() &&
        (static_cast<unsigned char>(parameters[value]) & kNineWire) != 0)
      return true;
    at = value + length;
  }
  return false;
}

}  // namespace

CIrComm::CIrComm(platform::Clock& clock, std::unique_ptr<platform::IrdaSocket> socket)
    : clock_(clock), socket_(std::move(socket)) {
  if (!socket_->LibraryStarted()) status = rc::kOpenFailed;
}

CIrComm::~CIrComm() { Close(); }

int CIrComm::Open() {
  status = rc::kOk;
  if (connected && !socket_->LinkLost()) {
    status = rc::kAlreadyOpen;
    return -1;
  }
  if (!socket_->Create()) {
    status = rc::kOpenFailed;
    return -1;
  }
  if (!ConnectNineWire()) {
    socket_->Close();
    connected = 0;
    status = rc::kBadPortOrDevice;
    return -1;
  }
  connected = 1;
  return 1;
}

bool CIrComm::ConnectNineWire() {
  std::vector<uint32_t> devices;
  if (!socket_->EnumerateDevices(kDeviceRoom, &devices) || devices.empty()) return false;
  const uint32_t device = devices.front();
  platform::IasValue parameters;
  if (!socket_->QueryIas(device, kIrComm, kParameters, &parameters) ||
      parameters.type != platform::kIasOctetSequence || parameters.octets.size() < 3 ||
      !OffersNineWire(parameters.octets))
    return false;
  return socket_->SetNineWireMode() && socket_->Connect(device, kIrComm);
}

int CIrComm::Close() {
  status = rc::kOk;
  if (!connected) {
    if (socket_->Held()) socket_->Close();
    return 1;
  }
  // A link that dropped and could not be re-established holds no socket: nothing to close.
  if (socket_->Held() && !socket_->Close()) {
    status = rc::kOpenFailed;
    return -1;
  }
  connected = 0;
  return 1;
}

bool CIrComm::Alive() {
  if (connected != 1) return false;
  if (socket_->Probe()) return true;
  // Dropped. One reconnect; when it fails the link stays marked connected for a later Open.
  if (!socket_->Close()) return false;
  connected = 0;
  if (Open() == 1) return true;
  connected = 1;
  return false;
}

int CIrComm::IsOpen() { return Alive() ? 1 : 0; }

std::string CIrComm::Read() {
  status = rc::kOk;
  if (!Alive()) {
    status = rc::kNotConnected;
    return {};
  }
  if (socket_->BytesWaiting() == 0) return {};
  std::string data;
  if (!socket_->Receive(kChunk, &data)) {
    status = rc::kReceiveError;
    return {};
  }
  return data;
}

int CIrComm::Write(const std::string& text) {
  status = rc::kOk;
  if (!Alive()) {
    status = rc::kNotConnected;
    return 0;
  }
  const int sent = socket_->Send(text);
  if (sent <= 0) {
    status = rc::kWriteFailed;
    return 0;
  }
  return sent;
}

void CIrComm::WaitReadable(uint32_t ms) {
  // The socket is asked again every millisecond: an infrared link is slow, and this keeps the
  // wait from sleeping past what has arrived.
  const uint32_t start = clock_.TickCount();
  while (clock_.TickCount() - start < ms && socket_->BytesWaiting() == 0) clock_.Sleep(1);
}
