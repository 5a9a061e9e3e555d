// Start-up to the first drawn frame: the program runs headless from its staged program folder;
// the clock stops when its first tool loop waits for input with the main window's frame and the
// four viewports painted once. The splash window must stay up for 750 ms, so the goal is on what
// lies beyond it: under 100 ms of the program's own work. Prints both figures.
// Run by hand: taskset -c 0 build/<dir>/bench_startup_bench [runs]; exits with 2 when the median
// misses the goal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/startup.h"
#include "bench_program.h"
#include "desk/viewport_layout.h"
#include "platform/host/headless.h"
#include "platform/sys/memory.h"
#include "platform/ui/message_box.h"
#include "viewport/viewport_draw.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of the process so far, milliseconds (a figure that a busy machine does not
// inflate as much as the wall clock).
double CpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double LastCpuMs = 0;

// The time the splash window stays up; everything beyond it is the program's own work (the few
// milliseconds by which the splash's wait overshoots count as work too).
constexpr double kSplashMs = 750.0;
constexpr double kGoalBeyondSplashMs = 100.0;

// One start of the program; returns the wall-clock milliseconds to the first frame, or -1.
double OneRun() {
    plat::HeadlessHost host(1280, 1024);
    // The message about the missing settings file is answered at once.
    plat::SetMessageBoxHook([](const plat::MessageBoxSpec& spec) -> std::optional<int> {
        return spec.results.empty() ? std::optional<int>() : spec.results[spec.defaultButton];
    });
    const long rendersBefore = ViewportRenderCount;
    const auto start = Clock::now();
    const double cpuStart = CpuMs();
    double ms = -1;
    host.SetIdleHandler([&] {
        if (ms >= 0) return;
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        LastCpuMs = CpuMs() - cpuStart;
        if (ViewportRenderCount - rendersBefore < 4) ms = -1;  // the views were not all painted
        host.CloseRequest();
        if (ms < 0) ms = -2;
    });
    char prog[] = "quorvane";
    char* argv[] = {prog};
    const int code = RunProgram(1, argv);
    plat::SetMessageBoxHook(nullptr);
    return code == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const StagedFolderCopy stage;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = OneRun();
        if (ms < 0) {
            std::printf("run %d: the first frame was not drawn\n", i + 1);
            return 1;
        }
        times.push_back(ms);
        std::printf("run %d: %.1f ms, %.1f ms beyond the splash (processor time %.1f ms)%s\n", i + 1, ms,
                    ms - kSplashMs, LastCpuMs, i == 0 ? " first start in this process" : "");
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2], best = times.front();
    std::printf("start-up to the first drawn frame: median %.1f ms, best %.1f ms\n", median, best);
    std::printf("beyond the %.0f ms splash: median %.1f ms, best %.1f ms (goal: under %.0f ms)\n", kSplashMs,
                median - kSplashMs, best - kSplashMs, kGoalBeyondSplashMs);
    const bool met = median - kSplashMs < kGoalBeyondSplashMs;
    std::printf("goal: %s\n", met ? "met" : "MISSED");
    return met ? 0 : 2;
}
