// What a driver's SMSRead and PBRead returned last, kept for a test's checks.
#pragma once
#include "driver/mobile.h"

namespace testing_support {

class LastReads {
 public:
  explicit LastReads(CMobile& mobile) : mobile_(mobile) {}

  // Reads as the driver's callers do; the result code.
  int SMSRead(int index) {
    message = mobile_.SMSRead(index);
    return message.result;
  }
  int PBRead(int index) {
    entry = mobile_.PBRead(index);
    return entry.result;
  }
  // What the last read read; a failed check (an exception gtest reports) when it read nothing.
  const CMobile::LastReadMessage& Message() const { return message.message.value(); }
  const CMobile::PhonebookRecord& Entry() const { return entry.entry.value(); }

  CMobile::MessageRead message;
  CMobile::EntryRead entry;

 private:
  CMobile& mobile_;
};

}  // namespace testing_support
