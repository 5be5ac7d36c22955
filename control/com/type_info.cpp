#include "control/com/type_info.h"

#include "control/com/com_ptr.h"
#include "control/com/guids.h"

HRESULT LoadPagewrenTypeInfo(REFGUID guid, LCID lcid, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<ITypeLib> library;
  HRESULT hr = LoadRegTypeLib(LIBID_PAGEWRENLib, kTypeLibMajor, kTypeLibMinor, lcid, library.put());
  if (FAILED(hr)) return hr;
  return library->GetTypeInfoOfGuid(guid, out);
}
