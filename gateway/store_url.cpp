/*
 * Picks the store class by the URL's scheme and opens it. Each error thrown here passes the URL
 * through RedactUrl before it goes into the text, and a new error path has to do the same.
 */
#include "gateway/store_url.h"

#include <stdexcept>

#include "gateway/sqlite_store.h"
#ifdef PW_HAVE_POSTGRES
#include "gateway/postgres_store.h"
#endif

namespace gateway {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsPostgres(const std::string& url) {
  return StartsWith(url, "postgresql://") || StartsWith(url, "postgres://");
}

}  // namespace

std::string RedactUrl(const std::string& url) {
  std::string out = url;
  const std::size_t scheme = out.find("://");
  if (scheme == std::string::npos) return out;
  const std::size_t start = scheme + 3;
  const std::size_t end = out.find_first_of("/?#", start);
  const std::size_t at = out.rfind('@', end == std::string::npos ? out.size() : end);
  if (at != std::string::npos && at >= start) {
    const std::size_t colon = out.find(':', start);
    if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
  }
  // A password among the query's parameters.
  const std::size_t query = out.find('?', start);
  // p stays on the "?" or "&" before the name, so it is still a valid position after the
  // replacement changes the length of what follows.
  for (std::size_t p = query; p != std::string::npos; p = out.find('&', p + 1)) {
    const std::size_t name = p + 1;
    if (out.compare(name, 9, "password=") != 0) continue;
    const std::size_t value = name + 9;
    const std::size_t stop = out.find_first_of("&#", value);
    out.replace(value, (stop == std::string::npos ? out.size() : stop) - value, "***");
  }
  return out;
}

std::unique_ptr<Store> OpenStoreUrl(const std::string& url) {
  const std::string sqlite = "sqlite:";
  // "sqlite:" with no path after it falls through to the unsupported URL error.
  if (StartsWith(url, sqlite) && url.size() > sqlite.size())
    return std::make_unique<SqliteStore>(url.substr(sqlite.size()));
  if (IsPostgres(url)) {
#ifdef PW_HAVE_POSTGRES
    try {
      return std::make_unique<PostgresStore>(url);
    } catch (const PgError& e) {
      throw std::runtime_error(RedactUrl(url) + ": " + e.what());
    }
#else
    throw std::runtime_error(
        "this build of pagewren-gateway has no PostgreSQL support (libpq was not found when it "
        "was built); use sqlite:PATH or a build with libpq: " +
        RedactUrl(url));
#endif
  }
  throw std::runtime_error("unsupported database URL (use sqlite:PATH or postgresql://...): " +
                           RedactUrl(url));
}

}  // namespace gateway
