/*
 * Checks the wait's answers and its minimum duration, and that a change is noticed with no wake
 * call.
 */
#include "core/address_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace address_wait {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(AddressWaitTest, BytesThatDifferAnswerTrueAtOnce) {
  unsigned char watched[4] = {1, 2, 3, 4};
  unsigned char compare[4] = {1, 2, 3, 5};
  EXPECT_EQ(WaitOnAddress(watched, compare, 4, 0), kTrue);
  // Returns despite the infinite time-out because the bytes already differ.
  EXPECT_EQ(WaitOnAddress(watched, compare, 4, kInfinite), kTrue);
  // Only the first `size` bytes count.
  EXPECT_EQ(WaitOnAddress(watched, compare, 3, 0), kFalse);
}

TEST(AddressWaitTest, EqualBytesTimeOut) {
  uint64_t watched = 7, compare = 7;
  EXPECT_EQ(WaitOnAddress(&watched, &compare, sizeof watched, 0), kFalse);

  struct Case {
    size_t size;
    uint32_t ms;
  };
  // With size 0 there is nothing to compare, so that case must also wait out its full 20 ms.
  for (const Case& t : {Case{sizeof watched, 50}, Case{0, 20}}) {
    SCOPED_TRACE(t.size);
    const auto start = Clock::now();
    EXPECT_EQ(WaitOnAddress(&watched, &compare, t.size, t.ms), kFalse);
    EXPECT_GE(Clock::now() - start, milliseconds(t.ms));
  }
}

TEST(AddressWaitTest, NoticesAChangeWithoutAWake) {
  std::atomic<uint32_t> word{0};
  uint32_t compare = 0;
  std::thread changer([&] {
    std::this_thread::sleep_for(milliseconds(10));
    // On a little-endian machine 0x100 leaves the first byte at 0, so the wait must look beyond
    // it.
    word.store(0x100);  // one byte changes; nobody calls a wake function
  });
  EXPECT_EQ(WaitOnAddress(&word, &compare, sizeof compare, kInfinite), kTrue);
  // A thread still joinable at its destruction would end the program.
  changer.join();
  EXPECT_EQ(word.load(), 0x100u);
}

TEST(AddressWaitTest, WakesDoNothing) {
  int nobody = 0;
  WakeByAddressAll(&nobody);
  WakeByAddressSingle(&nobody);
  WakeByAddressSingle(nullptr);
  // The single wake is a reference to the other function, so both have one address.
  EXPECT_EQ(&WakeByAddressSingle, &WakeByAddressAll);
  EXPECT_EQ(nobody, 0);
}

}  // namespace
}  // namespace address_wait
