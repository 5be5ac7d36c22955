// The control channel of pagewren-phonesim: one command per line, applied to the phone model.
// Other tools rely on these commands; keep them stable (see README.md, "Simulated phone").
#pragma once
#include <string>

#include "tools/phonesim/phone_model.h"

namespace phonesim {

struct ControlResult {
  bool ok = true;
  std::string message;            // what went wrong, for the operator
  bool drop_line = false;         // the front end hangs up its line and offers a fresh one
  uint32_t restore_after_ms = 0;  // ... this much later (unplug)
  bool fresh_path = false;        // ... under a path of its own (unplug new)
};

ControlResult ApplyControl(PhoneModel& model, const std::string& line);

// The commands, one per line, for --help.
const char* ControlHelp();

}  // namespace phonesim
