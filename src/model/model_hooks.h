#pragma once
// What the scene model's edits set off in the subsystems and the shell as they happen. Every
// entry is empty until the start-up installs the routine of the room that owns the behaviour
// (InstallModelHooks, shell/hook_wiring.h); an empty entry is skipped, so that the model stands
// and is tested on its own.
#include <string>

struct ObjectNameBox;

struct ModelHookTable {
    // Mesh operations and animation: object n is being deleted, before the objects above it move
    // down one slot; the bones bound to it are unbound and their skin lists freed, then the
    // tracks of the objects above it move down with them.
    void (*ObjectDeleted)(int n) = nullptr;
    // Mesh operations: before the selection is copied or deleted, the deformer puts the deformed
    // objects back to their rest geometry.
    void (*RestoreUndeformedPoints)() = nullptr;
    // Mesh operations: after objects were copied, deleted or joined, the bones tool marks again
    // the meshes that carry bones.
    void (*MarkSkinnedObjects)() = nullptr;
    // Mesh operations: skin object n lost a bone; the bones tool sums the weights left on it.
    void (*SumSkinWeights)(int n) = nullptr;
    // Animation: after objects were copied or deleted, the frame is evaluated again (delta 0).
    void (*StepFrame)(int delta) = nullptr;
    // Tools: after a deletion the object group gets a current object again, by the rules of the
    // tool in use.
    bool (*EnsureCurrentObject)(int n) = nullptr;
    // Light editor: new light n gets the defaults of its kind.
    void (*SetDefaultLightValues)(int n) = nullptr;
    // Animation: new object n, made by the program, gets its rest tracks.
    void (*ResetObjectTracks)(int n) = nullptr;
    // Shell: the name box window, shown while the program's windows exist; gives back the name.
    std::string (*RunObjectNameBox)(const ObjectNameBox& box) = nullptr;
};

inline ModelHookTable ModelHooks;
