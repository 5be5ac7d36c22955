// Moves values between the dialog's controls and its fields, one way at a time: all controls
// into the fields before a handler works, or chosen fields back into their controls after it.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

class CDataExchange {
 public:
  // Controls into fields.
  static CDataExchange Read() { return CDataExchange(true, {}); }
  // Fields into controls: only those named, or all of them when none are named.
  static CDataExchange Write(std::initializer_list<int> ids = {}) {
    return CDataExchange(false, ids);
  }

  bool reading() const { return reading_; }
  // Whether the control with this id takes part.
  bool Wants(int id) const;

 private:
  CDataExchange(bool reading, std::initializer_list<int> ids) : reading_(reading), ids_(ids) {}

  bool reading_;
  std::vector<int> ids_;
};
