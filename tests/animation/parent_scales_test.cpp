// A move of an object below animated scales, taken back through its ancestors' scales.
#include <gtest/gtest.h>

#include "animation/key_recording.h"
#include "hierarchy_scene.h"

namespace {

using key_scene::ExpectVec;
using key_scene::Vec;

class ParentScalesTest : public hierarchy_scene::HierarchyScene {
protected:
    Vec Mapped(int n, Vec v) {
        ApplyParentScales(n, v[0], v[1], v[2]);
        return v;
    }
};

// A parent at twice its rest size halves a move of its child; a grandparent at twice its rest
// size halves it again; at frame 0, for a top-level object and under a scale at its rest the move
// stays.
TEST_F(ParentScalesTest, AMoveIsTakenBackThroughEveryAnimatedAncestorScale) {
    const int top = ObjectAt({0, 0, 0}, 0);
    const int middle = ObjectAt({10, 0, 0}, 1);
    const int leaf = ObjectAt({20, 0, 0}, 2);
    const int still = ObjectAt({0, 30, 0}, 0);
    const int stillChild = ObjectAt({0, 40, 0}, 1);
    TakeBases();
    ScaleKey(top, {2, 2, 2});
    ScaleKey(middle, {2, 2, 2});
    ScaleKey(still, {1, 1, 1});
    Evaluate(11);
    ExpectVec(Mapped(middle, {2, 4, 6}), {1, 2, 3}, 1e-12, "under one scaled parent");
    ExpectVec(Mapped(leaf, {4, 8, -4}), {1, 2, -1}, 1e-12, "under two");
    ExpectVec(Mapped(top, {2, 4, 6}), {2, 4, 6}, 0, "a top-level object");
    ExpectVec(Mapped(stillChild, {2, 4, 6}), {2, 4, 6}, 0, "a parent at its rest size");
    Evaluate(6);
    ExpectVec(Mapped(middle, {3, 0, 0}), {2, 0, 0}, 1e-12, "half-way: 1.5 times");
    CurrentFrame = 0;
    ExpectVec(Mapped(middle, {2, 4, 6}), {2, 4, 6}, 0, "frame 0");
}

// The scale acts along the parent's own axes as they stand at the frame: a parent stretched
// along its X axis, which a turn has brought onto world y, halves only the y part of a move.
TEST_F(ParentScalesTest, TheScaleActsAlongTheParentsPresentAxes) {
    const int parent = ObjectAt({0, 0, 0}, 0);
    const int child = ObjectAt({10, 0, 0}, 1);
    TakeBases();
    TurnKey(parent, 90);
    ScaleKey(parent, {2, 1, 1});
    Evaluate(11);
    ExpectVec(Mapped(child, {4, 4, 4}), {4, 2, 4}, 1e-9, "y halved");
}

}  // namespace
