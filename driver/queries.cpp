// The driver's command-and-answer helpers: one query's fields, one command's result.
#include "driver/queries.h"

#include "driver/mobile.h"
#include "link/answer_lines.h"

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
