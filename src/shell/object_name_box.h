#pragma once
// The name box window Win_5 in which the user names a new or a joined object; the scene model
// asks for it through its hook table (ModelHooks.RunObjectNameBox, model/model_hooks.h).
#include <string>

struct ObjectNameBox;

// The box over the open dialog or the viewport area, with its group box, the counts and the
// name field; it stays open until a name that is not empty is given.
std::string RunObjectNameBox(const ObjectNameBox& box);
