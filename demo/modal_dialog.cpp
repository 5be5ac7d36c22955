/*
 * Runs a modal dialog as a C++ object. DoModal hands the object's address to DialogProc, which
 * keeps it in the window's DWLP_USER slot at WM_INITDIALOG and sends later messages to the virtual
 * handlers. The Exchange helpers then move single values between controls and fields, in the
 * direction the CDataExchange gives. They find controls through hwnd_, so they work only while the
 * window exists.
 */
#include "demo/modal_dialog.h"

#include <cstdint>
#include <cwctype>

const wchar_t kDemoTitle[] = L"PagewrenDemo";

INT_PTR CModalDialog::DoModal(HWND parent) {
  if (hwnd_) return -1;  // one window per object: a second one would orphan the first
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_id_), parent,
                         DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CModalDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CModalDialog* self;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CModalDialog*>(lp);
    // Both the slot and hwnd_ are set before OnInitDialog: that handler looks up controls through
    // hwnd_, and its changes to them can send messages back into this procedure.
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    self->hwnd_ = hwnd;
    self->OnInitDialog();
    return TRUE;
  }
  self = reinterpret_cast<CModalDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (!self) return FALSE;  // messages before WM_INITDIALOG
  INT_PTR result = TRUE;    // "handled", unless the handler gives a value of its own
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (self->OnCommand(id, HIWORD(wp))) return TRUE;
      // Reached only when OnCommand gave false, so a derived class can keep the dialog open by
      // handling the id. Esc and the close box also arrive as IDCANCEL.
      if (id == IDOK || id == IDCANCEL) {
        self->EndDialog(id);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY: self->OnDestroy(); return FALSE;
    // The last message a window gets. hwnd_ is still valid in OnDestroy and is cleared only here,
    // after which DoModal may show the object again.
    case WM_NCDESTROY:
      self->hwnd_ = nullptr;
      SetWindowLongPtrW(hwnd, DWLP_USER, 0);
      return FALSE;
    default:
      if (self->OnMessage(msg, wp, lp, &result)) return result;
      return FALSE;
  }
}

std::wstring CModalDialog::GetText(int id) const {
  HWND item = Item(id);
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)), L'\0');
  if (!text.empty()) {
    // The size passed counts the terminating null, which lands on the string's own terminator. The
    // length asked for beforehand may be larger than the text, so the result is cut to what was
    // copied.
    const int n = GetWindowTextW(item, &text[0], static_cast<int>(text.size()) + 1);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  return text;
}

void CModalDialog::SetText(int id, const std::wstring& text) {
  SetWindowTextW(Item(id), text.c_str());
}

bool CModalDialog::GetNumber(int id, long* value) {
  if (ParseDialogNumber(GetText(id), value)) return true;
  ShowMessage(L"Please enter an integer.");
  SetFocus(Item(id));
  // 0 to -1 selects the whole text, so that typing replaces the rejected entry.
  SendMessageW(Item(id), EM_SETSEL, 0, -1);
  return false;
}

int CModalDialog::GetSelection(int id) const {
  return static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0));
}

void CModalDialog::SetSelection(int id, int index) {
  SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool CModalDialog::IsChecked(int id) const {
  return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CModalDialog::Exchange(const CDataExchange& dx, int id, std::wstring* field) {
  if (!dx.Wants(id)) return;
  if (dx.reading())
    *field = GetText(id);
  else
    SetText(id, *field);
}

void CModalDialog::Exchange(const CDataExchange& dx, int id, long* field) {
  if (!dx.Wants(id)) return;
  if (dx.reading())
    GetNumber(id, field);
  else
    SetNumber(id, *field);
}

void CModalDialog::ExchangeIndex(const CDataExchange& dx, int id, int* field) {
  if (!dx.Wants(id)) return;
  if (!dx.reading()) {
    SetSelection(id, *field);
    return;
  }
  *field = GetSelection(id);
  if (*field < 0) {
    // In a combo box that takes typing, an entry typed out in full counts as chosen.
    const std::wstring typed = GetText(id);
    *field = static_cast<int>(SendMessageW(Item(id), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(typed.c_str())));
  }
}

void CModalDialog::ExchangeCheck(const CDataExchange& dx, int id, int* field) {
  if (!dx.Wants(id)) return;
  if (dx.reading())
    *field = IsChecked(id) ? 1 : 0;
  else
    SendMessageW(Item(id), BM_SETCHECK, *field ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CModalDialog::ShowMessage(const std::wstring& text) {
  MessageBoxW(hwnd_, text.c_str(), kDemoTitle, MB_OK);
}

// *value is written only on success, which lets GetNumber keep the old field.
bool ParseDialogNumber(const std::wstring& text, long* value) {
  size_t i = 0, end = text.size();
  while (i < end && std::iswspace(text[i])) ++i;
  while (end > i && std::iswspace(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  if (i == end) return false;
  long long n = 0;
  for (; i < end; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    n = n * 10 + (text[i] - L'0');
    // Checked after each digit, so n stays far below the limit of long long however long the text
    // is. 2147483648 itself must pass here because "-2147483648" is valid; without the minus sign
    // the range check below refuses it.
    if (n > 2147483648LL) return false;  // beyond any 32-bit value
  }
  if (negative) n = -n;
  if (n < INT32_MIN || n > INT32_MAX) return false;
  *value = static_cast<long>(n);
  return true;
}
