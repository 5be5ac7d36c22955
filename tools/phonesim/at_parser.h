// Splitting an AT command line (V.250 syntax) into its commands and their parameters.
#pragma once
#include <string>
#include <vector>

namespace phonesim {

enum class CommandForm {
  kAction,  // "+CBC", "E1", "D123;"
  kRead,    // "+CPMS?"
  kTest,    // "+CNMI=?"
  kSet,     // "+CMGF=0"
};

struct AtCommand {
  std::string name;  // upper case: "+CMGS", "^SBNW", "E", "&F", "D", "S0"
  CommandForm form = CommandForm::kAction;
  std::string args;  // after "=" (set); the digits of a basic command; the dial string of D
};

// Splits what follows "AT" on a command line. False on a syntax error.
bool SplitCommandLine(const std::string& body, std::vector<AtCommand>* commands);

struct Param {
  bool present = false;  // false for an omitted parameter (",,")
  bool quoted = false;
  std::string text;  // without the quotes
};

// Comma-separated parameters of a set command. False on an unterminated string.
bool SplitParams(const std::string& args, std::vector<Param>* params);

// A present, unquoted decimal parameter.
bool ParamInt(const Param& p, int* value);

}  // namespace phonesim
