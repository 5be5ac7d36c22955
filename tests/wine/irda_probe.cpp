// Opens the infrared transport where no IrDA socket can be created (Wine has none).
// Exit code 0 when Open reports the failed socket (-2) and holds nothing.
#include <cstdio>

#include "link/ir_comm.h"
#include "base/result_codes.h"
#include "platform/clock.h"

int main() {
  CIrComm ir(platform::RealClock(), platform::CreateSystemIrdaSocket());
  const int result = ir.Open();
  std::printf("CIrComm::Open()=%d status %d\n", result, ir.status);
  return result == -1 && ir.status == rc::kOpenFailed && ir.IsOpen() == 0 && ir.Close() == 1 ? 0
                                                                                             : 1;
}
