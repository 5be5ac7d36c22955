// Loading a logo picture file into a MonoBitmap.
#pragma once
#include <string>

#include "codec/input_file.h"
#include "codec/mono_bitmap.h"

// The largest picture file read: larger than any picture kMaxPixels allows in any format we read.
constexpr std::size_t kMaxPictureFileSize = std::size_t{64} << 20;

// Decodes the picture file as LoadPicture does, from the bytes the caller read: -47 when there
// are none.
int DecodePicture(const InputFile& file, MonoBitmap* out);

// Reads the picture file `path` with the reader its extension names, without regard to case:
// BMP, GIF, JPG or PNG. Returns 1, or -47 (rc::kPictureUnreadable) when the file is missing,
// has any other extension (also "JPEG" and none), or does not decode as that format; `out` is
// then empty.
int LoadPicture(const std::string& path, MonoBitmap* out);
