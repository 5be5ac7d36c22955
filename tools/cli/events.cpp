#include "tools/cli/events.h"

#include <cstdio>

namespace cli {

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

void PrintMessage(const CMobile::NewMessage& m, const Output& out) {
  const std::string time = MessageTime(m.time);
  out.Line({Text("event", "message"), Number("index", m.index), Text("phone", m.phone),
            Text("time", time), Text("kind", KindName(m.code)), Text("text", m.text)},
           "message  " + m.phone + "  " + time + "  " + m.text);
}

ReportState StateOf(const CMobile::NewReport& report) {
  if (report.status < 0)
    return report.delivery == 1 ? ReportState::kDelivered : ReportState::kFailed;
  if (report.status <= 0x1F) return ReportState::kDelivered;
  if (report.status <= 0x3F) return ReportState::kPending;
  return ReportState::kFailed;
}

void PrintReport(const CMobile::NewReport& r, const Output& out) {
  const std::string time = MessageTime(r.time);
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
