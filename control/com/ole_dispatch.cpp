// IDispatch by DISPID over the control's property and method tables, with the arguments coerced
// the way automation clients expect (VariantChangeType); IProvideClassInfo2; the connection
// point container.
#include <vector>

#include "control/com/bstr.h"
#include "control/com/com_boundary.h"
#include "control/com/guids.h"
#include "control/com/pagewren_com.h"
#include "control/com/type_info.h"
#include "control/com/variant.h"
#include "control/method_table.h"
#include "control/properties.h"

namespace {

// Coerces one argument (also one passed by reference) to the type a parameter wants.
HRESULT ToHostValue(const VARIANT& arg, CHostValue::Type type, CHostValue* out) {
  CVariant value;
  HRESULT hr = VariantCopyInd(value.get(), const_cast<VARIANT*>(&arg));
  if (FAILED(hr)) return hr;
  hr = VariantChangeType(value.get(), value.get(), 0, type == CHostValue::kText ? VT_BSTR : VT_I4);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  *out = type == CHostValue::kText ? CHostValue::Text(FromBstr(V_BSTR(value.get())))
                                   : CHostValue::Number(V_I4(value.get()));
  return S_OK;
}

void SetResult(const CHostValue& value, VARIANT* result) {
  if (!result) return;
  VariantInit(result);
  if (value.type == CHostValue::kNumber) {
    V_VT(result) = VT_I4;
    V_I4(result) = value.number;
  } else if (value.type == CHostValue::kText) {
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = CBstr(value.text).detach();
  }
}

}  // namespace

STDMETHODIMP CPagewrenCom::GetTypeInfoCount(UINT* count) {
  return ComBoundary([&]() -> HRESULT {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) {
  return ComBoundary([&]() -> HRESULT {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return LoadPagewrenTypeInfo(DIID__DPagewren, lcid, out);
  });
}

STDMETHODIMP CPagewrenCom::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                         DISPID* dispids) {
  return ComBoundary([&]() -> HRESULT {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (count == 0) return S_OK;
    if (!names || !dispids) return E_POINTER;
    HRESULT hr = S_OK;
    dispids[0] =
        names[0] ? FindDispid(reinterpret_cast<const char16_t*>(names[0])) : kUnknownDispid;
    if (dispids[0] == kUnknownDispid) hr = DISP_E_UNKNOWNNAME;
    // The parameters have no names to look up.
    for (UINT i = 1; i < count; ++i) {
      dispids[i] = DISPID_UNKNOWN;
      hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  });
}

STDMETHODIMP CPagewrenCom::Invoke(DISPID dispid, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                  VARIANT* result, EXCEPINFO*, UINT* arg_error) {
  return ComBoundary([&]() -> HRESULT {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    DISPPARAMS no_args = {nullptr, nullptr, 0, 0};
    if (!params) params = &no_args;
    if (params->cArgs > 0 && !params->rgvarg) return E_INVALIDARG;

    if (const CPropertyInfo* property = FindProperty(dispid)) {
      if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (property->read_only) return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        if (params->cNamedArgs != 1 || !params->rgdispidNamedArgs ||
            params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
          return DISP_E_PARAMNOTOPTIONAL;
        CHostValue value;
        HRESULT hr = ToHostValue(params->rgvarg[0], property->type, &value);
        if (FAILED(hr)) {
          if (arg_error) *arg_error = 0;
          return hr;
        }
        ctrl_.PutProperty(dispid, value);
        return S_OK;
      }
      if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
      if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
      SetResult(ctrl_.GetProperty(dispid), result);
      return S_OK;
    }

    const CMethodInfo* method = FindMethod(dispid);
    if (!method) return DISP_E_MEMBERNOTFOUND;
    // Scripts read a method without parameters like a property ("x = ctl.GetModel").
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    const std::string types = method->params;
    if (params->cArgs != types.size()) return DISP_E_BADPARAMCOUNT;
    CMethodInfo::Args args(types.size());
    for (UINT i = 0; i < types.size(); ++i) {
      UINT position = params->cArgs - 1 - i;  // DISPPARAMS holds the arguments last to first
      HRESULT hr =
          ToHostValue(params->rgvarg[position], static_cast<CHostValue::Type>(types[i]), &args[i]);
      if (FAILED(hr)) {
        if (arg_error) *arg_error = position;
        return hr;
      }
    }
    // A host may release the control from inside a method (through an event or a message).
    ComPtr<IDispatch> self = ComPtr<IDispatch>::Share(this);
    SetResult(method->invoke(ctrl_, args), result);
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::GetClassInfo(ITypeInfo** out) {
  return ComBoundary(
      [&]() -> HRESULT { return LoadPagewrenTypeInfo(CLSID_Pagewren, LOCALE_NEUTRAL, out); });
}

STDMETHODIMP CPagewrenCom::GetGUID(DWORD kind, GUID* guid) {
  return ComBoundary([&]() -> HRESULT {
    if (!guid) return E_POINTER;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
      *guid = GUID_NULL;
      return E_INVALIDARG;
    }
    *guid = DIID__DPagewrenEvents;
    return S_OK;
  });
}

STDMETHODIMP CPagewrenCom::EnumConnectionPoints(IEnumConnectionPoints** out) {
  return ComBoundary([&]() -> HRESULT { return CreateConnectionPointEnumerator(&events_, out); });
}

STDMETHODIMP CPagewrenCom::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  return ComBoundary([&]() -> HRESULT {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, DIID__DPagewrenEvents)) return CONNECT_E_NOCONNECTION;
    *out = &events_;
    events_.AddRef();
    return S_OK;
  });
}
