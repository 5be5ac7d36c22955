// The message settings a codec or driver starts with, before a host sets them. The control
// starts its properties from its own table (control/properties.cpp) and forwards them.
#pragma once

namespace message_defaults {
constexpr int kNeedReport = 1;           // ask for a status report
constexpr int kValidityMinutes = 10080;  // seven days
constexpr int kMobileMcc = 460;
constexpr int kMobileMnc = 0;
}  // namespace message_defaults
