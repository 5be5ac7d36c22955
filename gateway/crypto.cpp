/*
 * Thin wrappers over OpenSSL that use std::string as a container of bytes; the keyed hash and the
 * random bytes pass through ToHex to become printable.
 */
#include "gateway/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace gateway {

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // unsigned char keeps bytes from 0x80 up from becoming negative indices; 0xaf gives 10 and 15,
  // so "af".
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

std::string Sha256(const std::string& data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string HmacSha256Hex(const std::string& key, const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length);
  // Only the first length bytes are filled, 32 for SHA-256; the buffer has room for the largest
  // digest.
  return ToHex(std::string(reinterpret_cast<const char*>(digest), length));
}

bool ConstantTimeEqual(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomHex(int bytes) {
  std::vector<unsigned char> buffer(static_cast<std::size_t>(bytes));
  // There is no fallback to another source: a caller gets random text or an exception.
  if (RAND_bytes(buffer.data(), bytes) != 1) throw std::runtime_error("no random bytes");
  return ToHex(std::string(buffer.begin(), buffer.end()));
}

}  // namespace gateway
