// Bone objects: building, turning and linking a new bone (see meshops/bone_objects.h).
#include "meshops/bone_objects.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animation/track_services.h"
#include "generators/generator_settings.h"
#include "generators/lathe_builder.h"
#include "generators/mesh_primitives.h"
#include "generators/profile_buffers.h"
#include "meshops/bones_tool.h"
#include "meshops/bones_tool_state.h"
#include "meshops/mesh_tools.h"
#include "meshops/skin_services.h"
#include "model/frame.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "project/undo_stack.h"
#include "shell/tool_mode.h"
#include "shell/tree_clicks.h"
#include "shell/tree_drag.h"
#include "shell/viewport_redraw.h"
#include "tools/rotation_apply.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/common_text.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/vector_angles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Gives 0, which is no object's number, when ObjectGroup lies outside the table, so callers can
// test the result instead of the index.
int CurrentOfGroup() {
    return ObjectGroup >= 0 && ObjectGroup < static_cast<int>(CurrentObject.size()) ? CurrentObject[ObjectGroup] : 0;
}

bool IsBoneObject(int n) { return n >= 1 && n <= ObjectCount && ObjectRecordTable[n].BoneKind != 0; }

// The start point of the new bone; false when there is none. `linkUnder` receives the current
// bone when the start is its far end.
bool StartPoint(int& linkUnder) {
    linkUnder = 0;
    // A start point that was set wins over the current bone, and linkUnder stays 0, so the new
    // bone is not linked to anything.
    if (BoneStartSet == 1) return true;
    const int b = CurrentOfGroup();
    if (!IsBoneObject(b)) return false;
    // The far end goes into BoneStartX, Y and Z themselves because OrientNewBone later reads the
    // start from there.
    BoneReferencePoint(BoneStartX, BoneStartY, BoneStartZ);
    linkUnder = b;
    return true;
}

void MoveWholeObject(int n, double dx, double dy, double dz) {
    MoveDeltaX = dx, MoveDeltaY = dy, MoveDeltaZ = dz;
    MoveObjectBy(n, true, false);
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
}

// Moves all seven points of the frame by the same offset, which keeps their positions relative to
// each other.
void ShiftFrame(int n, double dx, double dy, double dz) {
    for (int k = 0; k <= 6; ++k) {
        ObjectFrame(n, k, 0) += dx;
        ObjectFrame(n, k, 1) += dy;
        ObjectFrame(n, k, 2) += dz;
    }
}

// n's row is taken as if dragged in the tree and dropped onto the name of `parent`'s row.
void LinkUnder(int n, int parent) {
    // Without a row for both objects the new bone stays where it is in the tree.
    const int row = TreeRowOfObject(n), target = TreeRowOfObject(parent);
    if (row < 1 || target < 1) return;
    HandleTreeRowToggle(8, 1, TreeRowState[row].depth, TreeRowState[row].key);
    const TreeRowRecord t = TreeRowState[target];
    LinkDraggedObjects(true, t.depth, t.key);
}

void LookOfABone(int n) {
    ObjectRecordTable[n].Smooth = 0;
    MaterialColor1R[n] = 0.98, MaterialColor1G[n] = 0.96, MaterialColor1B[n] = 0.8;
    SurfaceRecord& s = SurfaceRecordTable[n];
    s.SpecularR = 0.98f, s.SpecularG = 0.96f, s.SpecularB = 0.8f;
}

}  // namespace

void CreateBone() {
    int linkUnder = 0;
    if (!StartPoint(linkUnder)) return;
    const double px = BoneStartX, py = BoneStartY, pz = BoneStartZ;
    const double length = std::sqrt((Cursor3dX - px) * (Cursor3dX - px) + (Cursor3dY - py) * (Cursor3dY - py) +
                                    (Cursor3dZ - pz) * (Cursor3dZ - pz));
    // NewBoneObject returns nothing, so an unchanged object count is the sign that no bone was
    // made.
    const int before = ObjectCount;
    NewBoneObject(length);
    if (ObjectCount == before) return;
    const int n = ObjectCount;
    const bool bone = length >= 1;
    ObjectRecordTable[n].BoneKind = bone ? 1 : 2;
    SelectSingleObject(n);
    LookOfABone(n);
    // The mesh is centred on the origin with its joint end at +length/2. For length 12 and py 5 it
    // moves by -1 in y: the joint goes from 6 to 5, exactly the start point, and the far end from
    // -6 to -7.
    MoveWholeObject(n, px, py - length / 2, pz);
    if (bone) {
        // The joint is the frame's centre: the bone turns about it, so a chain keeps its joints.
        ShiftFrame(n, px - ObjectFrame(n, 6, 0), py - ObjectFrame(n, 6, 1), pz - ObjectFrame(n, 6, 2));
        OrientNewBone(n);
    }
    // These two calls follow the move and the turn, so they see the bone in its final place.
    ResetObjectTracks(n);
    StoreAnimationBase(n);
    // Linking comes before the skin lookup, so that SkinOwnerOfBone sees the bone at its final
    // place in the tree.
    if (linkUnder != 0) LinkUnder(n, linkUnder);
    ObjectRecordTable[n].SkinObject = SkinOwnerOfBone(n);
    SelectBoneSkeleton();
    PushUndoStep(CommonTextLine(54) + ObjectName[n]);
    SetAllViewportsDirty(true);
    // The flag takes UpdateBonesTool past its early return. That puts the 3-D cursor on the new
    // current bone's reference point and drops the start point, so the next bone continues the
    // chain.
    ToolStateDirty = 255;
    UpdateBonesTool();
    PostPaintToDirtyViewports();
}

