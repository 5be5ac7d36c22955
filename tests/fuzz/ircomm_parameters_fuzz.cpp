// The IrCOMM parameters a phone answers to the IAS query, whatever lengths it claims: opening
// either connects (only after the 9-wire mode was set) or reports "no infrared phone", and never
// reads past the sequence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/ir_comm.h"
#include "base/result_codes.h"
#include "tests/support/fake_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  testing_support::FakeSystem irda;
  testing_support::FakeIrdaPhone phone;
  phone.parameters.assign(reinterpret_cast<const char*>(data), size);
  irda.air->in_range.push_back(phone);
  CIrComm link(irda.clock, irda.NewIrdaSocket());
  const int result = link.Open();
  if (result == 1) {
    if (link.status != rc::kOk || irda.air->nine_wire_set == 0 || irda.air->connects.empty())
      std::abort();
    if (link.Close() != 1) std::abort();
  } else if (result != -1 || link.status != rc::kBadPortOrDevice || !irda.air->connects.empty()) {
    std::abort();
  }
  if (irda.air->sockets_held != 0) std::abort();  // no socket left behind
  return 0;
}
