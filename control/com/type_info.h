// The type information of the control's classes and interfaces, from the registered library.
#pragma once
#include <ole2.h>

HRESULT LoadPagewrenTypeInfo(REFGUID guid, LCID lcid, ITypeInfo** out);
