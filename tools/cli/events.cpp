#include "tools/cli/events.h"

#include <cstdio>

#include "tools/cli/iso_time.h"

namespace cli {

std::string MissingPart(int part, int parts) {
  return "[part " + std::to_string(part) + " of " + std::to_string(parts) + " missing]";
}

std::string KindName(int code) {
  switch (code) {
    case 1: return "text";
    case 3: return "autoshow";
    case 4: return "flash";
    case 5: return "data";
    case 6: return "report";
    default: return std::to_string(code);
  }
}

namespace {

// The text of a long message some parts of which never came, each gap marked where it is.
std::string MarkedText(const NewMessage& m) {
  std::string text;
  std::size_t run = 0;
  for (int part = 1; part <= m.parts;) {
    if (!text.empty()) text += " ";
    if (run < m.runs.size() && m.runs[run].first == part) {
      text += m.runs[run].text;
      part = m.runs[run++].last + 1;
    } else {
      text += MissingPart(part, m.parts);
      ++part;
    }
  }
  return text;
}

}  // namespace

void PrintMessage(const NewMessage& m, const Output& out) {
  const std::string time = MessageTime(m.time, m.zone);
  const std::string text = m.missing.empty() ? m.text : MarkedText(m);
  Record record = {Text("event", "message"), Number("index", m.index),       Text("phone", m.phone),
                   Text("time", time),       Text("kind", KindName(m.code)), Text("text", text)};
  if (!m.missing.empty()) {
    std::string missing;
    for (int part : m.missing) missing += (missing.empty() ? "" : ",") + std::to_string(part);
    record.push_back(Field{"incomplete", "true", true});
    record.push_back(Field{"missing", "[" + missing + "]", true});
  }
  out.Line(record, "message  " + m.phone + "  " + time + "  " + text);
}

ReportState StateOf(const NewReport& report) {
  if (report.status < 0)
    return report.delivery == 1 ? ReportState::kDelivered : ReportState::kFailed;
  if (report.status <= 0x1F) return ReportState::kDelivered;
  if (report.status <= 0x3F) return ReportState::kPending;
  return ReportState::kFailed;
}

void PrintReport(const NewReport& r, const Output& out) {
  const std::string time = MessageTime(r.time, r.zone);
  static const char* const kNames[] = {"delivered", "pending", "failed"};
  const std::string state = kNames[static_cast<int>(StateOf(r))];
  Record record = {Text("event", "report"), Number("reference", r.index), Text("phone", r.phone),
                   Text("time", time), Text("status", state)};
  std::string plain =
      "report  reference " + std::to_string(r.index) + "  " + r.phone + "  " + state;
  if (r.status >= 0) {
    char value[8];
    std::snprintf(value, sizeof value, "0x%02X", r.status);
    record.push_back(Number("tp_st", r.status));
    plain += std::string(" (TP-ST ") + value + ")";
  } else {
    record.push_back(Unknown("tp_st"));
  }
  out.Line(record, plain + "  " + time);
}

void PrintCall(const std::string& caller, const Output& out) {
  out.Line({Text("event", "call"), Text("phone", caller)},
           "call  " + (caller.empty() ? std::string("unknown caller") : caller));
}

}  // namespace cli
