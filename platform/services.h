// What the link and the driver take from the system, handed to each driver when it is made:
// the clock every wait and time-out reads, and the makers of its serial device and IrDA socket
// layer. Programs use SystemServices(); a test passes a virtual clock and in-process fakes.
#pragma once
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/irda_socket.h"
#include "platform/serial_device.h"
#include "platform/serial_port_list.h"

namespace platform {

struct Services {
  Clock* clock;  // outlives every object made with these services
  std::function<std::unique_ptr<SerialDevice>()> make_serial_device;
  std::function<std::unique_ptr<IrdaSocket>()> make_irda_socket;
  // The ports a phone that came back under another name is looked for on; none when empty.
  std::function<std::vector<SerialPortName>()> list_serial_ports;
};

// The real clock and the system's own devices and ports.
inline Services SystemServices() {
  return {&RealClock(), CreateSystemSerialDevice, CreateSystemIrdaSocket,
          [] { return ListSerialPorts(DefaultSerialPortPatterns()); }};
}

}  // namespace platform
