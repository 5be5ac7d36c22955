/*
 * Sorts a modem's answer lines into final results, unsolicited lines, start-up signs and message
 * notices, by their text alone and with no state kept between calls. ResultName takes the name off
 * an answer line, and the tests given `asked` compare it with names in the form CommandNames
 * returns, so that a wanted answer is not taken for noise. SplitLines feeds FinalResult, which
 * AnswerOk and PromptSeen build on.
 */
#include "link/answer_lines.h"

#include <cctype>

namespace {

bool StartsWith(const std::string& text, const char* word) {
  return text.compare(0, std::char_traits<char>::length(word), word) == 0;
}

std::string WithoutTrailingBlanks(const std::string& line) {
  const std::size_t end = line.find_last_not_of(" \t");
  return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool IsCallProgress(const std::string& line) {
  const std::string text = WithoutTrailingBlanks(line);
  for (const char* whole : {"NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE", "CONNECT"})
    if (text == whole) return true;
  // The blank in the prefix admits "CONNECT 9600" but not "CONNECTED".
  return StartsWith(text, "CONNECT ");
}

bool IsVendorRefusal(const std::string& line) {
  const std::string text = WithoutTrailingBlanks(line);
  return text == "COMMAND NOT SUPPORT" || text == "TOO MANY PARAMETERS";
}

bool IsVendorNoise(const std::string& line, const std::vector<std::string>& asked) {
  const std::string text = WithoutTrailingBlanks(line);
  for (const char* whole : {"RDY", "Call Ready", "SMS Ready", "SMS DONE", "PB DONE"})
    if (text == whole) return true;
  // The whole-line words above count as noise whatever was asked; from here on a line needs a
  // name, and one that was asked for is an answer.
  const std::string name = ResultName(text);
  if (name.empty()) return false;
  for (const std::string& a : asked)
    if (a == name) return false;
  for (const char* noise : {"^RSSI", "^HCSQ", "^MODE", "^SRVST", "^DSFLOWRPT", "^BOOT", "^SIMST",
                            "^CERSSI", "^NWTIME", "+QIND", "+QUSIM", "+UUSTS"})
    if (name == noise) return true;
  return false;
}

bool IsBootSign(const std::string& line, const std::vector<std::string>& asked) {
  const std::string text = WithoutTrailingBlanks(line);
  for (const char* whole : {"RDY", "^SYSSTART", "Call Ready", "SMS Ready", "SMS DONE", "PB DONE"})
    if (text == whole) return true;
  // Other +QIND lines are no boot sign: only those that carry "SMS DONE" or "PB DONE" get through.
  if (ResultName(text) != "+QIND") return false;
  for (const std::string& a : asked)
    if (a == "+QIND") return false;
  return text.find("SMS DONE") != std::string::npos || text.find("PB DONE") != std::string::npos;
}

bool IsFinalResult(const std::string& line) {
  const std::string text = WithoutTrailingBlanks(line);
  if (text == "OK" || text == "ERROR" || IsVendorRefusal(text)) return true;
  for (const char* start : {"+CME ERROR:", "+CMS ERROR:", "+CEER ERROR:"})
    if (StartsWith(text, start)) return true;
  return IsCallProgress(text);
}

// The name keeps its leading sign and loses the colon: "+CSQ: 20,0" gives "+CSQ". Blanks are
// allowed inside, so "+CME ERROR: 10" gives "+CME ERROR". Empty means the line is not a named
// result.
std::string ResultName(const std::string& line) {
  if (line.size() < 3 || (line[0] != '+' && line[0] != '^' && line[0] != '*') || !IsAlpha(line[1]))
    return {};
  // Names are short; a long run without a colon is text, not a result line.
  for (std::size_t i = 2; i < line.size() && i < 32; ++i) {
    const char c = line[i];
    if (c == ':') return line.substr(0, i);
    if (!IsAlnum(c) && c != ' ' && c != '_' && c != '-' && c != '.') return {};
  }
  return {};
}

// Finds each name in a command line, chained ones too: "at+cmgf=1;+CSQ" gives "+CMGF" and "+CSQ".
std::vector<std::string> CommandNames(const std::string& command) {
  std::vector<std::string> names;
  bool quoted = false;
  for (std::size_t i = 0; i + 1 < command.size(); ++i) {
    const char c = command[i];
    if (c == '"') quoted = !quoted;
    // Text in quotes is skipped, and a sign before a digit, as in "+49", starts no name.
    if (quoted || (c != '+' && c != '^' && c != '*') || !IsAlpha(command[i + 1])) continue;
    std::size_t end = i + 1;
    while (end < command.size() && IsAlnum(command[end])) ++end;
    std::string name = command.substr(i, end - i);
    // ResultName leaves case alone, so the match relies on upper case here.
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    names.push_back(name);
    // The loop's ++i then lands on the character right after the name.
    i = end - 1;
  }
  return names;
}

// An error line such as "+CME ERROR: 10" has a name no command asks for and so returns true here;
// test IsFinalResult first.
bool LooksUnsolicited(const std::string& line, const std::vector<std::string>& asked) {
  if (WithoutTrailingBlanks(line) == "RING") return true;
  const std::string name = ResultName(line);
  if (name.empty()) return false;
  for (const std::string& a : asked)
    if (a == name) return false;
  return true;
}

// The colon in the prefix keeps "+CMTI:" and "+CDSI:" out.
bool AnnouncesPduLine(const std::string& line) {
  return StartsWith(line, "+CMT:") || StartsWith(line, "+CDS:");
}

bool IsMessageLine(const std::string& line) {
  for (const char* start : {"+CMTI:", "+CMT:", "+CDSI:", "+CDS:"})
    if (StartsWith(line, start)) return true;
  return false;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // An unterminated last line, such as a prompt, is still returned. Empty lines are dropped, so
  // "\r\nOK\r\n" gives just "OK".
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Quotes stay in the fields and shield commas: 1,"a,b",3 gives three fields. An empty line gives
// one empty field.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

std::string FinalResult(const std::string& answer) {
  const std::vector<std::string> lines = SplitLines(answer);
  if (lines.empty()) return {};
  const std::string& last = lines.back();
  // Only the last line counts, so a notice that follows "OK" makes the result empty. last[0] is
  // valid because SplitLines returns no empty line.
  return IsFinalResult(last) || last[0] == '>' ? last : std::string();
}

bool AnswerOk(const std::string& answer) {
  return WithoutTrailingBlanks(FinalResult(answer)) == "OK";
}

bool PromptSeen(const std::string& answer) {
  const std::string final = FinalResult(answer);
  return !final.empty() && final[0] == '>';
}
