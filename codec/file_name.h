// The file name part of a path, for the names that smart messages carry.
#pragma once
#include <string>

// What follows the last "\" or "/": a message names its object, never the sender's folders.
inline std::string FileBaseName(const std::string& path) {
  std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
