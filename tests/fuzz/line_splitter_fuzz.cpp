// The line reader and the line helpers on any bytes cut anywhere: every line is free of line
// ends and zero bytes and within the limit, no byte other than those is lost or invented, and
// the field splitter gives back the line it split.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/answer_lines.h"
#include "link/line_reader.h"

namespace {

std::string Kept(const std::string& bytes) {
  std::string out;
  for (char c : bytes)
    if (c != '\0' && c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

// The first byte chooses the line limit (1 to 256) and the chunk size (1 to 16): the reader
// gets the rest in chunks of that size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::size_t limit = 1 + (data[0] & 0xFF);
  const std::size_t chunk = 1 + (data[0] >> 4);
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  LineReader reader(limit);
  std::string joined, line;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    reader.Add(bytes.substr(at, chunk));
    while (reader.Next(&line)) {
      if (line.empty() || line.size() > limit ||
          line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        std::abort();
      joined += line;
      const std::vector<std::string> fields = SplitFields(line);
      std::string rebuilt = fields.front();
      for (std::size_t i = 1; i < fields.size(); ++i) rebuilt += "," + fields[i];
      // Fields are cut at commas only, so joining them again gives the line.
      if (rebuilt != line) std::abort();
      IsFinalResult(line);
      LooksUnsolicited(line, CommandNames(line));
    }
    if (reader.Partial().size() >= limit + chunk) std::abort();
  }
  if (joined + reader.Partial() != Kept(bytes)) std::abort();

  std::string again;
  for (const std::string& l : SplitLines(bytes)) again += l;
  if (again.find('\r') != std::string::npos || again.find('\n') != std::string::npos) std::abort();
  FinalResult(bytes);
  return 0;
}
