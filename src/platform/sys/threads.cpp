/*
 * Runs a function on a POSIX thread with a chosen stack size. The body, thread id and join flag
 * live in a heap block that stays until the thread has been joined.
 */
#include "platform/sys/threads.h"

#include <pthread.h>

#include <system_error>
#include <utility>

namespace plat {

struct SizedThread::State {
    pthread_t id{};
    std::function<void()> body;
    bool joined = false;

    // Being noexcept, it ends the program if body throws.
    static void* Run(void* self) noexcept {
        static_cast<State*>(self)->body();
        return nullptr;
    }
};

SizedThread::SizedThread(std::size_t stackBytes, std::function<void()> body) : state_(new State) {
    state_->body = std::move(body);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    const int failed = pthread_create(&state_->id, &attributes, &State::Run, state_);
    pthread_attr_destroy(&attributes);
    if (failed != 0) {
        // The destructor does not run when a constructor throws, so the state is freed here.
        delete state_;
        throw std::system_error(failed, std::generic_category(), "starting a thread");
    }
}

SizedThread::~SizedThread() {
    Join();
    delete state_;
}

void SizedThread::Join() {
    // Joining the same pthread twice is undefined, hence the flag.
    if (state_->joined) return;
    pthread_join(state_->id, nullptr);
    state_->joined = true;
}

}  // namespace plat
