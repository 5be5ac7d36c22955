/*
 * Finds two functions of atl.dll at run time and forwards calls to them. Init and GetControl share
 * one module object, built on first use, and check its pointers before calling through them, so a
 * system without the library gets a failure result rather than a call through null.
 */
#include "demo/atl_host.h"

namespace atl_host {

namespace {

using AtlAxWinInitFn = BOOL(WINAPI*)();
using AtlAxGetControlFn = HRESULT(WINAPI*)(HWND, IUnknown**);

// The windows of the container live as long as the program: so does the module.
class CAtlModule {
 public:
  CAtlModule() : module_(LoadLibraryW(L"atl.dll")) {
    if (!module_) return;
    // The step through void* avoids GCC's warning about casts between unrelated function types.
    init_ = reinterpret_cast<AtlAxWinInitFn>(
        reinterpret_cast<void*>(GetProcAddress(module_, "AtlAxWinInit")));
    get_control_ = reinterpret_cast<AtlAxGetControlFn>(
        reinterpret_cast<void*>(GetProcAddress(module_, "AtlAxGetControl")));
  }
  ~CAtlModule() {
    if (module_) FreeLibrary(module_);
  }
  CAtlModule(const CAtlModule&) = delete;
  CAtlModule& operator=(const CAtlModule&) = delete;

  AtlAxWinInitFn init() const { return init_; }
  AtlAxGetControlFn get_control() const { return get_control_; }

 private:
  HMODULE module_;
  AtlAxWinInitFn init_ = nullptr;
  AtlAxGetControlFn get_control_ = nullptr;
};

const CAtlModule& Module() {
  static const CAtlModule module;
  return module;
}

}  // namespace

bool Init() { return Module().init() && Module().get_control() && Module().init()(); }

HRESULT GetControl(HWND host, IUnknown** control) {
  if (!control) return E_POINTER;
  *control = nullptr;
  // *control is already null here, so the caller is not left with a stale pointer.
  if (!Module().get_control()) return E_NOTIMPL;
  return Module().get_control()(host, control);
}

}  // namespace atl_host
