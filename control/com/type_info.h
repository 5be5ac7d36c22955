// The control's type library, found for whatever locale a host asks for and kept once per
// process.
#pragma once
#include <ole2.h>

// The type information of one of the library's classes or interfaces.
HRESULT LoadPagewrenTypeInfo(REFGUID guid, LCID lcid, ITypeInfo** out);

// Lets the kept library go when the module may unload; a later call finds it again.
void ReleasePagewrenTypeLibrary();
// When the process ends: drops the library without calling into oleaut32, which the system
// reclaims with everything else.
void AbandonPagewrenTypeLibrary();
