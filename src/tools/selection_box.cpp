/*
 * Computes the box around the selection, in world axes and in the current object's own axes, and
 * derives from it the tool centre, the corner tables and the coordinates shown in the panels.
 * UpdateSelectionBox runs the computation and stores its result; OffsetSelectionBox then adds the
 * pending move, and SelectionReferencePoint picks the point to show. The steps share global state,
 * with SelectionExists telling whether there is a box. The tool centre must be settled before the
 * axes box is filled, because points are turned about it, and CurrentRotation changes direction
 * once the corners are built.
 */
#include "tools/selection_box.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "desk/tool_mode.h"
#include "model/matrix.h"
#include "model/matrix_inverse.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/fields.h"

namespace {

// Which bound of each axis a corner row takes: 0 the minimum, 1 the maximum.
constexpr int CornerBounds[8][3] = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0},
                                    {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}};
// The corner row each box-reference value 0..7 names.
constexpr int ReferenceRow[8] = {0, 1, 3, 2, 4, 5, 7, 6};

// Tools 1 and 3 need the axes box only in object axes, tools 4 and 9 in either mode. Without a
// current object there are no axes to measure in.
bool AxesBoxWanted(int c) {
    if (c == 0) return false;
    return ((ToolMode == 1 || ToolMode == 3) && ObjectAxesMode == 1) || ToolMode == 4 || ToolMode == 9;
}

// Groups count from 1 and bits from 0, so group 3 is tested with the bit of value 4.
bool InGroup(uint8_t bits) { return (bits >> (ObjectGroup - 1)) & 1u; }

void ResetAxesBox() {
    // The bounds start crossed over, so the first point added replaces both the minimum and the
    // maximum.
    AxesBoxMinX = AxesBoxMinY = AxesBoxMinZ = FarDistance;
    AxesBoxMaxX = AxesBoxMaxY = AxesBoxMaxZ = -static_cast<double>(FarDistance);
}

void WidenAxesBox(double x, double y, double z) {
    if (x < AxesBoxMinX) AxesBoxMinX = x;
    // Not an else branch: the first point after a reset has to set both bounds of each axis.
    if (x > AxesBoxMaxX) AxesBoxMaxX = x;
    if (y < AxesBoxMinY) AxesBoxMinY = y;
    if (y > AxesBoxMaxY) AxesBoxMaxY = y;
    if (z < AxesBoxMinZ) AxesBoxMinZ = z;
    if (z > AxesBoxMaxZ) AxesBoxMaxZ = z;
}

// Point or facet level: the selected points of the current group's selected meshes and patches
// enter the box, the first one setting it; with none the accumulators keep their values.
void BoxSelectedPoints() {
    const int g = ObjectGroup;
    for (int n = 1; n <= ObjectCount; ++n) {
        // Cleared for unselected objects too, because FillAxesBox later goes by these marks alone
        // and must not meet old ones.
        ObjectMark[n] = 0;
        if (ObjectSelected(g, n) != 1) continue;
        // Set before the tests on kind and points, so a selected object counts even if none of its
        // points is selected.
        PointSelectionActive = 1;
        if ((ObjectKind[n] != KindMesh && ObjectKind[n] != KindPatch) || !InGroup(ObjectSubSelectionBits[n])) continue;
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            if (!InGroup(PointSelectionBits[p])) continue;
            ObjectMark[n] = 1;
            // SelectionExists doubles as the sign of the first point. Points at x 2 and 5 give
            // 2..2 and then 2..5, whatever the accumulators held before.
            if (SelectionExists == 0) {
                BoxMinX = BoxMaxX = PointX[p];
                BoxMinY = BoxMaxY = PointY[p];
                BoxMinZ = BoxMaxZ = PointZ[p];
                SelectionExists = 1;
            } else {
                GrowBoxAccumulators(PointX[p], PointY[p], PointZ[p]);
            }
        }
    }
}

