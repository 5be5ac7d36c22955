#include "gateway/dashboard_site.h"

#include "gateway/dashboard/dashboard_files.h"

namespace gateway {
namespace {

// The path a file is served at: the page at the root, the others by their names.
std::string PathOf(const EmbeddedFile& file) {
  const std::string name = file.name;
  return name == "index.html" ? "/" : "/" + name;
}

const char* TypeOf(const std::string& name) {
  const auto ends_with = [&](const std::string& suffix) {
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (ends_with(".html")) return "text/html; charset=utf-8";
  if (ends_with(".css")) return "text/css; charset=utf-8";
  if (ends_with(".js")) return "text/javascript; charset=utf-8";
  return "application/octet-stream";
}

// A route's pattern is a regular expression: the dots in the names are meant literally.
std::string Pattern(const std::string& path) {
  std::string pattern;
  for (char c : path) {
    if (c == '.') pattern += '\\';
    pattern += c;
  }
  return pattern;
}

}  // namespace

bool IsDashboardPath(const std::string& path) {
  for (int i = 0; i < kDashboardFilesCount; ++i)
    if (PathOf(kDashboardFiles[i]) == path) return true;
  return false;
}

void AddDashboardRoutes(httplib::Server& server) {
  for (int i = 0; i < kDashboardFilesCount; ++i) {
    const EmbeddedFile& file = kDashboardFiles[i];
    server.Get(Pattern(PathOf(file)), [&file](const httplib::Request&,
                                              httplib::Response& response) {
      // Scripts and styles from this origin only (so nothing inline runs), no guessing of
      // types, and no address (which may have carried the token) passed on to another site.
      response.set_header("Content-Security-Policy", "default-src 'self'");
      response.set_header("X-Content-Type-Options", "nosniff");
      response.set_header("Referrer-Policy", "no-referrer");
      response.set_content(reinterpret_cast<const char*>(file.data), file.size, TypeOf(file.name));
    });
  }
}

}  // namespace gateway
