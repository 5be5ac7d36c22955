// The infrared transport: finds a phone in infrared range, connects to its IrCOMM service in
// 9-wire mode over an IrDA stream socket, and offers the serial transport's operations over it.
// Every operation first checks that the link is alive and tries one reconnect when it is not.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "link/transport.h"
#include "platform/clock.h"
#include "platform/irda_socket.h"

class CIrComm : public Transport {
 public:
  // Starts the socket library; when it cannot start, status is -2 and no connect can succeed.
  CIrComm(platform::Clock& clock, std::unique_ptr<platform::IrdaSocket> socket);
  // Closes the link, then stops the socket library.
  virtual ~CIrComm();

  int Open() override;
  int Close() override;
  // 1 when the link is alive (after a reconnect, if one was needed), 0 when not.
  int IsOpen();
  bool Ready() override { return Alive(); }
  // At most 1024 bytes, as they came (zero bytes included).
  std::string Read() override;
  // The count sent; 0 on failure.
  int Write(const std::string& text) override;
  void WaitReadable(uint32_t ms) override;
  int Status() const override { return status; }
  bool EndsAnswersWithBareCrCr() const override { return true; }

  // 1 while the link counts as connected, also after a failed reconnect, so that a later Open
  // can replace the dead link.
  int connected = 0;
  int status = 1;

  static constexpr std::size_t kChunk = 1024;
  static constexpr std::size_t kDeviceRoom = 10;

 private:
  bool Alive();
  // Steps of Open after the socket exists: the first device in range, its IrCOMM parameters,
  // 9-wire mode and the connect.
  bool ConnectNineWire();

  platform::Clock& clock_;
  std::unique_ptr<platform::IrdaSocket> socket_;
};
