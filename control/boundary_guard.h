// The edge where the host calls in (a COM method, an exported function, a window procedure):
// nothing the control does may throw past it. An allocation that fails becomes the caller's
// "out of memory" result, anything else its "unexpected" result; the call is then over and
// the control stays usable.
#pragma once
#include <new>

template <typename Result, typename Body>
Result GuardedCall(Result out_of_memory, Result unexpected, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return out_of_memory;
  } catch (...) {
    return unexpected;
  }
}
