#pragma once
// The routines of the floors above that the scene model calls while it works. The model owns
// this table; every entry stays empty until the start-up fills it (InstallModelHooks,
// app/model_hooks_install.h), and the model skips an empty entry, so that it stands and is
// tested on its own. Each entry is a behaviour of another room that a model routine sets off.
#include <string>

struct ObjectNameBox;

struct ModelHookTable {
    // An object is being deleted, before the objects above it move down one slot: the bones
    // bound to it are unbound and their skin lists freed (mesh operations), and the tracks of
    // the objects above it move down with them (animation).
    void (*objectDeleted)(int n) = nullptr;
    // Before the selection is copied or deleted: the deformer puts the deformed objects back to
    // their rest geometry.
    void (*restoreUndeformedPoints)() = nullptr;
    // After objects were copied, deleted or joined: the bones tool marks the meshes that carry
    // bones again.
    void (*markSkinnedObjects)() = nullptr;
    // A skin object lost a bone: the bones tool sums the weights of the bones left on it.
    void (*sumSkinWeights)(int n) = nullptr;
    // After objects were copied or deleted: the animation evaluates the frame again (delta 0).
    void (*stepFrame)(int delta) = nullptr;
    // After a deletion: the object group gets a current object again, by the rules of the tool
    // in use (the object tree).
    bool (*ensureCurrentObject)(int n) = nullptr;
    // A new light gets the light editor's defaults.
    void (*setDefaultLightValues)(int n) = nullptr;
    // A new object made by the program gets its rest tracks (animation).
    void (*resetObjectTracks)(int n) = nullptr;
    // The name box window, shown over the program's windows while they exist (the shell).
    std::string (*runObjectNameBox)(const ObjectNameBox& box) = nullptr;
};

inline ModelHookTable ModelHooks;
