// The watch for arriving bytes on a descriptor: a worker thread blocked in poll().
#pragma once
#include <functional>
#include <memory>

#include "platform/serial_device.h"

namespace platform {

// Watches `fd`, which must stay open while the watch lives; nullptr when no thread can start.
std::unique_ptr<ReadWatch> CreateFdReadWatch(int fd, std::function<void()> notice);

}  // namespace platform
