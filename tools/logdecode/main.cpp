// pagewren-logdecode: prints a Pagewren diagnostic log as plain text, the older file kept beside
// it first, so the output runs from the oldest entry to the newest.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "link/log_file.h"
#include "platform/file.h"

namespace {

bool ReadWhole(const std::string& path, std::string* data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")))) {
    std::printf(
        "usage: pagewren-logdecode [LOGFILE]\n"
        "Prints the diagnostic log as plain text, LOGFILE.1 first when it exists\n"
        "(default: %s).\n",
        platform::DefaultLogPath().c_str());
    return argc > 2 ? 2 : 0;
  }
  const std::string path = argc == 2 ? argv[1] : platform::DefaultLogPath();
  std::string older, current;
  const bool has_older = ReadWhole(OlderLogPath(path), &older);
  if (!ReadWhole(path, &current) && !has_older) {
    std::fprintf(stderr, "pagewren-logdecode: cannot read %s\n", path.c_str());
    return 1;
  }
  const std::string text = XorBytes(older + current, kLogScramble);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