// A hidden object below a selected ancestor moves with it and is boxed with it, except the
// background and the lights without a place (ambient and parallel).
bool FollowsSelection(int n) {
    const int g = ObjectGroup;
    if (ObjectVisible(g, n) != 0 || ObjectKind[n] == KindBackground) return false;
    // Light kinds 0 and 1 are the ones without a place, so they must not stretch the box.
    if (ObjectKind[n] == KindLight && LightKind[n] < 2) return false;
    return HasSelectedAncestor(n);
}

void AddObjectBox(int n) {
    SelectionExists = 1;
    // Columns 0, 2 and 4 hold the minima and 1, 3 and 5 the maxima; two opposite corners are
    // enough to take in the whole box.
    GrowBoxAccumulators(ObjectBox(0, n), ObjectBox(2, n), ObjectBox(4, n));
    GrowBoxAccumulators(ObjectBox(1, n), ObjectBox(3, n), ObjectBox(5, n));
}

// Object level: in the move and view tools the selected objects and their hidden followers,
// in the other tools the current object alone.
void BoxSelectedObjects(int c) {
    ResetBoxAccumulators();
    if (ToolMode == 1 || ToolMode == 2) {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectSelected(ObjectGroup, n) == 1 || FollowsSelection(n)) AddObjectBox(n);
    } else if (c != 0) {
        AddObjectBox(c);
    }
}

void FillAxesBox(int c) {
    // The turns below read the cache, not CurrentRotation, so the matrix just built must be loaded
    // first.
    CacheRotationMatrix();
    if (HasSubSelection == 0) {
        // Geometric kinds are measured point by point; other kinds go by their stored box.
        if (ObjectKind[c] <= KindLastGeometric) {
            for (int32_t p = ObjectFirstPoint[c]; p <= ObjectLastPoint[c]; ++p)
                AddPointToAxesBox(PointX[p], PointY[p], PointZ[p]);
        } else {
            AddObjectToAxesBox(c);
        }
        return;
    }
    for (int n = 1; n <= ObjectCount; ++n) {
        // The marks come from BoxSelectedPoints in the same computation, so selected points of
        // several objects enter the box, not just those of the current one.
        if (ObjectMark[n] != 1) continue;
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            if (InGroup(PointSelectionBits[p])) AddPointToAxesBox(PointX[p], PointY[p], PointZ[p]);
    }
}

// w = tool centre + R (w - tool centre), with the cached rotation.
void TurnAboutToolCenter(double* w) {
    // The offset is copied out because the rotation changes its arguments in place; the centre is
    // added back afterwards.
    double x = w[0] - ToolCenterX, y = w[1] - ToolCenterY, z = w[2] - ToolCenterZ;
    RotateVectorByCache(x, y, z);
    w[0] = ToolCenterX + x, w[1] = ToolCenterY + y, w[2] = ToolCenterZ + z;
}

double Distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::string OneDecimal(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", v);
    std::string s = text;
    // A small negative value such as -0.04 prints as "-0.0"; the sign is dropped so that zero
    // looks the same from both sides.
    if (s == "-0.0") s = "0.0";
    return s;
}

void WriteField(int16_t slot, const std::string& text) {
    if (slot > 0) SetFieldText(slot, text);
}

void WriteCoordinates(int which, double x, double y, double z) {
    if (which == 0 || which == 3) WriteField(MoveFieldX, OneDecimal(x));
    if (which == 1 || which == 3) WriteField(MoveFieldY, OneDecimal(y));
    if (which == 2 || which == 3) WriteField(MoveFieldZ, OneDecimal(z));
}

void WriteAllFields(const std::string& text) {
    WriteField(MoveFieldX, text);
    WriteField(MoveFieldY, text);
    WriteField(MoveFieldZ, text);
}

}  // namespace

