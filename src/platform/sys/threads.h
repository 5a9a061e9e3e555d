#pragma once
// A thread started with a stack of a chosen size. The C library keeps the stacks of ended
// threads, up to a limit in all, for the threads started next; threads with smaller stacks than
// the default stay within it, so starting them again costs no mapping of their stacks.
#include <cstddef>
#include <functional>

namespace plat {

class SizedThread {
public:
    // Starts `body` on a new thread with a stack of `stackBytes`; throws std::system_error when
    // the thread cannot be started.
    SizedThread(std::size_t stackBytes, std::function<void()> body);
    SizedThread(const SizedThread&) = delete;
    SizedThread& operator=(const SizedThread&) = delete;
    ~SizedThread();  // joins, if Join has not
    void Join();

private:
    struct State;
    State* state_;
};

}  // namespace plat
