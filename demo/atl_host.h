// atl.dll's control container, the window class "AtlAxWin". mingw ships the import library
// but no header.
#pragma once
#include <windows.h>
#include <unknwn.h>

extern "C" BOOL WINAPI AtlAxWinInit();
extern "C" HRESULT WINAPI AtlAxGetControl(HWND hwnd, IUnknown** control);
