// The joint limits of the kinematics drags: a step is cut where it would pass a limit and refused
// at the limit itself; an axis limited at -180 and 180 is free.
#include <gtest/gtest.h>

#include "../model/object_scene.h"
#include "model/object_columns.h"
#include "tools/kinematics.h"

namespace {

// Each row runs on all three axes of one object, so a mix-up of axis indices shows as a failure.
TEST(KinematicsLimits, AStepIsCutAtTheJointsLimitAndRefusedThere) {
    test_scene::FreshScene();
    const int n = test_scene::AddTriangle(0);
    struct Case {
        const char* name;
        double lower, upper, angle, step;
        bool allowed;
        double limited;
    };
    // From 25, a step of 7.5 would reach 32.5, so only 5 is left up to 30. A zero step at the
    // limit is still allowed.
    const Case cases[] = {
        {"within", -30, 30, 25, 3, true, 3},
        {"up to the limit", -30, 30, 25, 5, true, 5},
        {"7.5 cut", -30, 30, 25, 7.5, true, 5},
        {"10 cut", -30, 30, 25, 10, true, 5},
        {"at the limit", -30, 30, 30, 1, false, 0},
        {"back from the limit", -30, 30, 30, -10, true, -10},
        {"lower cut", -30, 30, -28, -5, true, -2},
        {"at the lower limit", -30, 30, -30, -1, false, 0},
        {"unlimited", -180, 180, 175, 10, true, 10},
        {"unlimited down", -180, 180, -175, -10, true, -10},
        {"no step at a limit", -30, 30, 30, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int axis = 0; axis < 3; ++axis) {
            // Even slots hold lower limits and odd slots upper ones; the other two axes stay free.
            for (int k = 0; k < 6; ++k) JointLimits(n, k) = k % 2 == 0 ? -180 : 180;
            JointLimits(n, 2 * axis) = c.lower;
            JointLimits(n, 2 * axis + 1) = c.upper;
            JointAngles(n, axis) = c.angle;
            // No row expects 99, so an allowed call that leaves the result unwritten fails.
            double limited = 99;
            EXPECT_EQ(LimitJointStep(n, axis, c.step, limited), c.allowed) << "axis " << axis;
            // A refused row's 0 is never compared.
            if (c.allowed) EXPECT_DOUBLE_EQ(limited, c.limited) << "axis " << axis;
            // The limits are refilled for each axis, but the angles are not.
            JointAngles(n, axis) = 0;
        }
    }
}

}  // namespace
