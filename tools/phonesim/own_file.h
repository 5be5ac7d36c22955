// Opening the files the simulator is pointed at (its control FIFO, its transcript) so that it
// cannot be led elsewhere: never through a symbolic link, and never a file another user owns.
#pragma once
#include <sys/types.h>

#include <string>

namespace phonesim {

// Whether the open `fd` is of `type` (S_IFIFO, S_IFREG) and belongs to this process's user;
// otherwise false with `error` naming `path`.
bool IsOwnFile(int fd, mode_t type, const std::string& path, std::string* error);

// Opens `path` to write from its start: created new (owner-only, exclusively), or an existing
// regular file of this user emptied. -1 with `error` set otherwise.
int OpenOwnFileForWriting(const std::string& path, std::string* error);

}  // namespace phonesim
