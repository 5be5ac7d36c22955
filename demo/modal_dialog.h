// A modal dialog from a resource template: the small part of a dialog framework the demo needs,
// with the data exchange helpers that read and write one control at a time.
#pragma once
#include <windows.h>

#include <string>

#include "demo/data_exchange.h"

class CModalDialog {
 public:
  explicit CModalDialog(int template_id) : template_id_(template_id) {}
  virtual ~CModalDialog() = default;
  CModalDialog(const CModalDialog&) = delete;
  CModalDialog& operator=(const CModalDialog&) = delete;

  // Shows the dialog and returns once it closes: the id it ended with, -1 when it could not
  // be created. A dialog that is already showing is not shown twice (-1).
  INT_PTR DoModal(HWND parent);
  bool IsShowing() const { return hwnd_ != nullptr; }
  HWND hwnd() const { return hwnd_; }

 protected:
  virtual void OnInitDialog() {}
  // True when handled. IDOK and IDCANCEL close the dialog unless handled here.
  virtual bool OnCommand(int id, int code) { return false; }
  // Any other message; true when handled, with the dialog procedure's result in `result`.
  virtual bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR* result) { return false; }
  virtual void OnDestroy() {}

  void EndDialog(INT_PTR id) { ::EndDialog(hwnd_, id); }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  void Enable(int id, bool enable) { EnableWindow(Item(id), enable); }
  bool IsEnabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }

  std::wstring GetText(int id) const;
  void SetText(int id, const std::wstring& text);
  // Reads a whole number as a person would type it. A control that holds none keeps *value,
  // tells the person and gives false.
  bool GetNumber(int id, long* value);
  void SetNumber(int id, long value) { SetText(id, std::to_wstring(value)); }
  // The selected entry of a combo box; -1 when none.
  int GetSelection(int id) const;
  void SetSelection(int id, int index);
  bool IsChecked(int id) const;

  // One field and its control, the way `dx` goes. A number that does not read keeps the field.
  void Exchange(const CDataExchange& dx, int id, std::wstring* field);
  void Exchange(const CDataExchange& dx, int id, long* field);
  // The selected entry of a combo box.
  void ExchangeIndex(const CDataExchange& dx, int id, int* field);
  void ExchangeCheck(const CDataExchange& dx, int id, int* field);

  // A modal box with an OK button, owned by this dialog.
  void ShowMessage(const std::wstring& text);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  int template_id_;
  HWND hwnd_ = nullptr;
};

// Whole numbers typed into a field: blanks around, an optional sign, decimal digits, in range.
bool ParseDialogNumber(const std::wstring& text, long* value);

// The caption of every message box of the demo.
extern const wchar_t kDemoTitle[];
