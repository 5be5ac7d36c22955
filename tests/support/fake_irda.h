// An in-process infrared neighbourhood for CIrComm: the phones in range with their IAS answers,
// the link to the one connected, what it sends and receives, and a link that drops when the
// phone leaves range. Every probe of the link costs 1 ms of (virtual) time, as a socket call
// takes time, so waits that poll without pause still end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/irda_socket.h"

namespace testing_support {

struct FakeIrdaPhone {
  uint32_t id = 0x0A0B0C0D;
  bool has_ircomm = true;  // false: the IAS query finds no "IrDA:IrCOMM" class
  int ias_type = platform::kIasOctetSequence;
  std::string parameters = std::string("\x00\x01\x04", 3);  // service type: 9-wire
  bool accepts_connect = true;
};

struct FakeIrdaAir {
  explicit FakeIrdaAir(platform::Clock& time) : clock(time) {}
  platform::Clock& clock;  // what each probe of the link costs its millisecond on

  // What the socket layer does.
  bool library_started = true;
  bool can_create = true;
  bool enumeration_fails = false;
  bool refuse_nine_wire = false;
  bool refuse_close = false;
  std::vector<FakeIrdaPhone> in_range;

  // What happened.
  int sockets_held = 0;  // open now, over every socket layer on this air
  int enumerations = 0;
  std::vector<std::string> ias_queries;  // "<device id>/<class>/<attribute>"
  int nine_wire_set = 0;
  std::vector<uint32_t> connects;  // devices connected to, in order

  // The link to the connected phone.
  bool linked = false;
  void Drop();  // the phone leaves range: the link resets and the phone is no longer listed

  std::string input;                                 // from the phone, not yet received
  std::string written;                               // every byte sent to the phone
  std::function<void(const std::string&)> on_write;  // the phone
  std::size_t send_bound = SIZE_MAX;                 // bytes one send may take; 0 fails the send
  bool receive_fails = false;
};

std::unique_ptr<platform::IrdaSocket> MakeFakeIrdaSocket(std::shared_ptr<FakeIrdaAir> air);

}  // namespace testing_support
