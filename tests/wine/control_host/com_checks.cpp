// What a host finds without placing the control on a form: the registered type library,
// persistence, design-time drawing and the property page.
#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <new>
#include <set>
#include <stdexcept>

#include "control/com/bstr.h"
#include "control/com/guids.h"
#include "control/com/variant.h"
#include "tests/wine/control_host/checks.h"

namespace {

struct TypeAttr {
  ITypeInfo* info;
  TYPEATTR* attr = nullptr;
  explicit TypeAttr(ITypeInfo* i) : info(i) { info->GetTypeAttr(&attr); }
  ~TypeAttr() {
    if (attr) info->ReleaseTypeAttr(attr);
  }
};

// Asking GetNames for one name yields the member's own name without its parameters' names. The
// BSTR belongs to the caller, so it is copied and then freed. If the lookup gives no name, the
// result is an empty string, and SysFreeString accepts null.
std::wstring MemberName(ITypeInfo* info, MEMBERID id) {
  BSTR name = nullptr;
  UINT n = 0;
  info->GetNames(id, &name, 1, &n);
  std::wstring text = name ? name : L"";
  SysFreeString(name);
  return text;
}

struct MemberCounts {
  WORD fields = 0;  // property fields
  WORD gets = 0;    // propget functions
  WORD puts = 0;    // propput functions, each the twin of a propget on its DISPID (0 if not)
  WORD methods = 0;
};

// Every member of a dispatch interface as the type library declares it, by DISPID.
std::set<std::pair<MEMBERID, std::wstring>> Members(ITypeInfo* info, MemberCounts* counts) {
  std::set<std::pair<MEMBERID, std::wstring>> members;
  // The pairs hold both DISPID and name, so a propput matches a propget only if the two agree on
  // both.
  std::set<std::pair<MEMBERID, std::wstring>> gets, puts;
  TypeAttr attr(info);
  counts->fields = attr.attr->cVars;
  for (UINT i = 0; i < attr.attr->cVars; ++i) {
    VARDESC* var = nullptr;
    // A skipped field still counts in fields, which comes from cVars, but it is absent from the
    // returned set.
    if (FAILED(info->GetVarDesc(i, &var))) continue;
    members.emplace(var->memid, MemberName(info, var->memid));
    info->ReleaseVarDesc(var);
  }
  for (UINT i = 0; i < attr.attr->cFuncs; ++i) {
    FUNCDESC* func = nullptr;
    // MEMBERID is signed, so negative DISPIDs pass this test too: AboutBox at -552 stays in the
    // set, and CheckTypeLibrary looks for it there.
    if (FAILED(info->GetFuncDesc(i, &func))) continue;
    // A dispinterface also lists IDispatch's own methods (DISPIDs of 0x60000000 and above).
    if (func->memid < 0x60000000) {
      std::pair<MEMBERID, std::wstring> member(func->memid, MemberName(info, func->memid));
      // The propget and propput of one property are equal pairs and collapse into a single entry,
      // so a property appears once in the result however it is declared.
      members.insert(member);
      // Anything that is neither propget nor propput falls through to the last branch, so a
      // propputref would be counted as a method.
      if (func->invkind == INVOKE_PROPERTYGET)
        gets.insert(member);
      else if (func->invkind == INVOKE_PROPERTYPUT)
        puts.insert(member);
      else
        ++counts->methods;
    }
    info->ReleaseFuncDesc(func);
  }
  // std::includes needs sorted ranges, which a std::set gives by its iteration order. With 32
  // propgets and 31 propputs that all match, puts becomes 31. A single unmatched propput makes it
  // 0, so the caller's comparison with 31 fails.
  counts->gets = gets.size();
  // A read-only property has its propget alone.
  counts->puts =
      std::includes(gets.begin(), gets.end(), puts.begin(), puts.end()) ? puts.size() : 0;
  return members;
}

}  // namespace

