#include "control/com/module.h"

#include <olectl.h>

#include <atomic>

#include "control/com/class_factory.h"
#include "control/com/com_boundary.h"
#include "control/com/control_window.h"
#include "control/com/guids.h"
#include "control/com/type_info.h"

namespace {
HINSTANCE g_instance = nullptr;
std::atomic<long> g_locks{0};
}  // namespace

HINSTANCE ModuleInstance() { return g_instance; }
void ModuleLock() { ++g_locks; }
void ModuleUnlock() { --g_locks; }

std::wstring LoadModuleString(UINT id) {
  const wchar_t* text = nullptr;
  // With a zero length LoadStringW hands out a read-only pointer into the resource itself.
  int n = LoadStringW(g_instance, id, reinterpret_cast<LPWSTR>(&text), 0);
  return n > 0 ? std::wstring(text, n) : std::wstring();
}

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(g_instance, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) return path.substr(0, n);
    path.resize(path.size() * 2);
  }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    // The class's window procedure leaves with the module.
    UnregisterControlWindowClass();
    // Unloaded by FreeLibrary, the kept type library is released with the module's statics
    // (after this function); when the process ends, it is left to the system.
    if (reserved) AbandonPagewrenTypeLibrary();
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return ComBoundary([&]() -> HRESULT {
    if (!out) return E_POINTER;
    *out = nullptr;
    CClassFactory::Create create = nullptr;
    if (IsEqualCLSID(clsid, CLSID_Pagewren))
      create = CreatePagewrenControl;
    else if (IsEqualCLSID(clsid, CLSID_PagewrenPropPage))
      create = CreatePagewrenPropPage;
    else
      return CLASS_E_CLASSNOTAVAILABLE;
    CClassFactory* factory = new CClassFactory(create);
    HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
  });
}

// The kept type library is no lock: it goes here, outside the loader lock, before COM unloads.
STDAPI DllCanUnloadNow() {
  if (g_locks != 0) return S_FALSE;
  ReleasePagewrenTypeLibrary();
  return S_OK;
}
