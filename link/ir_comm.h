// The infrared transport: finds a phone in infrared range, connects to its IrCOMM service in
// 9-wire mode over an IrDA stream socket, and offers the serial transport's operations over it.
// Every operation first checks that the link is alive and tries one reconnect when it is not.
// Its waits do not serve window messages.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/irda_socket.h"

class CIrComm {
 public:
  // Starts the socket library; when it cannot start, status is -2 and no connect can succeed.
  CIrComm();
  // Closes the link, then stops the socket library.
  virtual ~CIrComm();

  int Open();
  int Close();
  // 1 when the link is alive (after a reconnect, if one was needed), 0 when not.
  int IsOpen();
  std::string Read();
  int Write(const std::string& text);
  std::string WaitFor(const std::string& end1, const std::string& end2, const std::string& end3,
                      int timeout_ms);
  std::string SendCommand(const std::string& command, const std::string& exit, int timeout_ms);

  std::string receive_buffer;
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

  std::unique_ptr<platform::IrdaSocket> socket_;
};
