// A VARIANT that clears itself.
#pragma once
#include <ole2.h>

class CVariant {
 public:
  CVariant() { VariantInit(&v_); }
  ~CVariant() { VariantClear(&v_); }
  CVariant(const CVariant&) = delete;
  CVariant& operator=(const CVariant&) = delete;

  VARIANT* get() { return &v_; }
  const VARIANT& operator*() const { return v_; }

 private:
  VARIANT v_;
};
