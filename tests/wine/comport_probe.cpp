// Opens a COM port through the Windows serial transport and exchanges "AT" with whatever answers
// on it. Exit code 0 when the answer holds "OK".
//   pw_comport_probe <port number>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/com_port.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pw_comport_probe <port number>\n");
    return 2;
  }
  CComPort port;
  port.port_number = std::atoi(argv[1]);
  port.baud_rate = 115200;
  if (port.Open() != 1) {
    std::printf("COM%d: open failed, status %d\n", port.port_number, port.status);
    return 1;
  }
  std::string answer = port.SendCommand("AT\r", "", 3000);
  std::printf("COM%d: answer [%s] status %d\n", port.port_number,
              answer.substr(0, answer.find_first_of("\r\n")).c_str(), port.status);
  bool ok = answer.find("OK") != std::string::npos && port.Close() == 1;
  return ok ? 0 : 1;
}
