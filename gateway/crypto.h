// The gateway's uses of OpenSSL: token hashes, webhook signatures, event ids.
#pragma once
#include <string>

namespace gateway {

// The SHA-256 digest of `data`, as raw bytes.
std::string Sha256(const std::string& data);
// HMAC-SHA256 of `data` under `key`, as lower-case hex.
std::string HmacSha256Hex(const std::string& key, const std::string& data);
// Compares two texts in a time that does not depend on where they differ.
bool ConstantTimeEqual(const std::string& a, const std::string& b);
// `bytes` random bytes from the system's generator, as lower-case hex.
std::string RandomHex(int bytes);
std::string ToHex(const std::string& bytes);

}  // namespace gateway
