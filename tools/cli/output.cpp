#include "tools/cli/output.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace cli {
namespace {

std::string JsonObject(const Record& record) {
  std::string out = "{";
  for (const Field& f : record) {
    if (out.size() > 1) out += ",";
    out += JsonString(f.name) + ":" +
           (f.unknown  ? "null"
            : f.number ? f.value
                       : JsonString(f.value));
  }
  return out + "}";
}

// Columns count characters, not bytes: continuation bytes of UTF-8 take no column.
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Shown(const Field& f) { return f.shown.empty() ? f.value : f.shown; }

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

Field Text(const std::string& name, const std::string& value) { return {name, value, false}; }

Field Number(const std::string& name, long long value) {
  return {name, std::to_string(value), true};
}

Field Unknown(const std::string& name) { return {name, "unknown", false, true, ""}; }

void Output::Block(const Record& record) const {
  if (json_) return PrintLine(JsonObject(record));
  std::size_t width = 0;
  for (const Field& f : record) width = std::max(width, Width(f.name));
  for (const Field& f : record)
    PrintLine(f.name + ":" + std::string(width - Width(f.name) + 2, ' ') + OneLine(Shown(f)));
}

void Output::Table(const std::vector<Record>& records) const {
  if (json_) {
    for (const Record& r : records) PrintLine(JsonObject(r));
    return;
  }
  if (records.empty()) return;
  std::vector<std::size_t> widths;
  for (const Field& f : records[0]) widths.push_back(Width(f.name));
  for (const Record& r : records)
    for (std::size_t i = 0; i < r.size() && i < widths.size(); ++i)
      widths[i] = std::max(widths[i], Width(OneLine(Shown(r[i]))));
  auto row = [&](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      line += cells[i];
      if (i + 1 < cells.size()) line += std::string(widths[i] - Width(cells[i]) + 2, ' ');
    }
    PrintLine(line);
  };
  std::vector<std::string> heading;
  for (const Field& f : records[0]) heading.push_back(f.name);
  row(heading);
  for (const Record& r : records) {
    std::vector<std::string> cells;
    for (const Field& f : r) cells.push_back(OneLine(Shown(f)));
    row(cells);
  }
}

void Output::Line(const Record& record, const std::string& plain) const {
  PrintLine(json_ ? JsonObject(record) : OneLine(plain));
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else
      out += c;
  }
  return out;
}

std::string OneLineEach(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    out += OneLine(text.substr(at, end - at));
    if (end < text.size()) out += '\n';
    at = end + 1;
  }
  return out;
}

}  // namespace cli
