// The fuzz targets that play a phone: their input, after its first byte (which sets the run's
// choices), cut at every 0xFF byte into what the phone says, one piece at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> PhoneAnswers(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0xFF)
      pieces.emplace_back();
    else
      pieces.back() += static_cast<char>(data[i]);
  }
  return pieces;
}
