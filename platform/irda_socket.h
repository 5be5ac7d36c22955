// The IrDA socket layer beneath CIrComm: the socket library, started for the object's life, and
// at most one IrDA stream socket at a time. Device discovery, the IAS query, 9-wire mode and the
// connect are the system's; what to make of their answers is the transport's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An attribute as a device's IAS database answered it.
struct IasValue {
  int type = 0;        // kIasOctetSequence, or another IAS attribute type
  std::string octets;  // the value of an octet sequence
};
constexpr int kIasOctetSequence = 2;

class IrdaSocket {
 public:
  // Closes a socket still held, then stops the socket library.
  virtual ~IrdaSocket() = default;

  // The socket library started; when it did not, no socket can be created.
  virtual bool LibraryStarted() const = 0;

  // Creates a stream socket, closing one still held first. False when none can be created.
  virtual bool Create() = 0;
  // Closes the socket held. False when the system refuses (the socket stays held), or when
  // none is held.
  virtual bool Close() = 0;
  virtual bool Held() const = 0;
  // The socket's last call failed because the link was reset, or no socket is held: a link
  // that counted as connected is dead and may be replaced.
  virtual bool LinkLost() const = 0;

  // The identifiers of the devices in range, at most `room` of them, in the order listed.
  // False when the enumeration fails.
  virtual bool EnumerateDevices(std::size_t room, std::vector<uint32_t>* devices) = 0;
  virtual bool QueryIas(uint32_t device, const std::string& class_name,
                        const std::string& attribute, IasValue* value) = 0;
  virtual bool SetNineWireMode() = 0;
  virtual bool Connect(uint32_t device, const std::string& service) = 0;

  // Sends a zero-length packet: true when the link took it without error.
  virtual bool Probe() = 0;
  // Bytes waiting to be received; 0 also when that cannot be asked.
  virtual std::size_t BytesWaiting() = 0;
  // Receives up to `max` bytes. False when the receive fails.
  virtual bool Receive(std::size_t max, std::string* data) = 0;
  // Sends `data` in one call: the count sent, or -1 on failure.
  virtual int Send(const std::string& data) = 0;
};

// The system's own socket layer.
std::unique_ptr<IrdaSocket> CreateSystemIrdaSocket();

}  // namespace platform
