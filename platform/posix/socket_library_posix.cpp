#include "platform/socket_library.h"

namespace platform {

SocketLibrary::SocketLibrary() : started_(true), version11_(true) {}
SocketLibrary::~SocketLibrary() = default;

}  // namespace platform
