// CPagewrenPropPage: the control's one property page, "General". It shows nothing and exchanges
// no properties; it is there so that containers find the page the control names.
#include <ocidl.h>
#include <olectl.h>

#include "control/com/class_factory.h"
#include "control/com/com_boundary.h"
#include "control/com/com_ptr.h"
#include "control/com/module.h"
#include "control/com/unknown_impl.h"
#include "control/com/resource.h"

namespace {

// The page dialog's size in dialog units.
constexpr int kPageWidthDlu = 250;
constexpr int kPageHeightDlu = 62;

INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

LPOLESTR CoTaskString(const std::wstring& text) {
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy) lstrcpyW(copy, text.c_str());
  return copy;
}

class CPagewrenPropPage : public CUnknownImpl<IPropertyPage> {
 public:
  ~CPagewrenPropPage() override {
    if (dialog_) DestroyWindow(dialog_);
  }

  STDMETHODIMP SetPageSite(IPropertyPageSite* site) override {
    return ComBoundary([&]() -> HRESULT {
      site_ = ComPtr<IPropertyPageSite>::Share(site);
      return S_OK;
    });
  }
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL) override {
    return ComBoundary([&]() -> HRESULT {
      if (!rect) return E_POINTER;
      if (dialog_) return S_OK;
      dialog_ = CreateDialogParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_PROPPAGE_PAGEWREN),
                                   parent, PageProc, 0);
      if (!dialog_) return E_FAIL;
      return Move(rect);
    });
  }
  STDMETHODIMP Deactivate() override {
    return ComBoundary([&]() -> HRESULT {
      if (dialog_) DestroyWindow(dialog_);
      dialog_ = nullptr;
      return S_OK;
    });
  }
  STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override {
    return ComBoundary([&]() -> HRESULT {
      if (!info) return E_POINTER;
      const LONG units = GetDialogBaseUnits();
      info->cb = sizeof *info;
      info->pszTitle = CoTaskString(LoadModuleString(IDS_PAGEWREN_PPG_CAPTION));
      info->size.cx = MulDiv(kPageWidthDlu, LOWORD(units), 4);
      info->size.cy = MulDiv(kPageHeightDlu, HIWORD(units), 8);
      info->pszDocString = nullptr;
      info->pszHelpFile = nullptr;
      info->dwHelpContext = 0;
      return info->pszTitle ? S_OK : E_OUTOFMEMORY;
    });
  }
  STDMETHODIMP SetObjects(ULONG, IUnknown**) override { return S_OK; }
  STDMETHODIMP Show(UINT command) override {
    return ComBoundary([&]() -> HRESULT {
      if (dialog_) ShowWindow(dialog_, command);
      return S_OK;
    });
  }
  STDMETHODIMP Move(LPCRECT rect) override {
    return ComBoundary([&]() -> HRESULT {
      if (!rect) return E_POINTER;
      if (dialog_)
        MoveWindow(dialog_, rect->left, rect->top, rect->right - rect->left,
                   rect->bottom - rect->top, TRUE);
      return S_OK;
    });
  }
  STDMETHODIMP IsPageDirty() override { return S_FALSE; }
  STDMETHODIMP Apply() override { return S_OK; }
  STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }

 private:
  ComPtr<IPropertyPageSite> site_;
  HWND dialog_ = nullptr;
};

}  // namespace

HRESULT CreatePagewrenPropPage(REFIID iid, void** out) {
  CPagewrenPropPage* page = new CPagewrenPropPage();
  HRESULT hr = page->QueryInterface(iid, out);
  page->Release();
  return hr;
}
