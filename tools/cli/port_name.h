// Serial ports named as Windows names them.
#pragma once
#include <string>

namespace cli {

// n for "COMn" or "\\.\COMn" (any case, n from 1 to 255); 0 for any other text.
int ComPortNumber(const std::string& port);

}  // namespace cli
