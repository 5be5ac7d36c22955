// Identifiers of the server's classes and interfaces. The type library's own (LIBID, CLSID of the
// control, DIIDs of its two dispatch interfaces) come from the IDL; the property page's class is
// not part of the type library.
#pragma once
#include <objbase.h>

#include "pagewren_h.h"

extern "C" const CLSID CLSID_PagewrenPropPage;

constexpr WORD kTypeLibMajor = 2;
constexpr WORD kTypeLibMinor = 5;
constexpr LCID kTypeLibLocale = 0x409;
