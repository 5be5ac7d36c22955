// Loading a logo picture file into a MonoBitmap.
#pragma once
#include <string>

#include "codec/mono_bitmap.h"

// Reads the picture file `path` with the reader its extension names, without regard to case:
// BMP, GIF, JPG or PNG. Returns 1, or -47 (rc::kPictureUnreadable) when the file is missing,
// has any other extension (also "JPEG" and none), or does not decode as that format; `out` is
// then empty.
int LoadPicture(const std::string& path, MonoBitmap* out);
