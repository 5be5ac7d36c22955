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

// A delivery report on the message with reference 42 (TP-MR 0x2A) to +491701234567, delivered
// (TP-ST 0): no service centre field, a TPDU of 25 octets.
inline const std::string kReportPdu =
    "00"
    "06"
    "2A"
    "0C91947110325476"
    "42112131000040"
    "42112131050040"
    "00";

}  // namespace testing_support