void CheckTypeLibrary() {
  ComPtr<ITypeLib> library;
  HRESULT hr = LoadRegTypeLib(LIBID_PAGEWRENLib, 2, 5, 0x409, library.put());
  // Every later step reads from the library, so a failure here ends the function.
  if (!Check("type library PAGEWRENLib 2.5 is registered", SUCCEEDED(hr), Hex(hr))) return;
  TLIBATTR* lib = nullptr;
  library->GetLibAttr(&lib);
  Check("library version 2.5, locale 0x409",
        lib->wMajorVerNum == 2 && lib->wMinorVerNum == 5 && lib->lcid == 0x409);
  // The TLIBATTR is owned by the library and has to be handed back through the same object. The
  // fields are therefore read before this call.
  library->ReleaseTLibAttr(lib);
  BSTR name = nullptr, doc = nullptr, help = nullptr;
  // Index -1 asks for the documentation of the library itself instead of one of its types. The
  // three strings are BSTRs that the caller frees below.
  library->GetDocumentation(-1, &name, &doc, nullptr, &help);
  // Only the last 12 characters are compared, the length of "Pagewren.hlp", so a directory in
  // front of the name does not matter. The size test has to come first: for a shorter string
  // size() - 12 would wrap around and substr would throw.
  std::wstring help_file = help ? help : L"";
  Check("library name, help string and help file",
        name && doc && std::wstring(name) == L"PAGEWRENLib" &&
            std::wstring(doc) == L"Pagewren ActiveX Control" && help_file.size() >= 12 &&
            help_file.substr(help_file.size() - 12) == L"Pagewren.hlp",
        Narrow(name ? name : L"") + " / " + Narrow(doc ? doc : L"") + " / " + Narrow(help_file));
  SysFreeString(name);
  SysFreeString(doc);
  SysFreeString(help);

  ComPtr<ITypeInfo> dispatch, events, coclass;
  library->GetTypeInfoOfGuid(DIID__DPagewren, dispatch.put());
  library->GetTypeInfoOfGuid(DIID__DPagewrenEvents, events.put());
  library->GetTypeInfoOfGuid(CLSID_Pagewren, coclass.put());
  if (!Check("_DPagewren, _DPagewrenEvents and the coclass are in it",
             dispatch && events && coclass))
    return;
  MemberCounts counts;
  // This set is used twice: for the DISPID spot checks just below and, near the end, for comparing
  // every name with the running control.
  auto members = Members(dispatch.get(), &counts);
  // Properties are propget/propput pairs so that each can carry a help string; a client sees
  // the same dispinterface as with property fields.
  Check("_DPagewren has 31 read-write properties, 1 read-only and 53 methods",
        counts.fields == 0 && counts.gets == 32 && counts.puts == 31 && counts.methods == 53,
        std::to_string(counts.fields) + " fields, " + std::to_string(counts.gets) + " get, " +
            std::to_string(counts.puts) + " put, " + std::to_string(counts.methods) + " methods");
  // Each lookup matches the DISPID and the name together. The spelling AutoHangeup is part of the
  // interface, because late-bound clients look members up by name, so it must stay as it is.
  Check("DISPID 19 is AutoHangeup, -552 AboutBox",
        members.count({19, L"AutoHangeup"}) && members.count({DISPID_ABOUTBOX, L"AboutBox"}));
  MemberCounts event_counts;
  auto event_members = Members(events.get(), &event_counts);
  Check(
      "_DPagewrenEvents: NewMsg 1, NewReport 2, NewIncommingCall 3, ConnectionChanged 4, "
      "NewUSSD 5",
      event_counts.methods == 5 && event_members.count({1, L"NewMsg"}) &&
          event_members.count({2, L"NewReport"}) && event_members.count({3, L"NewIncommingCall"}) &&
          event_members.count({4, L"ConnectionChanged"}) && event_members.count({5, L"NewUSSD"}));
  // For a coclass cImplTypes counts the interfaces it lists. Two are expected here: the dispatch
  // interface and the event interface.
  TypeAttr co(coclass.get());
  bool defaults = co.attr->cImplTypes == 2;
  // The result doubles as the loop condition, so a wrong count skips the loop and the first
  // mismatch ends it.
  for (UINT i = 0; defaults && i < 2; ++i) {
    INT flags = 0;
    coclass->GetImplTypeFlags(i, &flags);
    // An HREFTYPE has meaning only to the type info that issued it, so the same coclass object
    // turns it into an ITypeInfo.
    HREFTYPE ref;
    ComPtr<ITypeInfo> impl;
    coclass->GetRefTypeOfImplType(i, &ref);
    coclass->GetRefTypeInfo(ref, impl.put());
    TypeAttr a(impl.get());
    // The source flag decides which GUID is expected, so the order in which the coclass lists its
    // two interfaces does not matter.
    bool source = flags & IMPLTYPEFLAG_FSOURCE;
    defaults = (flags & IMPLTYPEFLAG_FDEFAULT) &&
               IsEqualGUID(a.attr->guid, source ? DIID__DPagewrenEvents : DIID__DPagewren);
  }
  Check("the coclass's default interface and default source", defaults);

  // The control's own name table must agree with the library on every name it answers.
  ComPtr<IDispatch> control = CreateControl();
  if (!Check("CreateObject(\"Pagewren\")", bool(control))) return;
  // Names are collected instead of stopping at the first failure, so that one run reports every
  // member that differs.
  std::string disagree, unanswered;
  for (const auto& member : members) {
    // GetIDsOfNames takes non-const strings although the names are input only, hence the cast.
    LPOLESTR names[] = {const_cast<LPOLESTR>(member.second.c_str())};
    DISPID id = 0;
    if (FAILED(control->GetIDsOfNames(IID_NULL, names, 1, 0, &id)))
      unanswered += " " + Narrow(member.second);
    else if (id != member.first)
      disagree += " " + Narrow(member.second);
  }
  Check("the control's names have the library's DISPIDs", disagree.empty(), disagree);
  Check("the control answers every name of the library", unanswered.empty(), unanswered);
  ComPtr<ITypeInfo> from_control;
  hr = control->GetTypeInfo(0, 0x409, from_control.put());
  // TypeAttr calls through its pointer at once, so it must not get null. When GetTypeInfo fails,
  // the library's own description stands in, and the SUCCEEDED(hr) part of the check still reports
  // the failure.
  TypeAttr control_attr(from_control ? from_control.get() : dispatch.get());
  Check("IDispatch::GetTypeInfo gives _DPagewren",
        SUCCEEDED(hr) && IsEqualGUID(control_attr.attr->guid, DIID__DPagewren), Hex(hr));
  ComPtr<IProvideClassInfo2> class_info = control.As<IProvideClassInfo2>(IID_IProvideClassInfo2);
  // Starting from GUID_NULL makes the comparison fail if the interface is missing or the call
  // leaves the GUID unset.
  GUID source = GUID_NULL;
  if (class_info) class_info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source);
  Check("IProvideClassInfo2 names the event interface", IsEqualGUID(source, DIID__DPagewrenEvents));
}

