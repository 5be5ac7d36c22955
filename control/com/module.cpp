#include "control/com/module.h"

#include <olectl.h>

#include <atomic>

#include "control/com/class_factory.h"
#include "control/com/com_boundary.h"
#include "control/com/control_window.h"
#include "control/com/guids.h"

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

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    // The class's window procedure leaves with the module.
    UnregisterControlWindowClass();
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

STDAPI DllCanUnloadNow() { return g_locks == 0 ? S_OK : S_FALSE; }
