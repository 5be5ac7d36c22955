// The picture formats of the logo kinds, built from a MonoBitmap as hex text. Each writes the
// picture at its own size, a 1 bit for a black pixel, and counts positions outside it as white.
#pragma once
#include <string>
#include <vector>

#include "codec/mono_bitmap.h"

namespace logo {

// The largest width or height of the formats that give them one octet.
constexpr int kMaxOctetSide = 255;

// Row y from column x0 on, as `octets` octets; the leftmost pixel in bit 7 of the first.
std::string PackRow(const MonoBitmap& picture, int x0, int y, int octets);
// `count` rows from row y0 downward, each as PackRow gives it.
std::string PackRows(const MonoBitmap& picture, int x0, int y0, int octets, int count);

// Nokia OTA bitmap: info field, width, height, depth 1, rows from the top. Empty when a side
// does not fit its octet.
std::string OtaBitmap(const MonoBitmap& picture);

// Nokia operator code: MCC and MNC as three octets of semi-octets (460 and 0 give 64F000).
// Empty for an MCC outside 0 to 999 or an MNC outside 0 to 99.
std::string OperatorCode(int mcc, int mnc);

// A complete 1-bit Windows bitmap file: palette white, black; rows from the bottom.
std::string BmpFileImage(const MonoBitmap& picture);

// Alcatel bitmap: width, height, then the columns from the left, each from the bottom row
// upward in whole 16-bit words. Empty when a side does not fit its octet.
std::string AlcatelBitmap(const MonoBitmap& picture);
// The name an Alcatel logo carries in its title, made from the picture's file name.
std::string AlcatelName(const std::string& file_name);

// One part of an EMS picture: its information elements and the text that follows them.
struct EmsPiece {
  std::string elements;
  std::string text;
};
// The parts of an EMS picture; empty when it needs more parts than a message list holds.
std::vector<EmsPiece> EmsPicture(const MonoBitmap& picture);

}  // namespace logo