void ComputeSelectionBox() {
    const int c = CurrentObject[ObjectGroup];
    // BoxSelectedPoints relies on this zero to recognise its first point.
    SelectionExists = 0;
    PointSelectionActive = 0;
    const bool axesWanted = AxesBoxWanted(c);
    if (axesWanted) {
        ResetAxesBox();
        // Has to run before the corners are rebuilt, since with a kept orientation it reads the
        // corners of the previous computation.
        BuildSelectionAxesMatrix(c);
    }
    if (SelectionLevel != 0)
        BoxSelectedPoints();
    else
        BoxSelectedObjects(c);
    // The view centre is the fallback when nothing is selected; with a selection,
    // SetToolCenterFromObject replaces it below.
    if (!RecomputingSelectionBox && (ToolMode == 3 || ToolMode == 4)) {
        ToolCenterX = ViewPanX, ToolCenterY = ViewPanY, ToolCenterZ = ViewPanZ;
    }
    // The centre must be known before the tool centre is chosen, which may be taken from it.
    BoxCenterX = (BoxMinX + BoxMaxX) / 2;
    BoxCenterY = (BoxMinY + BoxMaxY) / 2;
    BoxCenterZ = (BoxMinZ + BoxMaxZ) / 2;
    // With nothing selected the corner tables keep the values of the last box.
    if (SelectionExists != 1) return;
    if (!RecomputingSelectionBox && (ToolMode == 3 || ToolMode == 4 || ToolMode == 9)) SetToolCenterFromObject();
    if (axesWanted) {
        FillAxesBox(c);
        // Without a current object the world box serves as the axes box, and
        // BuildSelectionBoxCorners leaves its corners unturned.
        BuildSelectionBoxCorners();
    } else if (ToolMode == 4 && c == 0) {
        AxesBoxMinX = BoxMinX, AxesBoxMaxX = BoxMaxX;
        AxesBoxMinY = BoxMinY, AxesBoxMaxY = BoxMaxY;
        AxesBoxMinZ = BoxMinZ, AxesBoxMaxZ = BoxMaxZ;
        BuildSelectionBoxCorners();
    }
}

void UpdateSelectionBox() {
    ComputeSelectionBox();
    // The stored copy holds still when ComputeSelectionBox is called on its own and rewrites the
    // accumulators.
    SelectionBoxMin[0] = BoxMinX, SelectionBoxMax[0] = BoxMaxX;
    SelectionBoxMin[1] = BoxMinY, SelectionBoxMax[1] = BoxMaxY;
    SelectionBoxMin[2] = BoxMinZ, SelectionBoxMax[2] = BoxMaxZ;
    SelectionBoxCenterX = BoxCenterX, SelectionBoxCenterY = BoxCenterY, SelectionBoxCenterZ = BoxCenterZ;
}

void OffsetSelectionBox() {
    if (SelectionExists != 1) return;
    // Starts from the stored box each time, so repeated calls do not add up: a minimum of 10 with
    // a move of 3 and then 5 gives 13 and then 15.
    OffsetBoxMinX = SelectionBoxMin[0] + MoveDeltaX, OffsetBoxMaxX = SelectionBoxMax[0] + MoveDeltaX;
    OffsetBoxMinY = SelectionBoxMin[1] + MoveDeltaY, OffsetBoxMaxY = SelectionBoxMax[1] + MoveDeltaY;
    OffsetBoxMinZ = SelectionBoxMin[2] + MoveDeltaZ, OffsetBoxMaxZ = SelectionBoxMax[2] + MoveDeltaZ;
    OffsetBoxCenterX = SelectionBoxCenterX + MoveDeltaX;
    OffsetBoxCenterY = SelectionBoxCenterY + MoveDeltaY;
    OffsetBoxCenterZ = SelectionBoxCenterZ + MoveDeltaZ;
}

