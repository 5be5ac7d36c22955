// The methods of the dispatch interface _DPagewren that the control answers, and the run-time
// name table of the whole interface.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "control/host_value.h"

class CPagewrenCtrl;

struct CMethodInfo {
  using Args = std::vector<CHostValue>;

  int32_t dispid;
  const char* name;
  CHostValue::Type result;  // kNone: no result
  const char* params;       // one type letter a parameter: 'I' number, 'S' text
  // The arguments arrive converted to the types of `params`.
  CHostValue (*invoke)(CPagewrenCtrl& ctrl, const Args& args);
};

constexpr int32_t kAboutBoxDispid = -552;
constexpr int32_t kUnknownDispid = -1;

const std::vector<CMethodInfo>& Methods();
// nullptr when the control has no such method.
const CMethodInfo* FindMethod(int32_t dispid);

// The DISPID of a property or method, ignoring case as automation does. Also answers
// "AutoHangeup", the type library's name of AutoHangup. kUnknownDispid when there is none.
int32_t FindDispid(const std::u16string& name);
