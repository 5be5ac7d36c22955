// Opens a COM port through the Windows serial transport and exchanges "AT" with whatever answers
// on it, for each port given. Exit code 0 when every answer holds "OK".
//   pw_comport_probe <port number>...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/answer_lines.h"
#include "link/com_port.h"
#include "link/command_channel.h"
#include "platform/clock.h"

namespace {

bool Probe(int number) {
  CComPort port(platform::RealClock(), platform::CreateSystemSerialDevice());
  port.port_number = number;
  port.baud_rate = 115200;
  if (port.Open() != 1) {
    std::printf("COM%d: open failed, status %d\n", port.port_number, port.status);
    return false;
  }
  CommandChannel channel(platform::RealClock());
  channel.Attach(&port);
  std::string answer = channel.SendCommand("AT\r", "", 3000);
  std::printf("COM%d: answer [%s] status %d\n", port.port_number,
              answer.substr(0, answer.find_first_of("\r\n")).c_str(), channel.Status());
  return AnswerOk(answer) && port.Close() == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pw_comport_probe <port number>...\n");
    return 2;
  }
  bool ok = true;
  for (int i = 1; i < argc; ++i) ok = Probe(std::atoi(argv[i])) && ok;
  return ok ? 0 : 1;
}
