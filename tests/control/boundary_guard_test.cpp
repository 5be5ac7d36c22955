#include "control/boundary_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "control/method_table.h"
#include "control/pagewren_ctrl.h"
#include "tests/control/control_fixture.h"

// Allocation failure on demand: once armed, the n-th allocation from now on throws.
namespace {
long g_allocations_until_failure = -1;  // -1: never fail
}

void* operator new(std::size_t size) {
  if (g_allocations_until_failure == 0) {
    g_allocations_until_failure = -1;
    throw std::bad_alloc();
  }
  if (g_allocations_until_failure > 0) --g_allocations_until_failure;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using testing_support::ControlTest;
using testing_support::U;

constexpr int kOutOfMemory = 1, kUnexpected = 2, kReturned = 3;

TEST(BoundaryGuard, EveryFailureBecomesItsResultAndNothingEscapes) {
  EXPECT_EQ(GuardedCall(kOutOfMemory, kUnexpected, [] { return kReturned; }), kReturned);
  EXPECT_EQ(GuardedCall(kOutOfMemory, kUnexpected, []() -> int { throw std::bad_alloc(); }),
            kOutOfMemory);
  EXPECT_EQ(
      GuardedCall(kOutOfMemory, kUnexpected, []() -> int { throw std::length_error("too long"); }),
      kUnexpected);
  EXPECT_EQ(GuardedCall(kOutOfMemory, kUnexpected, []() -> int { throw 42; }), kUnexpected);
}

class BoundaryGuardControlTest : public ControlTest {};

// Encoding a message through the method table, with each of its allocations failing in turn:
// the call ends with "out of memory" every time, and the control answers normally afterwards.
TEST_F(BoundaryGuardControlTest, AnAllocationFailingAnywhereInAMethodIsOutOfMemory) {
  CPagewrenCtrl ctrl{system_.services()};
  const CMethodInfo* encode = FindMethod(72);  // SMSEncode
  ASSERT_NE(encode, nullptr);
  const CMethodInfo::Args args = {CHostValue::Text(U("+491701234567")),
                                  CHostValue::Text(U("Grüße aus Köln, bis morgen")),
                                  CHostValue::Number(1)};
  std::u16string expected;
  ASSERT_EQ(GuardedCall(kOutOfMemory, kUnexpected,
                        [&] {
                          expected = encode->invoke(ctrl, args).text;
                          return kReturned;
                        }),
            kReturned);
  ASSERT_FALSE(expected.empty());

  int failures = 0;
  for (long n = 0;; ++n) {
    g_allocations_until_failure = n;
    std::u16string got;
    const int result = GuardedCall(kOutOfMemory, kUnexpected, [&] {
      got = encode->invoke(ctrl, args).text;
      return kReturned;
    });
    const bool failed = g_allocations_until_failure == -1 && result != kReturned;
    g_allocations_until_failure = -1;
    if (result == kReturned) {
      EXPECT_EQ(got, expected) << "after " << failures << " failed calls";
      break;
    }
    ASSERT_TRUE(failed);
    ASSERT_EQ(result, kOutOfMemory) << "allocation " << n;
    ++failures;
    ASSERT_LT(n, 100000) << "the call never completes";
  }
  EXPECT_GT(failures, 10);  // the method does allocate: the failures were really injected
}

}  // namespace