void CheckPersistence() {
  ComPtr<IDispatch> control = CreateControl();
  ComPtr<IPersistStreamInit> persist = control.As<IPersistStreamInit>(IID_IPersistStreamInit);
  if (!Check("IPersistStreamInit", bool(persist))) return;
  // A host calls InitNew or Load before it uses the other methods of this interface; InitNew is
  // the path for a control without saved state.
  persist->InitNew();
  // S_OK means dirty and S_FALSE means clean. Both are success codes, so SUCCEEDED could not tell
  // them apart and the value is compared directly.
  Check("a new control is not dirty", persist->IsDirty() == S_FALSE);
  PutNumber(control.get(), L"ComNumber", 9);
  Check("a setting write makes it dirty", persist->IsDirty() == S_OK);

  ComPtr<IStream> stream;
  CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
  // TRUE asks Save to clear the dirty flag, which the last check on this control relies on.
  HRESULT hr = persist->Save(stream.get(), TRUE);
  STATSTG stat = {};
  stream->Stat(&stat, STATFLAG_NONAME);
  LARGE_INTEGER zero = {};
  // Save leaves the position behind the last byte written, so the stream is rewound before the
  // stamp is read.
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  // The stamp carries the major version in the high word and the minor in the low word, so 2.5 is
  // 0x00020005. Of the 12 bytes expected, 4 are the stamp, which leaves 8 for the two LONGs of the
  // extent and no room for ComNumber.
  DWORD version = 0;
  stream->Read(&version, sizeof version, nullptr);
  Check("Save writes the version stamp 2.5 and the extent only",
        SUCCEEDED(hr) && version == 0x00020005 && stat.cbSize.QuadPart == 12,
        Hex(hr) + ", " + std::to_string(stat.cbSize.QuadPart) + " bytes");
  Check("saving clears the dirty flag", persist->IsDirty() == S_FALSE);

  // The saved control had ComNumber 9. Reading 1 from a second control after Load shows that the
  // setting did not travel with the stream.
  ComPtr<IDispatch> reloaded = CreateControl();
  ComPtr<IPersistStreamInit> reload = reloaded.As<IPersistStreamInit>(IID_IPersistStreamInit);
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  hr = reload->Load(stream.get());
  Check("a reloaded control starts from the defaults",
        SUCCEEDED(hr) && GetNumber(reloaded.get(), L"ComNumber") == 1, Hex(hr));
  ComPtr<IStream> truncated;
  CreateStreamOnHGlobal(nullptr, TRUE, truncated.put());
  // These are the first two bytes of a valid stamp in little-endian order, so the stream ends in
  // the middle of the 4-byte version. The length is given explicitly because the second byte is a
  // zero.
  truncated->Write("\x05\x00", 2, nullptr);
  truncated->Seek(zero, STREAM_SEEK_SET, nullptr);
  Check("a truncated stream is refused", FAILED(reload->Load(truncated.get())));
}

