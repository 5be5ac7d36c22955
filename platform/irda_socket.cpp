#include "platform/irda_socket.h"

#include <utility>

namespace platform {
namespace {
IrdaSocketFactory& Factory() {
  static IrdaSocketFactory factory;
  return factory;
}
}  // namespace

std::unique_ptr<IrdaSocket> CreateIrdaSocket() {
  if (Factory()) return Factory()();
  return CreateSystemIrdaSocket();
}

void SetIrdaSocketFactory(IrdaSocketFactory factory) { Factory() = std::move(factory); }

}  // namespace platform
