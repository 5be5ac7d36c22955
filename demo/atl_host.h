// atl.dll's control container, the window class "AtlAxWin" that creates a control from the
// class identifier in its window text. mingw ships no header for it, and an import library for
// x86_64 only, so the two entry points are looked up at run time.
#pragma once
#include <windows.h>
#include <unknwn.h>

namespace atl_host {

// Loads atl.dll for the rest of the process and registers AtlAxWin; false when it is missing.
bool Init();
// The control an AtlAxWin window holds.
HRESULT GetControl(HWND host, IUnknown** control);

}  // namespace atl_host
