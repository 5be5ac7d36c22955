// What the melody and MIDI tests share: a scratch folder, byte helpers and a compact view of
// melody elements that prints well when an expectation fails.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "codec/melody.h"
#include "tests/support/test_data.h"

namespace melody_test {

// pitch, duration, dot
using Element = std::tuple<int, int, int>;

inline std::vector<Element> Elements(const Melody& melody) {
  std::vector<Element> out;
  for (const MelodyElement& e : melody.elements) out.emplace_back(e.pitch, e.duration, e.dot);
  return out;
}

inline Melody MakeMelody(const std::string& name, int tempo, int division,
                         std::initializer_list<Element> elements) {
  Melody melody;
  melody.name = name;
  melody.tempo = tempo;
  melody.division = division;
  for (const Element& e : elements) melody.Add(std::get<0>(e), std::get<1>(e), std::get<2>(e));
  return melody;
}

// "4D 54 68 64" -> the four bytes; blanks are ignored.
inline std::string Bytes(const std::string& hex) {
  std::string bytes;
  std::string digits;
  for (char c : hex) {
    if (c == ' ' || c == '\n') continue;
    digits += c;
    if (digits.size() == 2) {
      bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
      digits.clear();
    }
  }
  return bytes;
}

inline std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char b : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

// A Standard MIDI File around the given track data (hex), with the chunk lengths filled in.
inline std::string Smf(int format, int division, std::initializer_list<std::string> tracks) {
  auto be = [](uint32_t v, int n) {
    std::string s;
    for (int i = n - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  std::string file = "MThd" + be(6, 4) + be(format, 2) +
                     be(static_cast<uint32_t>(tracks.size()), 2) + be(division, 2);
  for (const std::string& hex : tracks) {
    std::string data = Bytes(hex);
    file += "MTrk" + be(static_cast<uint32_t>(data.size()), 4) + data;
  }
  return file;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fixture under tests/data.
inline std::string TestData(const std::string& relative) {
  return testing_support::TestDataPath(relative);
}

// A fresh folder for the test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pagewren-melody-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) ADD_FAILURE() << "no scratch folder under " << pattern;
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace melody_test
