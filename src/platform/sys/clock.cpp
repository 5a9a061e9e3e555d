/*
 * Reads the steady clock and sleeps the calling thread, or, once the test switch is on, does both
 * against a shared atomic counter.
 */
#include "platform/sys/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace plat {

namespace {
std::atomic<bool> testClockOn{false};
std::atomic<std::int64_t> testClockTicks{0};
}  // namespace

std::int64_t TickCount() {
    if (testClockOn.load()) return testClockTicks.load();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Sleep(std::int64_t milliseconds) {
    if (milliseconds <= 0) return;
    if (testClockOn.load()) {
        testClockTicks += milliseconds;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetTestClock(bool on, std::int64_t startTicks) {
    // The start value is stored before the switch, so a thread that sees the clock come on finds
    // startTicks there.
    if (on) testClockTicks = startTicks;
    testClockOn = on;
}

bool TestClockOn() { return testClockOn.load(); }

void AdvanceTestClock(std::int64_t milliseconds) {
    if (milliseconds > 0) testClockTicks += milliseconds;
}

}  // namespace plat
