// Creates Pagewren by its ProgID and builds the PDU of a text message through IDispatch, the
// way any late-bound C++ host calls it. No phone is needed.
//   encode [NUMBER [TEXT]]      (defaults: +491701234567, a greeting)
// Register Pagewren.ocx of the same bitness as this program first (regsvr32).
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>

namespace {

// A VARIANT that frees what it holds when it goes out of scope.
struct Variant {
  VARIANT v;
  Variant() { VariantInit(&v); }
  ~Variant() { VariantClear(&v); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

HRESULT Invoke(IDispatch* object, const wchar_t* name, WORD flags, VARIANT* args, UINT count,
               VARIANT* result) {
  DISPID id;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // DISPPARAMS holds the arguments last to first; a property write names its value.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params = {args, flags == DISPATCH_PROPERTYPUT ? &put : nullptr, count,
                       flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                        nullptr);
}

std::wstring Widen(const char* text) {
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::wstring number = argc > 1 ? Widen(argv[1]) : L"+491701234567";
  const std::wstring text = argc > 2 ? Widen(argv[2]) : L"Hello from C++";
  if (FAILED(CoInitialize(nullptr))) return 1;
  int exit_code = 1;
  CLSID clsid;
  IDispatch* phone = nullptr;
  if (SUCCEEDED(CLSIDFromProgID(L"Pagewren", &clsid)))
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                     reinterpret_cast<void**>(&phone));
  if (!phone) {
    std::printf("Pagewren could not be created: is Pagewren.ocx registered?\n");
  } else {
    Variant args[3];  // last to first: Code, Text, Phone
    V_VT(&args[0].v) = VT_I4;
    V_I4(&args[0].v) = 1;
    V_VT(&args[1].v) = VT_BSTR;
    V_BSTR(&args[1].v) = SysAllocString(text.c_str());
    V_VT(&args[2].v) = VT_BSTR;
    V_BSTR(&args[2].v) = SysAllocString(number.c_str());
    // Variant holds nothing but its VARIANT, so the array is an array of VARIANTs.
    static_assert(sizeof(Variant) == sizeof(VARIANT), "Variant adds no members");
    Variant pdus;
    HRESULT hr = Invoke(phone, L"SMSEncode", DISPATCH_METHOD, &args[0].v, 3, &pdus.v);
    if (SUCCEEDED(hr) && V_VT(&pdus.v) == VT_BSTR && SysStringLen(V_BSTR(&pdus.v)) > 0) {
      std::printf("%ls", V_BSTR(&pdus.v));
      exit_code = 0;
    } else {
      Variant error;
      Invoke(phone, L"GetLastError", DISPATCH_METHOD, nullptr, 0, &error.v);
      std::printf("Cannot encode: error %ld\n", V_VT(&error.v) == VT_I4 ? V_I4(&error.v) : 0L);
    }
    phone->Release();
  }
  CoUninitialize();
  return exit_code;
}
