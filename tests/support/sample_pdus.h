// Received PDUs several suites read, written out field by field.
#pragma once
#include <string>

namespace testing_support {

// "Hello" from +491701234567 through the centre +4917010101234, 12 Nov 2024 13:00:00: the
// service centre field (8 octets), then a TPDU of 24 octets.
inline const std::string kHelloPdu =
    "07919471101032F4"
    "04"
    "0C91947110325476"
    "00"
    "00"
    "42112131000040"
    "05C8329BFD06";

}  // namespace testing_support
