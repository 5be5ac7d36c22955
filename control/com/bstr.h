// BSTR ownership and the conversions between BSTRs and the control's UTF-16 host texts.
#pragma once
#include <ole2.h>

#include <string>

class CBstr {
 public:
  explicit CBstr(const std::u16string& text)
      : b_(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                             static_cast<UINT>(text.size()))) {}
  ~CBstr() { SysFreeString(b_); }
  CBstr(const CBstr&) = delete;
  CBstr& operator=(const CBstr&) = delete;

  BSTR get() const { return b_; }
  // Hands the string to the caller, who frees it.
  BSTR detach() {
    BSTR b = b_;
    b_ = nullptr;
    return b;
  }

 private:
  BSTR b_;
};

// A null BSTR is the empty text.
inline std::u16string FromBstr(BSTR b) {
  return std::u16string(reinterpret_cast<const char16_t*>(b), SysStringLen(b));
}