void NewBoneObject(double length) {
    if (ObjectCount >= MaxObjects) {
        QueueOutOfMemoryMessage();
        return;
    }
    const bool bone = length >= 1;
    // For length 12 the bone profile is (0, 6), (1, 4), (0, -6): widest near the joint and
    // tapering to the far end.
    const std::vector<ProfilePoint2> profile =
        bone ? std::vector<ProfilePoint2>{{0, length / 2}, {length / 12, length / 3}, {0, -length / 2}}
             : std::vector<ProfilePoint2>{{0, 10}, {10, 0}, {0, -10}};
    // The lathe settings are shared globals, so they are saved here and put back after the build.
    const double angle = LatheAngle;
    const std::int16_t steps = LatheSteps;
    const std::uint8_t front = CapFront, back = CapBack;
    const std::int16_t mode = LatheMode;
    CapFront = CapBack = 0;
    // A full turn in 4 steps gives a four-sided body.
    LatheAngle = 360;
    LatheSteps = 4;
    LatheMode = 1;
    NewObjectKind = 0;
    WritePrimitiveContour(profile, false);
    NewObjectName = "BONE";
    const int before = ObjectCount;
    CreateLatheObject();
    NewObjectName.clear();
    if (ObjectCount > before && bone) {
        ObjectRecord& r = ObjectRecordTable[ObjectCount];
        // The radii grow with the bone but never fall below the values the record already holds:
        // length 120 asks for 20 and 30.
        r.BoneRadius1 = static_cast<float>(std::max(2 * length / 12, static_cast<double>(r.BoneRadius1)));
        r.BoneRadius2 = static_cast<float>(std::max(3 * length / 12, static_cast<double>(r.BoneRadius2)));
    }
    NewObjectKind = 0;
    LatheAngle = angle;
    LatheSteps = steps;
    LatheMode = mode;
    CapFront = front, CapBack = back;
}

void OrientNewBone(int n) {
    const double dx = Cursor3dX - BoneStartX, dy = Cursor3dY - BoneStartY, dz = Cursor3dZ - BoneStartZ;
    // Yaw comes from the horizontal part of the direction, pitch from its horizontal length
    // against dy.
    const double yaw = WrapAngleDegrees(-AngleOfVector(dz, dx) * 180 / kPi);
    const double pitch = WrapAngleDegrees(AngleOfVector(std::sqrt(dz * dz + dx * dx), dy) * 180 / kPi);
    Matrix3 a, b;
    BuildAxisRotationMatrix(2, yaw * kPi / 180, a);
    BuildAxisRotationMatrix(1, pitch * kPi / 180, b);
    MultiplyMatrix3(a, b, CurrentRotation);
    CacheRotationMatrix();
    // Frame A holds the three axes, 40 long, after yaw and pitch.
    for (int axis = 0; axis < 3; ++axis) {
        double v[3] = {0, 0, 0};
        v[axis] = 40;
        RotateVectorByCache(v[0], v[1], v[2]);
        for (int c = 0; c < 3; ++c) AxisFrameA[axis][c] = v[c];
    }
    // Frame B is the untouched bone's frame; its third axis is -y, the way the new bone points
    // before the turn.
    const double frameB[3][3] = {{40, 0, 0}, {0, 0, 40}, {0, -40, 0}};
    for (int axis = 0; axis < 3; ++axis)
        for (int c = 0; c < 3; ++c) AxisFrameB[axis][c] = frameB[axis][c];
    AxisFrameOptions = MatchRotation | MatchBuildMatrix;
    MatchAxisFrames();
    // The cache still holds the yaw and pitch matrix, so it must be rebuilt from the matched one
    // before RotateObject.
    CopyMatrix3(MatchMatrix, CurrentRotation);
    CacheRotationMatrix();
    PivotX = BoneStartX, PivotY = BoneStartY, PivotZ = BoneStartZ;
    RotateObject(n, false);
}
