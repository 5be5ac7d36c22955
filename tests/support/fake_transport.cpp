#include "tests/support/fake_transport.h"

namespace testing_support {

std::string FakeTransport::Read() {
  if (chunks.empty()) return {};
  std::string chunk = chunks.front();
  chunks.pop_front();
  return chunk;
}

int FakeTransport::Write(const std::string& text) {
  written += text;
  if (on_write) on_write(text);
  return static_cast<int>(text.size());
}

void FakeTransport::WaitReadable(uint32_t ms) {
  if (chunks.empty()) clock_.Sleep(ms);
}

}  // namespace testing_support
