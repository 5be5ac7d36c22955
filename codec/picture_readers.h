// The decoders behind LoadPicture, each on a whole file in memory. Each returns 1, or -47 with
// `out` empty when the data is not a complete picture of its format. A transparent pixel counts
// by its colour.
#pragma once
#include <string>

#include "codec/mono_bitmap.h"

// Ours, the same on every platform.
int ReadBmp(const std::string& file, MonoBitmap* out);

// Through the platform's picture decoder (platform/picture_decoder.h).
int ReadPng(const std::string& file, MonoBitmap* out);
int ReadJpeg(const std::string& file, MonoBitmap* out);
int ReadGif(const std::string& file, MonoBitmap* out);
