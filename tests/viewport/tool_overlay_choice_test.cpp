// Which overlays each tool mode lays over the views.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "animation/playback_state.h"
#include "desk/tool_mode.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/skin_services.h"
#include "model/scene_tables.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "viewport/tool_overlays.h"

namespace viewport_test {
namespace {

using O = ToolOverlay;

// Puts back every global that the cases below change, so each case starts from the same idle state
// and its lambda names only what differs. A case that sets a further global needs it added here,
// or the value leaks into the cases after it.
void ResetToolState() {
    // The cases named after the move tool never set the mode themselves; they rely on this 1.
    ToolMode = 1;
    TextureMode = 0;
    ObjectAxesMode = 0;
    ObjectAxisEdit = 0;
    ShowAsBox = 0;
    InteractiveRedraw = 0;
    KinematicsMode = 0;
    // The move cases still expect their rectangle and marker with this at 0, whereas scale expects
    // an empty list. The flag therefore matters to the choice for scaling but not for moving.
    SelectionExists = 0;
    SelectionLevel = 0;
    ScaleOwnCenters = 0;
    OwnCenters = 0;
    MeshPointDragAllowed = 0;
    CurrentObjectOnly = 0;
    DeformerObject = 0;
    SkinMode = 0;
    AnimPlaying = 0;
    // The cases store their current object in CurrentObject[1], so the group has to be 1 for that
    // entry to be the one in use.
    ObjectGroup = 1;
    // Gives the table nine entries, which makes index 1 valid for the lambdas, and fills them with
    // 0, the value that stands for having no current object.
    CurrentObject.assign(9, 0);
}

// One row of the table: state runs on top of the reset globals, and overlays holds the expected
// choice in drawing order, empty where the mode draws nothing.
struct Case {
    std::string name;
    std::function<void()> state;
    std::vector<O> overlays;
};

TEST(ToolOverlayChoice, EachModeAndStateDrawsItsOverlaysInOrder) {
    const Case cases[] = {
        {"move, world axes", [] {}, {O::SelectionRect, O::ReferencePoint}},
        {"move, object axes with a current object",
         [] { ObjectAxesMode = 1, CurrentObject[1] = 4; },
         {O::SelectionBox, O::ObjectAxes, O::ReferencePoint}},
        {"move, object axes without a current object", [] { ObjectAxesMode = 1; }, {O::SelectionRect, O::ReferencePoint}},
        {"move, editing the axis frame", [] { ObjectAxisEdit = 1, CurrentObject[1] = 4; }, {O::ObjectAxes}},
        {"move, inverse kinematics dragged as boxes",
         [] { KinematicsMode = 2, ShowAsBox = 1, InteractiveRedraw = 1; },
         {O::InverseKinematics, O::ReferencePoint}},
        {"move, forward kinematics", [] { KinematicsMode = 1; }, {O::SelectionRect, O::ForwardKinematics, O::ReferencePoint}},
        {"move, texture", [] { TextureMode = 1; }, {O::TextureFrame}},
        {"view tool", [] { ToolMode = 2, SelectionExists = 1; }, {}},
        {"camera tool", [] { ToolMode = 6, SelectionExists = 1; }, {}},
        {"scale, nothing selected", [] { ToolMode = 3; }, {}},
        {"scale, world axes", [] { ToolMode = 3, SelectionExists = 1; }, {O::ToolCenterCrosshair, O::SelectionRect}},
        {"scale, own centres", [] { ToolMode = 3, SelectionExists = 1, ScaleOwnCenters = 1; },
         {O::ObjectCenterCrosses, O::SelectionRect}},
        {"scale, object axes on points",
         [] { ToolMode = 3, SelectionExists = 1, ObjectAxesMode = 1, CurrentObject[1] = 2, SelectionLevel = 1; },
         {O::ObjectAxes, O::SelectionBox}},
        {"scale, object axes on objects",
         [] { ToolMode = 3, SelectionExists = 1, ObjectAxesMode = 1, CurrentObject[1] = 2; },
         {O::ScaleAxes, O::SelectionBox}},
        {"rotate, world axes", [] { ToolMode = 4, SelectionExists = 1; }, {O::ToolCenterCrosshair, O::SelectionBox}},
        {"rotate, own centres", [] { ToolMode = 4, SelectionExists = 1, OwnCenters = 1; },
         {O::ObjectCenterCrosses, O::SelectionBox}},
        {"rotate, object axes, own centres",
         [] { ToolMode = 4, SelectionExists = 1, OwnCenters = 1, ObjectAxesMode = 1, CurrentObject[1] = 2; },
         {O::RotateAxes, O::SelectionBox}},
        {"rotate, editing the axis frame",
         [] { ToolMode = 4, ObjectAxisEdit = 1, OwnCenters = 1, ObjectAxesMode = 1, CurrentObject[1] = 2; },
         {O::ObjectAxes}},
        {"mesh, magnet", [] { ToolMode = 7, SelectionExists = 1, MeshPointDragAllowed = 1, CurrentObjectOnly = 1; },
         {O::MagnetRings}},
        {"mesh, current object only", [] { ToolMode = 7, CurrentObjectOnly = 1; }, {O::CursorCrosshair}},
        {"deformer", [] { ToolMode = 9, DeformerObject = 3; }, {O::ObjectAxes, O::SelectionBox}},
        {"deformer without an object", [] { ToolMode = 9; }, {}},
        {"bones", [] { ToolMode = 10; }, {O::CursorCrosshair, O::BoneRubberBand}},
        {"skin", [] { ToolMode = 10, SkinMode = 1; }, {O::BoneZones}},
        {"bones while playing", [] { ToolMode = 10, AnimPlaying = 1; }, {}},
    };
    // The reset has to come before the lambda, since it would otherwise wipe out the state just
    // set up.
    for (const Case& c : cases) {
        ResetToolState();
        c.state();
        const ToolOverlayList l = ChooseToolOverlays();
        // Only the first count entries of the list are compared. Vector equality checks length and
        // order too, so an extra, missing or swapped overlay fails, and the case name tells which
        // row it was.
        EXPECT_EQ(std::vector<O>(l.items, l.items + l.count), c.overlays) << c.name;
    }
    // The globals outlive this test, so the last case's playing bones tool must not stay set for
    // tests that run later in the same process.
    ResetToolState();
}

}  // namespace
}  // namespace viewport_test
