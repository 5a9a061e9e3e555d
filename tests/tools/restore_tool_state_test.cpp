// Each tool mode gets back its own axes choice and the lock it keeps for that choice.
#include <gtest/gtest.h>

#include "desk/tool_mode.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"

namespace {

// Every saved value distinct, so that a row reading the wrong one shows.
void DistinctChoices(int axes) {
    MoveSavedAxesMode = axes, MoveSavedWorldLock = 11, MoveSavedObjectLock = 12;
    MoveTextureSavedAxesMode = axes, MoveTextureSavedWorldLock = 21, MoveTextureSavedObjectLock = 22;
    ViewSavedLock = 31;
    ScaleSavedAxesMode = axes, ScaleSavedWorldLock = 41, ScaleAxisChoice = 42;
    RotateSavedAxesMode = axes, RotateSavedWorldLock = 51, RotateAxisChoice = 52;
    RotateTextureSavedAxesMode = axes, RotateTextureSavedWorldLock = 61, RotateTextureSavedObjectLock = 62;
    MeshEditSavedLock = 71, BonesSavedLock = 81;
}

TEST(RestoreToolState, EachModeTakesItsOwnRow) {
    struct Case {
        int mode, texture, axes;
        int wantAxes, wantLock;  // wantAxes -1: left as it was (9)
    } cases[] = {
        {1, 0, 0, 0, 11},
        {1, 0, 1, 1, 12},
        {1, 1, 0, 0, 21},
        {1, 1, 1, 1, 22},
        {2, 0, 1, -1, 31},
        {2, 1, 1, -1, 31},
        {3, 0, 0, 0, 41},
        {3, 0, 1, 1, 42},
        {4, 0, 1, 1, 52},
        {4, 1, 0, 0, 61},
        {4, 1, 1, 1, 62},
        {7, 0, 1, -1, 71},
        {10, 0, 1, -1, 81},
        // Nothing changes for the scale tool's texture face, the camera and the deformer.
        {3, 1, 1, -1, 99},
        {6, 0, 1, -1, 99},
        {9, 0, 1, -1, 99},
    };
    for (const Case& c : cases) {
        DistinctChoices(c.axes);
        ToolMode = static_cast<int16_t>(c.mode);
        TextureMode = static_cast<int16_t>(c.texture);
        ObjectAxesMode = 9;
        AxisLockMode = 99;
        RestoreToolState();
        EXPECT_EQ(ObjectAxesMode, c.wantAxes < 0 ? 9 : c.wantAxes) << c.mode << "/" << c.texture << "/" << c.axes;
        EXPECT_EQ(AxisLockMode, c.wantLock) << c.mode << "/" << c.texture << "/" << c.axes;
    }
    ToolMode = 1;
    TextureMode = 0;
    ObjectAxesMode = 0;
    AxisLockMode = 0;
    ScaleAxisChoice = 3;
}

}  // namespace
