// Asks the network time client for the time of a server on 127.0.0.1 and compares the text.
// Exit code 0 when it matches and the last error is 1.
//   pw_time_probe <port> <expected text>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/mobile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pw_time_probe <port> <expected text>\n");
    return 2;
  }
  CMobile mobile(platform::SystemServices());
  const std::string time = mobile.GetStandardTime("127.0.0.1", std::atoi(argv[1]));
  std::printf("time [%s] last error %d\n", time.c_str(), mobile.last_error);
  return time == argv[2] && mobile.last_error == 1 ? 0 : 1;
}
