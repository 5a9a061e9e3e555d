#pragma once
// New objects made by a bench take their offered names: the name box would wait for a user on
// the headless screen.
#include "model/model_hooks.h"

// While one lives, the name box is not shown.
class WithoutObjectNameBox {
public:
    WithoutObjectNameBox() : box_(ModelHooks.RunObjectNameBox) { ModelHooks.RunObjectNameBox = nullptr; }
    ~WithoutObjectNameBox() { ModelHooks.RunObjectNameBox = box_; }
    WithoutObjectNameBox(const WithoutObjectNameBox&) = delete;
    WithoutObjectNameBox& operator=(const WithoutObjectNameBox&) = delete;

private:
    decltype(ModelHooks.RunObjectNameBox) box_;
};