void SelectionReferencePoint(double& x, double& y, double& z) {
    const int c = CurrentObject[ObjectGroup];
    x = y = z = 0;
    if (SelectionExists != 1 || c == 0) return;
    const int b = BoxReferencePoint;
    // Any value outside 0..7 means the centre, and this test also guards the index into
    // ReferenceRow.
    const bool corner = b >= 0 && b <= 7;
    if (SelectionLevel != 0 && ObjectAxesMode != 1) {
        // World axes, points or facets: the offset box already holds the pending move.
        const double lo[3] = {OffsetBoxMinX, OffsetBoxMinY, OffsetBoxMinZ};
        const double hi[3] = {OffsetBoxMaxX, OffsetBoxMaxY, OffsetBoxMaxZ};
        const double mid[3] = {OffsetBoxCenterX, OffsetBoxCenterY, OffsetBoxCenterZ};
        double v[3];
        // Reference 2 names row 3, which takes the minimum on each axis; reference 3 names row 2,
        // with x at its maximum.
        for (int a = 0; a < 3; ++a) v[a] = corner ? (CornerBounds[ReferenceRow[b]][a] ? hi[a] : lo[a]) : mid[a];
        x = v[0], y = v[1], z = v[2];
        return;
    }
    double v[3];
    if (ObjectAxesMode == 1 && corner) {
        // These corners are already turned back into world axes, so the pending move can be added
        // to them directly.
        for (int a = 0; a < 3; ++a) v[a] = SelectionBoxPoints[ReferenceRow[b]][a];
    } else if (ObjectAxesMode == 1 && SelectionLevel != 0) {
        v[0] = SelectionBoxCenterX, v[1] = SelectionBoxCenterY, v[2] = SelectionBoxCenterZ;
    } else {
        // The current object's own box, whatever else is selected.
        for (int a = 0; a < 3; ++a) {
            const double lo = ObjectBox(2 * a, c), hi = ObjectBox(2 * a + 1, c);
            v[a] = corner ? (CornerBounds[ReferenceRow[b]][a] ? hi : lo) : (lo + hi) / 2;
        }
    }
    x = v[0] + MoveDeltaX, y = v[1] + MoveDeltaY, z = v[2] + MoveDeltaZ;
}

void ShowSelectionCoordinates(int which) {
    const int c = CurrentObject[ObjectGroup];
    const bool something = SelectionExists == 1 && c != 0;
    if (TextureMode == 1) {
        // Without layer frames or a current object there is no origin to read, so the fields get a
        // plain zero.
        if (!something || TextureLayerFrames.Empty()) {
            WriteAllFields("0");
            return;
        }
        const int l = TextureLayerIndex;
        WriteCoordinates(3, TextureLayerFrames(l, c, 0, 0) + MoveDeltaX, TextureLayerFrames(l, c, 0, 1) + MoveDeltaY,
                         TextureLayerFrames(l, c, 0, 2) + MoveDeltaZ);
        return;
    }
    if (TextureMode != 0) return;
    if (ObjectAxisEdit == 1) {
        if (!something) {
            WriteAllFields(OneDecimal(0));
            return;
        }
        // The edited frame's centre is shown without the pending move, and all three fields are
        // written whatever was asked for.
        WriteCoordinates(3, ObjectFrame(c, 6, 0), ObjectFrame(c, 6, 1), ObjectFrame(c, 6, 2));
        return;
    }
    double x, y, z;
    SelectionReferencePoint(x, y, z);
    WriteCoordinates(which, x, y, z);
}

void ShowViewCenterCoordinates(int which) {
    WriteCoordinates(which, ViewPanX + MoveDeltaX, ViewPanY + MoveDeltaY, ViewPanZ + MoveDeltaZ);
}

void SetToolCenterFromObject() {
    const int c = CurrentObject[ObjectGroup];
    // In world axes the object's centre serves only while no points or facets are selected; in
    // object axes the frame's centre is taken even then. The remaining cases use the box centre.
    if (ObjectAxesMode == 0 && c != 0 && HasSubSelection == 0) {
        ToolCenterX = ObjectCenter(c, 0), ToolCenterY = ObjectCenter(c, 1), ToolCenterZ = ObjectCenter(c, 2);
    } else if (ObjectAxesMode == 1 && c != 0) {
        ToolCenterX = ObjectFrame(c, 6, 0), ToolCenterY = ObjectFrame(c, 6, 1), ToolCenterZ = ObjectFrame(c, 6, 2);
    } else if (ObjectAxesMode == 0 || ObjectAxesMode == 1) {
        ToolCenterX = BoxCenterX, ToolCenterY = BoxCenterY, ToolCenterZ = BoxCenterZ;
    }
}

