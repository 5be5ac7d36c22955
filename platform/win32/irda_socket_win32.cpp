// Winsock IrDA sockets (AF_IRDA) behind the IrDA socket layer.
#include <winsock2.h>
#include <windows.h>
#include <af_irda.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/irda_socket.h"
#include "platform/socket_library.h"

namespace platform {
namespace {

class WinsockIrdaSocket : public IrdaSocket {
 public:
  ~WinsockIrdaSocket() override {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
  }

  bool LibraryStarted() const override { return library_.Started(); }

  bool Create() override {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = socket(AF_IRDA, SOCK_STREAM, 0);
    if (socket_ == INVALID_SOCKET) return Failed();
    last_error_ = 0;
    return true;
  }

  bool Close() override {
    if (socket_ == INVALID_SOCKET) {
      last_error_ = WSAENOTSOCK;
      return false;
    }
    if (closesocket(socket_) == SOCKET_ERROR) return Failed();
    socket_ = INVALID_SOCKET;
    return true;
  }

  bool Held() const override { return socket_ != INVALID_SOCKET; }

  bool LinkLost() const override {
    return socket_ == INVALID_SOCKET || last_error_ == WSAECONNRESET || last_error_ == WSAENOTSOCK;
  }

  bool EnumerateDevices(std::size_t room, std::vector<uint32_t>* devices) override {
    devices->clear();
    if (room == 0) return true;
    std::vector<char> buffer(sizeof(DEVICELIST) + (room - 1) * sizeof(IRDA_DEVICE_INFO));
    auto* list = reinterpret_cast<DEVICELIST*>(buffer.data());
    list->numDevice = 0;
    int size = static_cast<int>(buffer.size());
    if (getsockopt(socket_, SOL_IRLMP, IRLMP_ENUMDEVICES, buffer.data(), &size) == SOCKET_ERROR)
      return Failed();
    const std::size_t count = std::min<std::size_t>(list->numDevice, room);
    for (std::size_t i = 0; i < count; ++i) {
      uint32_t id;
      std::memcpy(&id, list->Device[i].irdaDeviceID, sizeof id);
      devices->push_back(id);
    }
    return true;
  }

  bool QueryIas(uint32_t device, const std::string& class_name, const std::string& attribute,
                IasValue* value) override {
    IAS_QUERY query{};
    if (class_name.size() >= sizeof query.irdaClassName ||
        attribute.size() >= sizeof query.irdaAttribName)
      return false;
    std::memcpy(query.irdaDeviceID, &device, sizeof device);
    std::memcpy(query.irdaClassName, class_name.data(), class_name.size());
    std::memcpy(query.irdaAttribName, attribute.data(), attribute.size());
    int size = sizeof query;
    if (getsockopt(socket_, SOL_IRLMP, IRLMP_IAS_QUERY, reinterpret_cast<char*>(&query), &size) ==
        SOCKET_ERROR)
      return Failed();
    value->type = static_cast<int>(query.irdaAttribType);
    value->octets.clear();
    if (query.irdaAttribType == IAS_ATTRIB_OCTETSEQ) {
      // The length comes from the device; never trust it past the buffer.
      const std::size_t n =
          std::min<std::size_t>(query.irdaAttribute.irdaAttribOctetSeq.Len, IAS_MAX_OCTET_STRING);
      value->octets.assign(
          reinterpret_cast<const char*>(query.irdaAttribute.irdaAttribOctetSeq.OctetSeq), n);
    }
    return true;
  }

  bool SetNineWireMode() override {
    int32_t on = 1;
    if (setsockopt(socket_, SOL_IRLMP, IRLMP_9WIRE_MODE, reinterpret_cast<const char*>(&on),
                   sizeof on) == SOCKET_ERROR)
      return Failed();
    return true;
  }

  bool Connect(uint32_t device, const std::string& service) override {
    SOCKADDR_IRDA address{};
    if (service.size() >= sizeof address.irdaServiceName) return false;
    address.irdaAddressFamily = AF_IRDA;
    std::memcpy(address.irdaDeviceID, &device, sizeof device);
    std::memcpy(address.irdaServiceName, service.data(), service.size());
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
        SOCKET_ERROR)
      return Failed();
    return true;
  }

  bool Probe() override {
    static const char kNothing[1] = {0};
    if (send(socket_, kNothing, 0, 0) == SOCKET_ERROR) return Failed();
    last_error_ = 0;
    return true;
  }

  std::size_t BytesWaiting() override {
    u_long waiting = 0;
    if (ioctlsocket(socket_, FIONREAD, &waiting) == SOCKET_ERROR) {
      Failed();
      return 0;
    }
    return waiting;
  }

  bool Receive(std::size_t max, std::string* data) override {
    data->assign(max, '\0');
    const int n = recv(socket_, &(*data)[0], static_cast<int>(max), 0);
    if (n == SOCKET_ERROR) {
      data->clear();
      return Failed();
    }
    data->resize(static_cast<std::size_t>(n));
    return true;
  }

  int Send(const std::string& data) override {
    const int n = send(socket_, data.data(), static_cast<int>(data.size()), 0);
    if (n == SOCKET_ERROR) {
      Failed();
      return -1;
    }
    return n;
  }

 private:
  bool Failed() {
    last_error_ = WSAGetLastError();
    return false;
  }

  SocketLibrary library_;  // declared first: started before the socket, stopped after it
  SOCKET socket_ = INVALID_SOCKET;
  int last_error_ = 0;
};

}  // namespace

std::unique_ptr<IrdaSocket> CreateSystemIrdaSocket() {
  return std::make_unique<WinsockIrdaSocket>();
}

}  // namespace platform
