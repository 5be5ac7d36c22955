// Where the test fixtures lie: $PAGEWREN_TEST_DATA when it is set, otherwise the source tree's
// tests/data as the build knew it, so that every test program also runs on its own from any
// folder.
#pragma once
#include <cstdlib>
#include <string>

namespace testing_support {

inline std::string TestDataPath(const std::string& relative) {
  const char* root = std::getenv("PAGEWREN_TEST_DATA");
  return std::string(root && *root ? root : PW_TEST_DATA_DIR) + "/" + relative;
}

}  // namespace testing_support
