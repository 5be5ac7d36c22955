// A phone model on the virtual clock, spoken to one command at a time.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/support/virtual_clock.h"
#include "tools/phonesim/phone_model.h"

namespace phonesim_test {

class PhoneHarness {
 public:
  explicit PhoneHarness(const phonesim::Profile& profile = phonesim::Profile())
      : model(clock, profile) {}
  explicit PhoneHarness(const std::string& profile_name) : model(clock, Named(profile_name)) {}

  // Sends `bytes`; returns all the phone says within `wait_ms`.
  std::string Say(const std::string& bytes, uint32_t wait_ms = 500) {
    model.Receive(bytes);
    return Wait(wait_ms);
  }

  // What the phone says while `ms` pass.
  std::string Wait(uint32_t ms) {
    std::string out = Take();
    for (uint32_t t = 0; t < ms; t += 10) {
      clock.Advance(10);
      out += Take();
    }
    return out;
  }

  std::string Take() {
    std::string out;
    for (const phonesim::Output& o : model.TakeDue()) out += o.bytes;
    return out;
  }

  testing_support::VirtualClock clock;  // before the model, which runs on it
  phonesim::PhoneModel model;

 private:
  static phonesim::Profile Named(const std::string& name) {
    phonesim::Profile p;
    if (!phonesim::FindProfile(name, &p)) ADD_FAILURE() << "no phone profile " << name;
    return p;
  }
};

constexpr char kOk[] = "\r\nOK\r\n";

}  // namespace phonesim_test
