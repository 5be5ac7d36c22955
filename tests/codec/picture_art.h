// A MonoBitmap as text, one line a row from the top, '#' black and '.' white, so a failed test
// shows the picture it got.
#pragma once
#include <string>

#include "codec/mono_bitmap.h"

inline std::string Art(const MonoBitmap& bitmap) {
  std::string art;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) art += bitmap.IsBlack(x, y) ? '#' : '.';
    art += '\n';
  }
  return art;
}
