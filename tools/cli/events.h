// What the phone tells unasked, as the program prints it: new messages, delivery reports and
// incoming calls.
#pragma once
#include <string>

#include "driver/mobile.h"
#include "tools/cli/output.h"

namespace cli {

// "text", "flash", "autoshow", "data", "report" for a message's Code.
std::string KindName(int code);

void PrintMessage(const CMobile::NewMessage& message, const Output& out);
void PrintReport(const CMobile::NewReport& report, const Output& out);
void PrintCall(const std::string& caller, const Output& out);

}  // namespace cli
