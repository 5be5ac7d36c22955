/*
 * Reads tokens from a file, hashes them, and checks a request's header by hashing what it carries
 * and comparing digests.
 */
#include "gateway/tokens.h"

#include <fstream>
#include <stdexcept>

#include "gateway/crypto.h"

namespace gateway {
namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// Tokens are hashed as given, while Accepts trims the header's token, so one passed here with
// blanks around it would never match.
TokenSet::TokenSet(const std::vector<std::string>& tokens) {
  for (const std::string& token : tokens) digests_.push_back(Sha256(token));
}

TokenSet TokenSet::FromFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read the token file " + path);
  std::vector<std::string> tokens;
  std::string line;
  while (std::getline(file, line)) {
    // Trimming first drops the "\r" of a CRLF file and lets an indented "#" line count as a
    // comment.
    line = Trimmed(line);
    if (!line.empty() && line[0] != '#') tokens.push_back(line);
  }
  if (tokens.empty()) throw std::runtime_error("the token file " + path + " holds no token");
  return TokenSet(tokens);
}

bool TokenSet::Accepts(const std::string& authorization) const {
  const std::string scheme = "Bearer ";
  if (authorization.compare(0, scheme.size(), scheme) != 0) return false;
  // Digests have one length, so the comparison's time says nothing of the token.
  const std::string digest = Sha256(Trimmed(authorization.substr(scheme.size())));
  bool accepted = false;
  // `|=` has no short circuit, so the loop goes on comparing after a match.
  for (const std::string& known : digests_) accepted |= ConstantTimeEqual(known, digest);
  return accepted;
}

}  // namespace gateway
