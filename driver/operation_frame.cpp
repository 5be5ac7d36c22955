#include "driver/operation_frame.h"
#include "link/answer_lines.h"

#include <algorithm>
#include <climits>

#include "driver/mobile.h"
#include "base/result_codes.h"

OperationFrame::OperationFrame(CMobile& mobile) : mobile_(mobile), owned_(false) {
  if (mobile_.WaitIdle()) {
    mobile_.last_error = rc::kBusy;
    return;
  }
  owned_ = true;
  mobile_.busy = 1;
  mobile_.last_error = rc::kOk;
}

OperationFrame::~OperationFrame() {
  if (owned_) mobile_.busy = 0;
}

bool SafeInCommand(const std::string& value, AtField where) {
  const char delimiter = where == AtField::kQuoted ? '"' : ';';
  for (char c : value)
    if (c == '\r' || c == '\n' || c == 26 || c == 27 || c == '\0' || c == delimiter) return false;
  return true;
}

int SettingMilliseconds(long long seconds) {
  return static_cast<int>(std::clamp(seconds * 1000, 0LL, static_cast<long long>(INT_MAX)));
}

std::string WithoutBlanks(const std::string& text) {
  std::string out = text;
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}

bool CMobile::QueryFields(const std::string& command, const std::string& prefix, int min_fields,
                          int timeout_ms) {
  const std::string answer = connection.SendCommand(command, "", timeout_ms);
  if (AnswerOk(answer) && ParseAnswer(answer, prefix) == 1 && field_count >= min_fields)
    return true;
  CheckAnswer(answer);
  return false;
}

int CMobile::RunCommand(const std::string& command, int timeout_ms) {
  return CheckAnswer(connection.SendCommand(command, "", timeout_ms));
}

int MemoryFigure(CMobile& m, const std::string& memory, const char* query, const char* prefix,
                 int offset) {
  if (memory.empty() || !m.QueryFields(query, prefix, offset + 1)) return -1;
  for (int i = 0; i + offset < m.field_count; ++i)
    if (m.fields[i] == memory) return AnswerInt(m.fields[i + offset]);
  return -1;
}
