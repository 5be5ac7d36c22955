#include "control/com/type_info.h"

#include <mutex>
#include <string>

#include "control/com/com_ptr.h"
#include "control/com/guids.h"
#include "control/com/module.h"

namespace {

// The library is found once and then serves every call of every instance, whatever locale it
// asks for: there is only the one library. Objects on several apartment threads share it.
std::mutex g_mutex;
ComPtr<ITypeLib> g_library;

HRESULT FindLibrary(LCID lcid, ITypeLib** out) {
  HRESULT hr = LoadRegTypeLib(LIBID_PAGEWRENLib, kTypeLibMajor, kTypeLibMinor, lcid, out);
  // The system's look-up tries the asked locale, its primary language and the neutral one, but
  // never the library's own locale, under which it is registered.
  if (FAILED(hr) && lcid != kTypeLibLocale)
    hr = LoadRegTypeLib(LIBID_PAGEWRENLib, kTypeLibMajor, kTypeLibMinor, kTypeLibLocale, out);
  // Not registered (or not for this bitness): the library inside our own file, left unregistered.
  if (FAILED(hr)) {
    const std::wstring path = ModulePath();
    hr = path.empty() ? TYPE_E_CANTLOADLIBRARY : LoadTypeLibEx(path.c_str(), REGKIND_NONE, out);
  }
  return hr;
}

ComPtr<ITypeLib> Library(LCID lcid, HRESULT* hr) {
  std::lock_guard<std::mutex> lock(g_mutex);
  *hr = g_library ? S_OK : FindLibrary(lcid, g_library.put());
  return g_library;
}

}  // namespace

HRESULT LoadPagewrenTypeInfo(REFGUID guid, LCID lcid, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  HRESULT hr = S_OK;
  ComPtr<ITypeLib> library = Library(lcid, &hr);
  if (FAILED(hr)) return hr;
  return library->GetTypeInfoOfGuid(guid, out);
}

void ReleasePagewrenTypeLibrary() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_library.reset();
}

void AbandonPagewrenTypeLibrary() {
  // No lock: a thread the system ended while holding it would never give it back.
  g_library.detach();
}
