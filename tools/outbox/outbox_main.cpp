// Prints the short messages a host submitted to the simulated phone ("AT+CMGS"), read from the
// simulator's transcript and decoded by the simulator's own PDU reader.
//   pagewren-outbox TRANSCRIPT
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/phonesim/pdu.h"

namespace {

// The bytes of a transcript line's quoted, C-escaped text.
std::string Unescape(const std::string& quoted) {
  std::string out;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] != '\\' || i + 1 == quoted.size()) {
      out.push_back(quoted[i]);
      continue;
    }
    const char e = quoted[++i];
    if (e == 'r')
      out.push_back('\r');
    else if (e == 'n')
      out.push_back('\n');
    else if (e == 't')
      out.push_back('\t');
    else if (e == 'x' && i + 2 < quoted.size()) {
      std::string octet;
      if (phonesim::FromHex(quoted.substr(i + 1, 2), &octet)) out += octet;
      i += 2;
    } else
      out.push_back(e);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pagewren-outbox TRANSCRIPT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "pagewren-outbox: cannot read %s\n", argv[1]);
    return 1;
  }
  // Everything the host wrote, in order: chunks may split a command anywhere.
  std::string host;
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find(" host  \"");
    if (open != std::string::npos && line.size() > open + 8 && line.back() == '"')
      host += Unescape(line.substr(open + 8, line.size() - open - 9));
  }
  int count = 0;
  for (std::size_t at = host.find("AT+CMGS="); at != std::string::npos;
       at = host.find("AT+CMGS=", at + 1)) {
    const std::size_t start = host.find('\r', at);
    const std::size_t end = host.find('\x1A', start);
    if (start == std::string::npos || end == std::string::npos) break;
    phonesim::Tpdu pdu;
    std::string why;
    const std::string hex = host.substr(start + 1, end - start - 1);
    if (!phonesim::ParsePdu(hex, &pdu, &why)) {
      std::printf("(a PDU the phone refused: %s)\n", why.c_str());
      continue;
    }
    std::printf("to %s: %s\n", pdu.address.c_str(), phonesim::MessageText(pdu).c_str());
    ++count;
  }
  if (count == 0) std::printf("(no message was sent)\n");
  return 0;
}
