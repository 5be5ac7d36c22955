// What the phone tells unasked, as the program prints it: new messages, delivery reports and
// incoming calls.
#pragma once
#include <string>

#include "driver/mobile.h"
#include "tools/cli/output.h"

namespace cli {

// "[part 2 of 3 missing]": where a part of a long message that never came belongs.
std::string MissingPart(int part, int parts);

// "text", "flash", "autoshow", "data", "report" for a message's Code.
std::string KindName(int code);

void PrintMessage(const NewMessage& message, const Output& out);
// What a delivery report's TP-ST says: the centre delivered the message (0x00-0x1F), still
// tries (0x20-0x3F), or gave up (beyond).
enum class ReportState { kDelivered, kPending, kFailed };
ReportState StateOf(const NewReport& report);

// "report  reference 17  +4930...  pending (TP-ST 0x21)  <time>"
void PrintReport(const NewReport& report, const Output& out);
void PrintCall(const std::string& caller, const Output& out);

}  // namespace cli
