// pagewren-logdecode: prints a Pagewren diagnostic log as plain text.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "link/log_file.h"
#include "platform/file.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")))) {
    std::printf("usage: pagewren-logdecode [LOGFILE]\n"
                "Prints the diagnostic log as plain text (default: %s).\n",
                platform::DefaultLogPath().c_str());
    return argc > 2 ? 2 : 0;
  }
  std::string path = argc == 2 ? argv[1] : platform::DefaultLogPath();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pagewren-logdecode: cannot read %s\n", path.c_str());
    return 1;
  }
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text = XorBytes(data, kLogScramble);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