void CheckDrawing() {
  ComPtr<IDispatch> control = CreateControl();
  ComPtr<IViewObject2> view = control.As<IViewObject2>(IID_IViewObject2);
  ComPtr<IOleObject> object = control.As<IOleObject>(IID_IOleObject);
  if (!Check("IViewObject2 and IOleObject", view && object)) return;
  // The extent is in HIMETRIC units, so 5000 is 5 cm, far from 32 pixels at common resolutions. A
  // matching extent at the end can then only come from the drawing.
  SIZEL big = {5000, 5000};
  object->SetExtent(DVASPECT_CONTENT, &big);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made compatible with the screen because a fresh memory DC holds a monochrome
  // bitmap, and one made from it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 64, 64};
  // A new bitmap has no defined content. Filling it with white first lets every pixel that is not
  // white count as ink.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The bounds are twice the icon's size in each direction, so an icon stretched or centred in
  // them would leave ink outside the top-left quarter.
  RECTL bounds = {0, 0, 64, 64};
  HRESULT hr =
      view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
  int inked_inside = 0, inked_outside = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255))
        ++(x < 32 && y < 32 ? inked_inside : inked_outside);
  // The resolution has to be read while the screen DC is still held; the extent check needs it
  // after the release.
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  // GDI does not delete a bitmap that is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  Check("Draw paints the 32 x 32 icon at the top-left corner",
        SUCCEEDED(hr) && inked_inside > 100 && inked_outside == 0,
        std::to_string(inked_inside) + " pixels inside, " + std::to_string(inked_outside) +
            " outside");
  SIZEL extent = {};
  object->GetExtent(DVASPECT_CONTENT, &extent);
  // An inch is 2540 HIMETRIC units. At 96 dpi, 32 pixels give 32 * 2540 / 96 = 846.67, which
  // MulDiv rounds to 847.
  const LONG himetric = MulDiv(32, 2540, dpi);
  Check("drawing sets the extent to 32 x 32 pixels", extent.cx == himetric && extent.cy == himetric,
        std::to_string(extent.cx) + " x " + std::to_string(extent.cy));
  DWORD status = 0;
  object->GetMiscStatus(DVASPECT_CONTENT, &status);
  Check("misc status 0x20191", status == 0x20191);
}

