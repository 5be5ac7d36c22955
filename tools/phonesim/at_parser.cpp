#include "tools/phonesim/at_parser.h"

#include <cctype>
#include <cstdlib>

namespace phonesim {
namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// End of the arguments of an extended command: the ';' outside quotes, or the end.
std::size_t ArgsEnd(const std::string& body, std::size_t at) {
  bool quoted = false;
  for (; at < body.size(); ++at) {
    if (body[at] == '"') quoted = !quoted;
    if (body[at] == ';' && !quoted) break;
  }
  return at;
}

}  // namespace

bool SplitCommandLine(const std::string& body, std::vector<AtCommand>* commands) {
  commands->clear();
  std::size_t i = 0;
  while (i < body.size()) {
    AtCommand cmd;
    const char c = Upper(body[i]);
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == '+' || c == '^' || c == '%' || c == '$' || c == '*') {
      // Extended command: prefix and name, then "?", "=?", "=args" or nothing; ';' ends it.
      std::size_t j = i + 1;
      while (j < body.size() && (std::isalnum(static_cast<unsigned char>(body[j])) ||
                                 std::string("!%-./:_").find(body[j]) != std::string::npos))
        ++j;
      if (j == i + 1) return false;
      for (std::size_t k = i; k < j; ++k) cmd.name.push_back(Upper(body[k]));
      if (j < body.size() && body[j] == '?') {
        cmd.form = CommandForm::kRead;
        ++j;
      } else if (j + 1 < body.size() && body[j] == '=' && body[j + 1] == '?') {
        cmd.form = CommandForm::kTest;
        j += 2;
      } else if (j < body.size() && body[j] == '=') {
        cmd.form = CommandForm::kSet;
        const std::size_t end = ArgsEnd(body, j + 1);
        cmd.args = body.substr(j + 1, end - j - 1);
        j = end;
      }
      if (j < body.size() && body[j] != ';') return false;
      i = j + (j < body.size() ? 1 : 0);
    } else if (c == 'D') {
      // Dial takes the rest of the line.
      cmd.name = "D";
      cmd.args = body.substr(i + 1);
      i = body.size();
    } else if (c == '&' || std::isalpha(static_cast<unsigned char>(c))) {
      std::size_t j = i + 1;
      cmd.name.push_back(c);
      if (c == '&') {
        if (j >= body.size() || !std::isalpha(static_cast<unsigned char>(body[j]))) return false;
        cmd.name.push_back(Upper(body[j++]));
      }
      if (c == 'S') {  // S-register: Sn? or Sn=v
        while (j < body.size() && IsDigit(body[j])) cmd.name.push_back(body[j++]);
        if (cmd.name.size() == 1) return false;
        if (j < body.size() && body[j] == '?') {
          cmd.form = CommandForm::kRead;
          ++j;
        } else if (j < body.size() && body[j] == '=') {
          cmd.form = CommandForm::kSet;
          ++j;
        }
      }
      while (j < body.size() && IsDigit(body[j])) cmd.args.push_back(body[j++]);
      i = j;
    } else if (c == ';') {
      ++i;
      continue;
    } else {
      return false;
    }
    commands->push_back(cmd);
  }
  return true;
}

bool SplitParams(const std::string& args, std::vector<Param>* params) {
  params->clear();
  Param current;
  bool in_quotes = false;
  for (std::size_t i = 0; i <= args.size(); ++i) {
    if (i == args.size() || (args[i] == ',' && !in_quotes)) {
      if (in_quotes) return false;
      params->push_back(current);
      current = Param();
      continue;
    }
    const char c = args[i];
    if (c == '"') {
      in_quotes = !in_quotes;
      current.quoted = true;
      current.present = true;
    } else if (in_quotes || c != ' ') {
      current.text.push_back(c);
      current.present = true;
    }
  }
  if (params->size() == 1 && !(*params)[0].present) params->clear();
  return true;
}

bool ParamInt(const Param& p, int* value) {
  if (!p.present || p.quoted || p.text.empty() || p.text.size() > 9) return false;
  for (char c : p.text)
    if (!IsDigit(c)) return false;
  *value = std::atoi(p.text.c_str());
  return true;
}

}  // namespace phonesim
