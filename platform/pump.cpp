#include "platform/pump.h"

#include <utility>

namespace platform {
namespace {
std::function<void()>& AllHook() {
  static std::function<void()> hook;
  return hook;
}
std::function<void()>& PaintHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void DispatchQueuedMessages(bool paint_only);  // per platform

void PumpMessages() {
  DispatchQueuedMessages(false);
  if (AllHook()) {
    auto hook = AllHook();  // a copy: the hook may replace itself
    hook();
  }
}

void PumpPaintMessages() {
  DispatchQueuedMessages(true);
  if (PaintHook()) {
    auto hook = PaintHook();
    hook();
  }
}

void SetPumpHooks(std::function<void()> all_messages, std::function<void()> paint_messages) {
  AllHook() = std::move(all_messages);
  PaintHook() = std::move(paint_messages);
}

}  // namespace platform
