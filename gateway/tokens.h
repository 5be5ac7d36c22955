// The bearer tokens the API accepts, read from a file (one a line; blank lines and lines that
// start with "#" are skipped) and kept only as SHA-256 digests.
#pragma once
#include <string>
#include <vector>

namespace gateway {

class TokenSet {
 public:
  TokenSet() = default;
  explicit TokenSet(const std::vector<std::string>& tokens);
  // Throws std::runtime_error when the file cannot be read or holds no token.
  static TokenSet FromFile(const std::string& path);

  // Whether an "Authorization" header's value carries one of the tokens ("Bearer T"). Every
  // digest is compared, in constant time, whether or not one matched.
  bool Accepts(const std::string& authorization) const;
  bool empty() const { return digests_.empty(); }

 private:
  std::vector<std::string> digests_;
};

}  // namespace gateway
