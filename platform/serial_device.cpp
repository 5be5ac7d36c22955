#include "platform/serial_device.h"

#include <utility>

namespace platform {
namespace {
SerialDeviceFactory& Factory() {
  static SerialDeviceFactory factory;
  return factory;
}
}  // namespace

std::unique_ptr<SerialDevice> CreateSerialDevice() {
  if (Factory()) return Factory()();
  return CreateSystemSerialDevice();
}

void SetSerialDeviceFactory(SerialDeviceFactory factory) { Factory() = std::move(factory); }

}  // namespace platform
