// Linux has had no IrDA stack since kernel 4.17: no socket can be created, so the transport
// reports a failed socket and never finds a phone.
#include "platform/irda_socket.h"

namespace platform {
namespace {

class NoIrdaSocket : public IrdaSocket {
 public:
  bool LibraryStarted() const override { return true; }
  bool Create() override { return false; }
  bool Close() override { return false; }
  bool Held() const override { return false; }
  bool LinkLost() const override { return true; }
  bool EnumerateDevices(std::size_t, std::vector<uint32_t>*) override { return false; }
  bool QueryIas(uint32_t, const std::string&, const std::string&, IasValue*) override {
    return false;
  }
  bool SetNineWireMode() override { return false; }
  bool Connect(uint32_t, const std::string&) override { return false; }
  bool Probe() override { return false; }
  std::size_t BytesWaiting() override { return 0; }
  bool Receive(std::size_t, std::string*) override { return false; }
  int Send(const std::string&) override { return -1; }
};

}  // namespace

std::unique_ptr<IrdaSocket> CreateSystemIrdaSocket() { return std::make_unique<NoIrdaSocket>(); }

}  // namespace platform
