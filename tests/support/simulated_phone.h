// The phone model behind the in-process serial double: what CComPort writes reaches the model,
// and what the model says arrives on the line when its time comes on the virtual clock.
//
//   FakeSystem system;
//   SimulatedPhone phone(system, profile);
//   CMobile mobile(system.services());
//   ... run the driver against COM port 1 ...
//   EXPECT_EQ(phone.Commands(), (std::vector<std::string>{"AT\r", "AT&F\r", ...}));
//
// Injections (phone.model().DeliverText(...), Ring(...), ...) reach the line at once; use
// model() for everything the phone offers (phonesim/phone_model.h).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_system.h"
#include "tools/phonesim/phone_model.h"

namespace testing_support {

class SimulatedPhone {
 public:
  // On the system's serial line and clock; the system outlives the phone.
  explicit SimulatedPhone(FakeSystem& system,
                          const phonesim::Profile& profile = phonesim::Profile());
  // A phone of a named profile (phonesim::ProfileNames()); an unknown name fails the test.
  SimulatedPhone(FakeSystem& system, const std::string& profile_name);
  ~SimulatedPhone();
  SimulatedPhone(const SimulatedPhone&) = delete;
  SimulatedPhone& operator=(const SimulatedPhone&) = delete;

  phonesim::PhoneModel& model();

  const std::vector<phonesim::TranscriptEntry>& Transcript() const;
  std::vector<std::string> Commands() const;
  // The transcript, one formatted line a chunk, for failure messages.
  std::string TranscriptText() const;

  // Line faults the model cannot make itself: a receive error on the next read; the line
  // dropping (DSR and CTS fall, nothing is heard) and coming back.
  void InjectLineError();
  void DropLine();
  void RestoreLine();

  // Puts whatever is due on the line (also done on every write and clock step).
  void Flush();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace testing_support