void CheckPropertyPage() {
  ComPtr<IDispatch> control = CreateControl();
  ComPtr<ISpecifyPropertyPages> specify =
      control.As<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
  // Zeroed, the structure has no elements and a null pointer. If the interface is missing, the
  // count test then fails before pElems[0] is touched, and CoTaskMemFree accepts the null.
  CAUUID pages = {};
  if (specify) specify->GetPages(&pages);
  Check("the control names one property page, CPagewrenPropPage",
        pages.cElems == 1 && IsEqualGUID(pages.pElems[0], CLSID_PagewrenPropPage));
  CoTaskMemFree(pages.pElems);

  ComPtr<IPropertyPage> page;
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(L"PagewrenPropPage", &clsid);
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, page.put_void());
  if (!Check("CreateObject(\"PagewrenPropPage\")", SUCCEEDED(hr) && page, Hex(hr))) return;
  PROPPAGEINFO info = {};
  // The caller states the structure's size before the call, as the COM contract for PROPPAGEINFO
  // requires.
  info.cb = sizeof info;
  page->GetPageInfo(&info);
  Check("the page is titled General and has a size",
        info.pszTitle && std::wstring(info.pszTitle) == L"General" && info.size.cx > 0 &&
            info.size.cy > 0);
  CoTaskMemFree(info.pszTitle);
  // The parent lacks WS_VISIBLE, so nothing appears on the screen, yet the page gets a real window
  // to create its dialog in.
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr,
                                nullptr, nullptr);
  RECT rect = {0, 0, 300, 100};
  IUnknown* objects[] = {control.get()};
  // A page is given its objects before it is activated, the order a property frame uses.
  page->SetObjects(1, objects);
  hr = page->Activate(parent, &rect, FALSE);
  // The parent has no other children, so its first child is the page's dialog. The same query on
  // the dialog must find nothing, which is what makes it empty.
  HWND dialog = GetWindow(parent, GW_CHILD);
  Check("the page shows an empty dialog", SUCCEEDED(hr) && dialog && !GetWindow(dialog, GW_CHILD),
        Hex(hr));
  Check("the page never changes anything", page->IsPageDirty() == S_FALSE);
  // The page takes its own dialog down before the parent window goes.
  page->Deactivate();
  DestroyWindow(parent);
}

namespace {

// A property bag whose Read throws the exception it is given, as a careless host's code might:
// the exception runs up through the control's Load, which must stop it at its edge.
class CThrowingBag : public IPropertyBag {
 public:
  explicit CThrowingBag(bool out_of_memory) : out_of_memory_(out_of_memory) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPropertyBag) ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }  // lives on the check's stack
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP Read(LPCOLESTR, VARIANT*, IErrorLog*) override {
    // Two exception types are thrown so that the caller can see them turned into two different
    // results.
    if (out_of_memory_) throw std::bad_alloc();
    throw std::runtime_error("host failure");
  }
  STDMETHODIMP Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

 private:
  bool out_of_memory_;
};

}  // namespace

void CheckExceptionsStopAtTheEdge() {
  ComPtr<IDispatch> control = CreateControl();
  ComPtr<IPersistPropertyBag> persist = control.As<IPersistPropertyBag>(IID_IPersistPropertyBag);
  if (!Check("IPersistPropertyBag", bool(persist))) return;
  CThrowingBag no_memory(true), failing(false);
  const HRESULT out_of_memory = persist->Load(&no_memory, nullptr);
  const HRESULT unexpected = persist->Load(&failing, nullptr);
  // The value 7 differs from the default of 1, so reading it back shows that both the write and
  // the read still work after the two failed loads.
  PutNumber(control.get(), L"ComNumber", 7);
  Check("an exception inside a method is its result: E_OUTOFMEMORY, E_UNEXPECTED",
        out_of_memory == E_OUTOFMEMORY && unexpected == E_UNEXPECTED,
        Hex(out_of_memory) + " " + Hex(unexpected));
  Check("and the control answers afterwards", GetNumber(control.get(), L"ComNumber") == 7);
}
