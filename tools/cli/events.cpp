#include "tools/cli/events.h"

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

void PrintReport(const CMobile::NewReport& r, const Output& out) {
  const std::string time = MessageTime(r.time);
  const char* outcome = r.delivery == 1 ? "delivered" : "not delivered";
  out.Line({Text("event", "report"), Number("reference", r.index), Text("phone", r.phone),
            Text("time", time), Text("status", outcome)},
           "report  reference " + std::to_string(r.index) + "  " + r.phone + "  " + outcome + "  " +
               time);
}

void PrintCall(const std::string& caller, const Output& out) {
  out.Line({Text("event", "call"), Text("phone", caller)},
           "call  " + (caller.empty() ? std::string("unknown caller") : caller));
}

}  // namespace cli
