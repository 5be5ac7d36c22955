// The system a test hands to a driver or a transport: a virtual clock, and one serial line and
// one infrared neighbourhood on that clock. Every device its services make is a fake on them.
//
//   FakeSystem system;
//   CMobile mobile(system.services());
//   system.line->Feed(...);
#pragma once
#include <cstdint>
#include <memory>

#include "platform/services.h"
#include "tests/support/fake_irda.h"
#include "tests/support/fake_serial.h"
#include "tests/support/virtual_clock.h"

namespace testing_support {

class FakeSystem {
 public:
  explicit FakeSystem(uint32_t start = 100000)
      : clock(start),
        line(std::make_shared<FakeSerialLine>(clock)),
        air(std::make_shared<FakeIrdaAir>(clock)) {}
  FakeSystem(const FakeSystem&) = delete;
  FakeSystem& operator=(const FakeSystem&) = delete;

  std::unique_ptr<platform::SerialDevice> NewSerialDevice() { return MakeFakeSerialDevice(line); }
  std::unique_ptr<platform::IrdaSocket> NewIrdaSocket() { return MakeFakeIrdaSocket(air); }
  // For the life of this object. No other ports are listed.
  platform::Services services() {
    return {&clock, [this] { return NewSerialDevice(); }, [this] { return NewIrdaSocket(); }, {}};
  }

  VirtualClock clock;
  std::shared_ptr<FakeSerialLine> line;
  std::shared_ptr<FakeIrdaAir> air;
};

}  // namespace testing_support
