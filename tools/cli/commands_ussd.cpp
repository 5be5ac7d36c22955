// ussd: a USSD code and the network's answer; with --session a menu goes on at the terminal.
#include <cstdio>
#include <iostream>

#include "base/result_codes.h"
#include "tools/cli/commands.h"
#include "tools/cli/console.h"

namespace cli {
namespace {

// A menu keeps its lines for people; control characters are shown escaped.
void PrintAnswer(const CMobile& m, const std::string& answer, const Output& out) {
  if (out.json()) return out.Line({Number("status", m.USSDState()), Text("text", answer)}, "");
  std::printf("%s\n", OneLineEach(answer).c_str());
  std::fflush(stdout);
}

// The network waits for a reply nobody will give: the session is ended so that the next
// request is not refused.
Failure EndSession(CMobile& m, Failure failure) {
  if (m.USSDState() == 1) m.USSDCancel();
  return failure;
}

const Failure kInterrupted = {rc::kStopped, "interrupted: the USSD session was cancelled"};

}  // namespace

Failure Ussd(CMobile& m, const Request& q, const Output& out) {
  std::string answer = m.USSDSend(q.text);
  for (;;) {
    if (m.last_error != rc::kOk) return EndSession(m, LastFailure(m));
    PrintAnswer(m, answer, out);
    if (Interrupted()) return EndSession(m, kInterrupted);
    if (m.USSDState() != 1 || !q.session) return EndSession(m, {rc::kOk, ""});
    std::string reply;
    do {
      std::cerr << "reply> " << std::flush;
      if (!std::getline(std::cin, reply))  // end of input, or Ctrl-C
        return EndSession(m, Interrupted() ? kInterrupted : Failure{rc::kOk, ""});
      if (!reply.empty() && reply.back() == '\r') reply.pop_back();
    } while (reply.empty());
    answer = m.USSDReply(reply);
  }
}

}  // namespace cli
