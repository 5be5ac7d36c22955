// The control's members called through its method and property tables with arbitrary argument
// values, as automation hands them on after conversion, against a simulated phone: every call
// gives a result of the member's declared type, the last error stays a known code, and no text
// result grows out of proportion to what was passed in.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/method_table.h"
#include "control/pagewren_ctrl.h"
#include "control/properties.h"
#include "tests/fuzz/known_results.h"
#include "tests/support/fake_system.h"
#include "tests/support/simulated_phone.h"

namespace {

constexpr int32_t kConnect = 28, kGetLastError = 66, kGetStandardTime = 67, kCommand = 71;

class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t Number() {
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | Byte();
    return static_cast<int32_t>(n);
  }
  // Any UTF-16 units, lone surrogates and zeros included.
  std::u16string Text() {
    std::u16string text(Byte() % 64, u'\0');
    for (char16_t& c : text) c = static_cast<char16_t>(Byte() | (Byte() << 8));
    return text;
  }
  CHostValue Value(char type) {
    return type == CHostValue::kText ? CHostValue::Text(Text()) : CHostValue::Number(Number());
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void InTemporaryFolder() {
  static const bool moved = [] {
    char dir[] = "/tmp/pwmethodfuzzXXXXXX";
    // Ringtone conversions write their file in the current folder; so does the log.
    return mkdtemp(dir) && chdir(dir) == 0 && setenv("XDG_STATE_HOME", dir, 1) == 0;
  }();
  if (!moved) std::abort();
}

}  // namespace

// Each call: a byte picks a member (a method, or a property to write), then its arguments
// follow: four bytes a number, a length byte and two bytes a unit for a text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  InTemporaryFolder();
  testing_support::FakeSystem fake;
  testing_support::SimulatedPhone phone(fake);
  CPagewrenCtrl ctrl(fake.services());
  const std::vector<CMethodInfo>& methods = Methods();
  const std::vector<CPropertyInfo>& properties = Properties();
  if (FindMethod(kConnect)->invoke(ctrl, {}).number != 1) std::abort();

  Input in(data, size);
  for (int call = 0; call < 16 && !in.empty(); ++call) {
    const std::size_t pick = in.Byte() % (methods.size() + properties.size());
    std::size_t passed = 0;
    if (pick >= methods.size()) {
      const CPropertyInfo& p = properties[pick - methods.size()];
      const CHostValue value = in.Value(p.type);
      ctrl.PutProperty(p.dispid, value);
      if (ctrl.GetProperty(p.dispid).type != p.type) std::abort();
      continue;
    }
    const CMethodInfo& m = methods[pick];
    CMethodInfo::Args args;
    for (const char* t = m.params; *t; ++t) {
      args.push_back(in.Value(*t));
      passed += args.back().text.size() * 3 + 12;
    }
    if (m.dispid == kGetStandardTime) continue;  // asks the network
    // Command waits as long as the host says; days of virtual time cost minutes of real time.
    if (m.dispid == kCommand) args[2].number %= 60000;
    const CHostValue result = m.invoke(ctrl, args);
    if (result.type != m.result) std::abort();
    if (result.text.size() > 64 * passed + 65536) std::abort();
    if (!IsKnownResult(FindMethod(kGetLastError)->invoke(ctrl, {}).number)) std::abort();
  }
  return 0;
}
