// The AT command channel over the serial or the infrared transport, chosen by the connection
// mode (0 infrared, anything else serial) when the link is opened.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "link/com_port.h"
#include "link/command_channel.h"
#include "link/ir_comm.h"
#include "platform/services.h"

class CConnection {
 public:
  explicit CConnection(const platform::Services& services)
      : serial(*services.clock, services.make_serial_device()),
        infrared(*services.clock, services.make_irda_socket()),
        channel_(*services.clock) {}
  virtual ~CConnection() = default;

  int Connect();
  int Disconnect();
  int IsOpen();
  // The answer: its information lines, then its final result, each ended by CR LF; the echo
  // and the lines sent unasked are not part of it (see CommandChannel::SendCommand).
  std::string SendCommand(const std::string& command, const std::string& exit, int timeout_ms);
  // Reads what has arrived and sets its lines aside for the unsolicited scan.
  std::string ReadInput();
  // Wakes an idle host when the phone sends (see Transport::NotifyReadable). An empty notice
  // stops the watch of either transport, whichever the mode now names.
  bool NotifyReadable(std::function<void()> notice);
  // Waits up to `timeout_ms` for an unasked line starting with `prefix`, come at or after `mark`,
  // and takes it out of the lines set aside (see CommandChannel::WaitForUnsolicited).
  std::optional<UnsolicitedStore::Taken> WaitForUnsolicited(const std::string& prefix,
                                                            int timeout_ms, uint64_t mark = 0);
  uint64_t UnsolicitedMark() const { return channel_.UnsolicitedMark(); }
  // The lines the phone sent unasked, oldest first, each ended by CR LF; a +CMT: or +CDS: line
  // is followed by its PDU line. DropUnsolicited removes the whole lines within the first
  // `chars` characters and returns how many characters went.
  std::string UnsolicitedText() const { return channel_.UnsolicitedText(); }
  std::size_t DropUnsolicited(std::size_t chars) { return channel_.DropUnsolicited(chars); }

  // The signs of a lost link: the device went away, the exchanges in a row the phone did not
  // answer with a single byte, the start-up lines it said since the link opened.
  bool TransportLost() { return Selected().Lost(); }
  int SilentExchanges() const { return channel_.SilentExchanges(); }
  uint64_t BootSigns() const { return channel_.BootSigns(); }
  // The transport's status after the last operation.
  int Status() const { return status; }
  bool Serial() const { return connection_mode != 0; }

  CComPort serial;
  CIrComm infrared;
  int baud_rate = 9600;
  int port_number = 1;
  int connection_mode = 0;
  int status = 1;

 private:
  Transport& Selected();

  CommandChannel channel_;
};
