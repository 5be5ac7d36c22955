// Reading a file the host names as the input of a builder (a MIDI file, a Siemens object).
#pragma once
#include <cstddef>
#include <optional>
#include <string>

// A file the host named, as the driver read it: its name (the picture reader goes by its
// extension, and some kinds carry the name) and its bytes, nothing when it could not be read.
struct InputFile {
  std::string name;
  std::optional<std::string> bytes;
};

// Reads the whole file at `path` into `bytes`. rc::kOk; rc::kCannotBuild for a file of more
// than `max_octets` octets; -47 (rc::kPictureUnreadable, which covers every unreadable input
// file) when it is missing or cannot be read.
int ReadInputFile(const std::string& path, std::size_t max_octets, std::string* bytes);
