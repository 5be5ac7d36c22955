// HKEY with the lifetime of a scope, and the few registry writes registration needs.
#pragma once
#include <windows.h>

#include <string>

class CRegKey {
 public:
  CRegKey() = default;
  ~CRegKey() {
    if (key_) RegCloseKey(key_);
  }
  CRegKey(const CRegKey&) = delete;
  CRegKey& operator=(const CRegKey&) = delete;

  // Creates the key when missing.
  bool Create(HKEY parent, const std::wstring& path) {
    return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key_,
                           nullptr) == ERROR_SUCCESS;
  }
  // nullptr: the key's default value.
  bool SetString(const wchar_t* name, const std::wstring& value) {
    return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
  }

 private:
  HKEY key_ = nullptr;
};
