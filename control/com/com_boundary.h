// Every COM method and exported function of the control runs its body through ComBoundary, so
// no C++ exception reaches the host: E_OUTOFMEMORY for a failed allocation, E_UNEXPECTED for
// anything else.
#pragma once
#include <windows.h>

#include "control/boundary_guard.h"

template <typename Body>
HRESULT ComBoundary(Body&& body) noexcept {
  return GuardedCall<HRESULT>(E_OUTOFMEMORY, E_UNEXPECTED, body);
}
