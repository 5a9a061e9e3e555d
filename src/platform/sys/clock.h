#pragma once
// Millisecond tick count and sleeping, with a test clock that tests can switch on and advance.
#include <cstdint>

namespace plat {

// Milliseconds from a fixed point in the past; never goes backwards.
// With the test clock on, the test clock's value instead.
std::int64_t TickCount();

// Waits the given milliseconds (nothing for 0 or less). With the test clock on it does not
// wait but advances the test clock by that much, so loops that wait for ticks finish at once.
void Sleep(std::int64_t milliseconds);

// The test clock: while on, TickCount returns a value that changes only through
// AdvanceTestClock and Sleep. Switching it on sets it to startTicks.
void SetTestClock(bool on, std::int64_t startTicks = 1000);
bool TestClockOn();
void AdvanceTestClock(std::int64_t milliseconds);

}  // namespace plat
