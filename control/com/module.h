// The in-process server: its instance handle, and the count of live objects and locks that
// decides whether COM may unload it.
#pragma once
#include <windows.h>

#include <string>

HINSTANCE ModuleInstance();
void ModuleLock();
void ModuleUnlock();

// Counts one live object of the server for as long as it lives.
class CModuleLock {
 public:
  CModuleLock() { ModuleLock(); }
  ~CModuleLock() { ModuleUnlock(); }
  CModuleLock(const CModuleLock&) = delete;
  CModuleLock& operator=(const CModuleLock&) = delete;
};

// A string of the module's string table.
std::wstring LoadModuleString(UINT id);
// The full path of the module's file; empty when the system cannot say.
std::wstring ModulePath();
