// Prints every member of the registered type library as object browsers see it, through
// ITypeInfo::GetDocumentation and GetNames, one line each:
//   interface|NAME|HELP
//   property|NAME|TYPE|HELP        (a propget/propput pair, or a property field)
//   method|NAME|PARAM,PARAM|TYPE|HELP
//   event|NAME|PARAM,PARAM|HELP
// tests/wine/manual_check compares this with the reference manual. Exit code 1 when the library
// cannot be loaded.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control/com/guids.h"

namespace {

std::string Narrow(const wchar_t* text) {
  if (!text) return "";
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
  return out;
}

// Name and help string of a member (MEMBERID_NIL: of the type itself).
void Documentation(ITypeInfo* info, MEMBERID id, std::string* name, std::string* help) {
  BSTR n = nullptr, h = nullptr;
  info->GetDocumentation(id, &n, &h, nullptr, nullptr);
  *name = Narrow(n);
  *help = Narrow(h);
  SysFreeString(n);
  SysFreeString(h);
}

const char* TypeName(VARTYPE vt) {
  switch (vt) {
    case VT_I4: return "long";
    case VT_BSTR: return "BSTR";
    case VT_VOID: return "void";
    case VT_BOOL: return "VARIANT_BOOL";
    case VT_VARIANT: return "VARIANT";
    default: return "other";
  }
}

// The parameter names of a function, comma-separated; "?" for a parameter without a name.
std::string Parameters(ITypeInfo* info, const FUNCDESC* func) {
  std::vector<BSTR> names(func->cParams + 1, nullptr);
  UINT count = 0;
  info->GetNames(func->memid, names.data(), static_cast<UINT>(names.size()), &count);
  std::string list;
  for (int i = 1; i <= func->cParams; ++i)
    list += (i > 1 ? "," : "") + (i < static_cast<int>(count) ? Narrow(names[i]) : "?");
  for (BSTR name : names) SysFreeString(name);
  return list;
}

void Dump(ITypeLib* library, REFGUID guid, bool events) {
  ITypeInfo* info = nullptr;
  if (FAILED(library->GetTypeInfoOfGuid(guid, &info))) return;
  std::string name, help;
  Documentation(info, MEMBERID_NIL, &name, &help);
  std::printf("interface|%s|%s\n", name.c_str(), help.c_str());
  TYPEATTR* attr = nullptr;
  info->GetTypeAttr(&attr);
  for (UINT i = 0; i < attr->cVars; ++i) {
    VARDESC* var = nullptr;
    if (FAILED(info->GetVarDesc(i, &var))) continue;
    Documentation(info, var->memid, &name, &help);
    std::printf("property|%s|%s|%s\n", name.c_str(), TypeName(var->elemdescVar.tdesc.vt),
                help.c_str());
    info->ReleaseVarDesc(var);
  }
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* func = nullptr;
    if (FAILED(info->GetFuncDesc(i, &func))) continue;
    // A dispinterface also lists IDispatch's own methods (DISPIDs of 0x60000000 and above);
    // a property's propput twin says nothing its propget does not.
    if (func->memid < 0x60000000 && func->invkind != INVOKE_PROPERTYPUT) {
      Documentation(info, func->memid, &name, &help);
      if (func->invkind == INVOKE_PROPERTYGET)
        std::printf("property|%s|%s|%s\n", name.c_str(), TypeName(func->elemdescFunc.tdesc.vt),
                    help.c_str());
      else if (events)
        std::printf("event|%s|%s|%s\n", name.c_str(), Parameters(info, func).c_str(), help.c_str());
      else
        std::printf("method|%s|%s|%s|%s\n", name.c_str(), Parameters(info, func).c_str(),
                    TypeName(func->elemdescFunc.tdesc.vt), help.c_str());
    }
    info->ReleaseFuncDesc(func);
  }
  info->ReleaseTypeAttr(attr);
  info->Release();
}

}  // namespace

int main() {
  ITypeLib* library = nullptr;
  if (FAILED(LoadRegTypeLib(LIBID_PAGEWRENLib, 2, 5, 0x409, &library))) {
    std::fprintf(stderr, "type library PAGEWRENLib 2.5 is not registered\n");
    return 1;
  }
  BSTR n = nullptr, h = nullptr;
  library->GetDocumentation(-1, &n, &h, nullptr, nullptr);
  std::printf("library|%s|%s\n", Narrow(n).c_str(), Narrow(h).c_str());
  SysFreeString(n);
  SysFreeString(h);
  Dump(library, DIID__DPagewren, false);
  Dump(library, DIID__DPagewrenEvents, true);
  library->Release();
  return 0;
}
