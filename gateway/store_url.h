// The store a --db URL names: "sqlite:PATH", or "postgresql://..." / "postgres://..." (libpq's
// URL form) where the build has PostgreSQL support.
#pragma once
#include <memory>
#include <string>

#include "gateway/store.h"

namespace gateway {

// Opens the store. Throws std::runtime_error with the reason; the reason never holds the URL's
// password.
std::unique_ptr<Store> OpenStoreUrl(const std::string& url);

// The URL as it may be logged or shown: a password (user:PASSWORD@ or ?password=) replaced by
// "***".
std::string RedactUrl(const std::string& url);

}  // namespace gateway
