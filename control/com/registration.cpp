// DllRegisterServer and DllUnregisterServer: the type library from the module's own resources,
// then the control and its property page as creatable classes.
#include <olectl.h>

#include <string>

#include "control/com/com_boundary.h"
#include "control/com/com_ptr.h"
#include "control/com/guids.h"
#include "control/com/module.h"
#include "control/com/registry_key.h"
#include "control/com/resource.h"

namespace {

constexpr DWORD kControlMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
                                     OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
                                     OLEMISC_RECOMPOSEONRESIZE;
const wchar_t kControlProgId[] = L"Pagewren";
const wchar_t kPageProgId[] = L"PagewrenPropPage";

std::wstring GuidText(REFGUID guid) {
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

bool SetKey(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
  CRegKey key;
  return key.Create(HKEY_CLASSES_ROOT, path) && key.SetString(name, value);
}

// The class key, its in-process server with apartment threading, and the ProgID both ways.
bool RegisterServerClass(REFCLSID clsid, const wchar_t* prog_id, const std::wstring& type_name,
                         const std::wstring& server) {
  const std::wstring key = L"CLSID\\" + GuidText(clsid);
  return SetKey(key, nullptr, type_name) && SetKey(key + L"\\ProgID", nullptr, prog_id) &&
         SetKey(key + L"\\InprocServer32", nullptr, server) &&
         SetKey(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
         SetKey(prog_id, nullptr, type_name) &&
         SetKey(std::wstring(prog_id) + L"\\CLSID", nullptr, GuidText(clsid));
}

bool RegisterControl(const std::wstring& server) {
  const std::wstring key = L"CLSID\\" + GuidText(CLSID_Pagewren);
  const std::wstring version =
      std::to_wstring(kTypeLibMajor) + L"." + std::to_wstring(kTypeLibMinor);
  return RegisterServerClass(CLSID_Pagewren, kControlProgId, LoadModuleString(IDS_PAGEWREN),
                             server) &&
         SetKey(key + L"\\Control", nullptr, L"") && SetKey(key + L"\\MiscStatus", nullptr, L"0") &&
         SetKey(key + L"\\MiscStatus\\1", nullptr, std::to_wstring(kControlMiscStatus)) &&
         SetKey(key + L"\\ToolboxBitmap32", nullptr,
                server + L", " + std::to_wstring(IDB_PAGEWREN)) &&
         SetKey(key + L"\\TypeLib", nullptr, GuidText(LIBID_PAGEWRENLib)) &&
         SetKey(key + L"\\Version", nullptr, version);
}

bool UnregisterServerClass(REFCLSID clsid, const wchar_t* prog_id) {
  const std::wstring key = L"CLSID\\" + GuidText(clsid);
  LSTATUS class_removed = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  LSTATUS prog_id_removed = RegDeleteTreeW(HKEY_CLASSES_ROOT, prog_id);
  return class_removed == ERROR_SUCCESS && prog_id_removed == ERROR_SUCCESS;
}

#ifdef _WIN64
constexpr SYSKIND kSysKind = SYS_WIN64;
#else
constexpr SYSKIND kSysKind = SYS_WIN32;
#endif

}  // namespace

STDAPI DllRegisterServer() {
  return ComBoundary([&]() -> HRESULT {
    const std::wstring server = ModulePath();
    ComPtr<ITypeLib> library;
    if (server.empty() || FAILED(LoadTypeLibEx(server.c_str(), REGKIND_REGISTER, library.put())))
      return SELFREG_E_TYPELIB;
    if (!RegisterControl(server) ||
        !RegisterServerClass(CLSID_PagewrenPropPage, kPageProgId,
                             LoadModuleString(IDS_PAGEWREN_PPG), server))
      return SELFREG_E_CLASS;
    return S_OK;
  });
}

STDAPI DllUnregisterServer() {
  return ComBoundary([&]() -> HRESULT {
    if (FAILED(UnRegisterTypeLib(LIBID_PAGEWRENLib, kTypeLibMajor, kTypeLibMinor, kTypeLibLocale,
                                 kSysKind)))
      return SELFREG_E_TYPELIB;
    bool control_removed = UnregisterServerClass(CLSID_Pagewren, kControlProgId);
    bool page_removed = UnregisterServerClass(CLSID_PagewrenPropPage, kPageProgId);
    return control_removed && page_removed ? S_OK : SELFREG_E_CLASS;
  });
}
