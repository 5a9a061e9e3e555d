#pragma once
// Loops that poll and never wait (the splash and About windows) give the scripted steps no idle
// turn; a probe window takes a scripted mouse move on each of their turns instead.
#include <functional>
#include <utility>

#include "platform/host/headless.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"

namespace shell_test {

// A window in the top left corner of the screen, above the others and never active: each
// scripted move onto it runs the probe, which may script the next input.
class Probe {
public:
    Probe(plat::HeadlessHost& host, std::function<void(int)> onTurn) : host_(host), onTurn_(std::move(onTurn)) {
        plat::WindowParams p;
        p.style = plat::kStyleTopmost | plat::kStyleNoActivate;
        p.rect = {0, 0, 40, 40};
        window_ = plat::CreateWindow(p);
        plat::Bind(window_, plat::EventKind::MouseMove, [this](plat::Event&) {
            stop_ = false;
            onTurn_(turns_++);
            if (!stop_) Next();
        });
    }
    ~Probe() {
        if (plat::WindowExists(window_)) plat::DestroyWindow(window_);
    }
    // The first move; each probe turn scripts the next one until Stop.
    void Next() {
        at_ = 11 - at_;
        host_.MouseMove(at_, 10);
    }
    void Stop() { stop_ = true; }

private:
    plat::HeadlessHost& host_;
    std::function<void(int)> onTurn_;
    plat::WindowId window_ = 0;
    int turns_ = 0, at_ = 5;
    bool stop_ = false;
};

}  // namespace shell_test
