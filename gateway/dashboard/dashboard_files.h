// The dashboard's page, stylesheet and script (the files beside this one), built into the
// program by cmake/embed_files.cmake so that it serves them without reading a file.
#pragma once
#include <cstddef>

namespace gateway {

struct EmbeddedFile {
  const char* name;  // "index.html", "dashboard.js", ...
  const unsigned char* data;
  std::size_t size;
};

extern const EmbeddedFile kDashboardFiles[];
extern const int kDashboardFilesCount;

}  // namespace gateway
