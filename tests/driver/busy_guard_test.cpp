#include <gtest/gtest.h>

#include "driver/mobile.h"
#include "platform/pump.h"
#include "tests/support/fake_system.h"

namespace {

using testing_support::FakeSystem;

struct PumpHooks {
  explicit PumpHooks(std::function<void()> all) { platform::SetPumpHooks(std::move(all), {}); }
  ~PumpHooks() { platform::SetPumpHooks({}, {}); }
};

TEST(WaitIdle, AFreeDriverPassesAtOnce) {
  FakeSystem system;
  CMobile m(system.services());
  EXPECT_EQ(m.WaitIdle(), 0);
  EXPECT_EQ(system.clock.slept(), 0u);
}

TEST(WaitIdle, GivesUpAfterTwentyRoundsServingMessages) {
  FakeSystem system;
  int pumped = 0;
  PumpHooks hooks([&] { ++pumped; });
  CMobile m(system.services());
  m.busy = 1;
  EXPECT_NE(m.WaitIdle(), 0);
  EXPECT_EQ(pumped, 20);
  EXPECT_EQ(system.clock.slept(), 1000u);
}

TEST(WaitIdle, ReturnsWhenTheOperationFinishesMeanwhile) {
  FakeSystem system;
  CMobile m(system.services());
  m.busy = 1;
  int rounds = 0;
  PumpHooks hooks([&] {
    if (++rounds == 3) m.busy = 0;
  });
  EXPECT_EQ(m.WaitIdle(), 0);
  EXPECT_EQ(system.clock.slept(), 150u);
}

TEST(WaitIdle, ANestedWaitFailsAtOnce) {
  FakeSystem system;
  CMobile outer(system.services()), inner(system.services());
  outer.busy = 1;
  inner.busy = 1;
  int nested_result = -100;
  uint64_t nested_slept = 0;
  PumpHooks hooks([&] {
    if (nested_result != -100) return;
    uint64_t before = system.clock.slept();
    nested_result = inner.WaitIdle();
    nested_slept = system.clock.slept() - before;
  });
  EXPECT_NE(outer.WaitIdle(), 0);
  EXPECT_NE(nested_result, 0);
  EXPECT_EQ(nested_slept, 0u);
  // Once the outer wait is over, waiting works again.
  inner.busy = 0;
  EXPECT_EQ(inner.WaitIdle(), 0);
}

}  // namespace
