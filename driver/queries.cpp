// The driver's command-and-answer helpers: one command's result, one query's answer, and the
// figures of the memory in use.
#include "driver/queries.h"

#include "driver/answer_parsers.h"
#include "driver/mobile.h"
#include "link/answer_lines.h"
#include "base/result_codes.h"

int CMobile::CheckAnswer(const std::string& answer) {
  last_error_number = AnswerErrorNumber(answer);
  if (AnswerOk(answer)) return 1;
  last_error = AnswerError(answer, connection.Status());
  return -1;
}

std::optional<std::string> CMobile::Query(const std::string& command, int timeout_ms) {
  std::string answer = connection.SendCommand(command, "", timeout_ms);
  if (CheckAnswer(answer) != 1) return std::nullopt;
  return answer;
}

int CMobile::RunCommand(const std::string& command, int timeout_ms) {
  return CheckAnswer(connection.SendCommand(command, "", timeout_ms));
}

std::optional<MemoryUse> UseOfMemory(CMobile& m, const std::string& memory, const char* query,
                                     const char* prefix) {
  if (memory.empty()) return std::nullopt;
  const auto answer = m.Query(query);
  return answer ? MemoryUseOf(*answer, prefix, memory) : std::nullopt;
}
