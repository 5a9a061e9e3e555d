/*
 * Puts the global scene tables and rotation settings into a known state before each test, then
 * lets the test place objects in them. SetUp has to run first, because AddObject appends to the
 * ranges and rows it leaves behind. AddObject derives the boxes from the points and has SetFrame
 * write the frame; Select then marks objects in group 1. FramePoint and Point read stored
 * positions back as vectors.
 */
#pragma once
// A small scene for the rotation tests: objects with points, frames and tree
// rows, written straight into the tables.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "meshops/skin_services.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "rotation_reference.h"
#include "tools/rotation_apply.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/messages.h"

namespace rotation_test {

inline Vec FramePoint(int n, int p) { return {ObjectFrame(n, p, 0), ObjectFrame(n, p, 1), ObjectFrame(n, p, 2)}; }
inline Vec Point(int i) { return {PointX[i], PointY[i], PointZ[i]}; }

class RotationScene : public ::testing::Test {
protected:
    // The tables and switches are globals that outlive the fixture object, so a value left by one
    // test would carry into the next without these assignments.
    void SetUp() override {
        DimSceneTables();
        DimObjectColumns();
        ClearTreeRows();
        // Points count from 1, so 201 entries hold points 1 to 200. AddObject doesn't check this
        // limit; a scene must stay within it.
        for (auto* pool : {&PointX, &PointY, &PointZ, &RestPointX, &RestPointY, &RestPointZ, &BasePointX, &BasePointY, &BasePointZ})
            pool->assign(201, 0.0);
        PointSelectionBits.assign(201, 0);
        for (auto* pool : {&FacetCornerA, &FacetCornerB, &FacetCornerC}) pool->assign(11, 0);
        for (auto* pool : {&FacetEdgeFlags, &FacetFlatFlag, &FacetSelectionBits}) pool->assign(11, 0);
        // The empty range in slot 0 lets AddObject start object 1 at point 0 + 1 = 1 without a
        // special case.
        ObjectFirstPoint[0] = 1;
        ObjectLastPoint[0] = 0;
        ObjectGroup = 1;
        WorldLimit = 8388608;
        FarDistance = 16777216;
        CurrentFrame = 0;
        SelectionExists = 0;
        HasSubSelection = 0;
        SelectionLevel = 0;
        ObjectAxesMode = 0;
        OwnCenters = 0;
        ToolCenterX = ToolCenterY = ToolCenterZ = 0;
        RotateAngleX = RotateAngleY = RotateAngleZ = 0;
        KeepRotationMatrix = false;
        AlignAxesMode = false;
        RotateAxesOnly = false;
        RotationKeyAxisEdited = false;
        KeyAxisTurnUndone = false;
        LightTurnUndone = false;
        RotateWithoutChildren = false;
        RotateRelativeKeys = false;
        ForceTrackChildren = ForceTrackTree = 0;
        TurningLightSubtree = false;
        CameraObject = 0;
        MessageState = 0;
        QueuedMessageCount = 0;
        SetIdentityMatrix3(CurrentRotation);
        CacheRotationMatrix();
        // Key tables with room for a few keys of the first objects.
        EnsureAnimationKeyCapacity(20, -1, 29, false);
    }

    // Appends an object of the kind with the points given, a frame of arm 10
    // around centre c with axes turned by the Euler angles e, and a tree row at
    // the depth. Visible in group 1, not selected.
    int AddObject(int16_t kind, const std::vector<Vec>& points, Vec c, Vec e = {0, 0, 0}, int depth = 0) {
        int n = ++ObjectCount;
        ObjectKind[n] = kind;
        // Ranges are inclusive and adjoin: 4 points, then 3, give 1 to 4 and 5 to 7. Without
        // points the last index is one below the first.
        ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
        ObjectLastPoint[n] = ObjectFirstPoint[n] + static_cast<int>(points.size()) - 1;
        ObjectPointCount[n] = static_cast<int>(points.size());
        ObjectFirstFacet[n] = 1;  // no facets
        ObjectLastFacet[n] = 0;
        double lo[3] = {c.x, c.y, c.z}, hi[3] = {c.x, c.y, c.z};
        for (size_t k = 0; k < points.size(); ++k) {
            int i = ObjectFirstPoint[n] + static_cast<int>(k);
            PointX[i] = points[k].x, PointY[i] = points[k].y, PointZ[i] = points[k].z;
            const double v[3] = {points[k].x, points[k].y, points[k].z};
            for (int a = 0; a < 3; ++a) {
                // The first point replaces the centre, so a centre outside the points doesn't
                // widen the box; with no points the box shrinks to the centre.
                if (k == 0 || v[a] < lo[a]) lo[a] = v[a];
                if (k == 0 || v[a] > hi[a]) hi[a] = v[a];
            }
        }
        for (int a = 0; a < 3; ++a) {
            ObjectBox(2 * a, n) = lo[a];
            ObjectBox(2 * a + 1, n) = hi[a];
            // Row 0 is the low corner; rows 1 to 3 are edge vectors along the world axes, whatever
            // the angles in e.
            ObjectOrientedBox(n, 0, a) = lo[a];
            for (int k = 1; k <= 3; ++k) ObjectOrientedBox(n, k, a) = (k - 1 == a) ? hi[a] - lo[a] : 0;
        }
        ObjectCenter(n, 0) = c.x, ObjectCenter(n, 1) = c.y, ObjectCenter(n, 2) = c.z;
        SetFrame(n, c, e, 10);
        for (int p = 0; p <= 6; ++p)
            for (int a = 0; a < 3; ++a) ObjectReferenceFrame(n, p, a) = ObjectFrame(n, p, a);
        ObjectVisible(1, n) = 1;
        AppendTreeRow();
        TreeRowState[ObjectCount].depth = static_cast<int16_t>(depth);
        return n;
    }

    // Points 2i and 2i + 1 are the minus and plus ends of axis i, and point 6 is the centre. With
    // arm 10, centre (1, 0, 0) and zero angles, points 0 and 1 lie at x = -9 and x = 11. The
    // reference frame is left alone.
    static void SetFrame(int n, Vec c, Vec e, double arm) {
        const Vec axes[3] = {{arm, 0, 0}, {0, arm, 0}, {0, 0, arm}};
        for (int i = 0; i < 3; ++i) {
            Vec v = Euler(e.x, e.y, e.z, axes[i]);
            ObjectFrame(n, 2 * i, 0) = c.x - v.x, ObjectFrame(n, 2 * i + 1, 0) = c.x + v.x;
            ObjectFrame(n, 2 * i, 1) = c.y - v.y, ObjectFrame(n, 2 * i + 1, 1) = c.y + v.y;
            ObjectFrame(n, 2 * i, 2) = c.z - v.z, ObjectFrame(n, 2 * i + 1, 2) = c.z + v.z;
        }
        ObjectFrame(n, 6, 0) = c.x, ObjectFrame(n, 6, 1) = c.y, ObjectFrame(n, 6, 2) = c.z;
    }

    static void Select(int n) {
        ObjectSelected(1, n) = 1;
        SelectionExists = 1;
        // The first object selected stays current: Select(3), then Select(5), leaves 3.
        if (CurrentObject[1] == 0) CurrentObject[1] = n;
    }
};

}  // namespace rotation_test