bool FirstSelectedPlane() {
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectKind[n] == KindPlane && ObjectSelected(ObjectGroup, n) == 1) {
            SelectedPlaneObject = n;
            return true;
        }
    }
    // SelectedPlaneObject keeps its earlier value here, so it is valid only after a true result.
    return false;
}

void BuildSelectionAxesMatrix(int n) {
    double u[3], v[3];
    if (ToolMode == 4 && KeepSelectionBoxOrientation && SelectionLevel != 0) {
        for (int a = 0; a < 3; ++a) {
            // Corner 0 to 1 runs along the box's x and 0 to 4 along its z. The widened corners are
            // used, so even a flat box has edges at least 2 long to take a direction from.
            u[a] = SelectionBoxCorners[1][a] - SelectionBoxCorners[0][a];
            v[a] = SelectionBoxCorners[4][a] - SelectionBoxCorners[0][a];
        }
    } else {
        for (int a = 0; a < 3; ++a) {
            // Row 6 is the frame's centre; the offsets of rows 1 and 5 from it give the two
            // directions the matrix is built from.
            u[a] = ObjectFrame(n, 1, a) - ObjectFrame(n, 6, a);
            v[a] = ObjectFrame(n, 5, a) - ObjectFrame(n, 6, a);
        }
    }
    BuildWorldToFrameMatrix(u[0], u[1], u[2], v[0], v[1], v[2], CurrentRotation);
}

void AddPointToAxesBox(double x, double y, double z) {
    double w[3] = {x, y, z};
    TurnAboutToolCenter(w);
    WidenAxesBox(w[0], w[1], w[2]);
}

void AddObjectToAxesBox(int n) {
    double w[3] = {ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2)};
    TurnAboutToolCenter(w);
    // Only the centre is turned; the box moves along without turning. About a tool centre at the
    // origin, a centre going from (5, 0, 0) to (0, 5, 0) shifts an x range of 4..6 to -1..1.
    const double s[3] = {w[0] - ObjectCenter(n, 0), w[1] - ObjectCenter(n, 1), w[2] - ObjectCenter(n, 2)};
    WidenAxesBox(ObjectBox(0, n) + s[0], ObjectBox(2, n) + s[1], ObjectBox(4, n) + s[2]);
    WidenAxesBox(ObjectBox(1, n) + s[0], ObjectBox(3, n) + s[1], ObjectBox(5, n) + s[2]);
}

void BuildSelectionBoxCorners() {
    const double lo[3] = {AxesBoxMinX, AxesBoxMinY, AxesBoxMinZ};
    const double hi[3] = {AxesBoxMaxX, AxesBoxMaxY, AxesBoxMaxZ};
    for (int r = 0; r < 8; ++r)
        for (int a = 0; a < 3; ++a) {
            const bool high = CornerBounds[r][a] == 1;
            SelectionBoxPoints[r][a] = high ? hi[a] : lo[a];
            // An x range of 2..6 gives 2 and 6 in the points but 1 and 7 in the widened corners.
            SelectionBoxCorners[r][a] = high ? hi[a] + 1 : lo[a] - 1;
        }
    if (CurrentObject[ObjectGroup] != 0) {
        // The matrix is inverted in place, so it must be built anew before the next axes box. The
        // cache is then reloaded, and turning about the same centre takes the corners back to
        // world axes.
        InvertMatrix3(CurrentRotation);
        CacheRotationMatrix();
        for (int r = 0; r < 8; ++r) {
            TurnAboutToolCenter(SelectionBoxPoints[r]);
            TurnAboutToolCenter(SelectionBoxCorners[r]);
        }
    }
    // Row 0 differs from rows 1, 3 and 4 in x, y and z alone. Distances survive the turn, so these
    // are the box's own sides, each 2 longer than the axes box.
    SelectionBoxExtent[0] = Distance(SelectionBoxCorners[0], SelectionBoxCorners[1]);
    SelectionBoxExtent[1] = Distance(SelectionBoxCorners[0], SelectionBoxCorners[3]);
    SelectionBoxExtent[2] = Distance(SelectionBoxCorners[0], SelectionBoxCorners[4]);
}
