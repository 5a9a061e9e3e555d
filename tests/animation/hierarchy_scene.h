#pragma once
// A small keyed hierarchy for the tests of the hierarchy pass and the bones: objects with their
// frames and reference frames placed by hand, linked in the tree by depth, their animation bases
// and rest keys taken at frame 0 the way the program takes them, and keys written into the key
// tables at frame 11 (the rest key stands for frame 1, so frame 6 lies half-way, no ease).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/bone_skin.h"
#include "animation/hierarchy_pass.h"
#include "animation/transform_registers.h"
#include "key_scene.h"
#include "model/object_columns.h"
#include "model/tree_rows.h"
#include "render/render_settings.h"

namespace hierarchy_scene {

using key_scene::Vec;
constexpr double Pi = 3.14159265358979323846;

// v turned by `degrees` about the z axis through c (X towards +Y).
inline Vec TurnZ(const Vec& v, double degrees, const Vec& c = {0, 0, 0}) {
    const double a = degrees * Pi / 180, x = v[0] - c[0], y = v[1] - c[1];
    return {c[0] + std::cos(a) * x - std::sin(a) * y, c[1] + std::sin(a) * x + std::cos(a) * y, v[2]};
}
inline Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec Times(double s, const Vec& a) { return {s * a[0], s * a[1], s * a[2]}; }

class HierarchyScene : public key_scene::KeyScene {
protected:
    void SetUp() override {
        KeyScene::SetUp();
        Clear();
    }
    void TearDown() override {
        Clear();
        KeyScene::TearDown();
    }
    static void Clear() {
        AnimationRenderActive = 0;
        ToolEvaluation = false;
        SkinUpdatePending = false;
    }

    // An object of the kind with four points about centre c (the offsets below), its frame and
    // reference frame at c along the world axes (half-lengths 1), at the tree depth.
    static int ObjectAt(const Vec& c, int depth, int kind = KindMesh) {
        std::vector<test_scene::Point> points;
        for (const Vec& o : Offsets()) points.push_back({c[0] + o[0], c[1] + o[1], c[2] + o[2]});
        const int n = test_scene::AddObject(points, {{1, 2, 3}, {1, 3, 4}}, kind);
        PlaceFrame(n, c);
        PlaceReference(n, c);
        for (int i = 0; i < 3; ++i) ObjectCenter(n, i) = c[i];
        TreeRowState[TreeRowOfObject(n)].depth = static_cast<int16_t>(depth);
        return n;
    }
    static const std::vector<Vec>& Offsets() {
        static const std::vector<Vec> o = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {-1, -1, -1}};
        return o;
    }
    // The rest keys and animation bases of every object, taken at frame 0.
    static void TakeBases() {
        CurrentFrame = 0;
        for (int n = 1; n <= ObjectCount; ++n) ResetObjectTracks(n);
        StoreAllAnimationBases();
    }

    // Key 1 at `frame` of the rotation track: the rest axes turned by `degrees` about z.
    static void TurnKey(int n, double degrees, int frame = 11) {
        const int r = n - 1;
        SetKeyFrames(n, 1, {frame});
        for (int row = 0; row < 3; ++row) SetRotationRow(n, 1, row, TurnZ(RotationRow(n, 0, row), degrees));
        // The key turns about its axis by minus its angle (right-handed): about -z by +degrees.
        SetRotationRow(n, 1, 3, {0, 0, -1});
        KeyRotationAngle(1, r) = degrees * Pi / 180;
    }
    // Key 1 of the position track: the rest position moved by d in reference-frame coordinates.
    static void MoveKey(int n, const Vec& d, int frame = 11) {
        SetKeyFrames(n, 0, {frame});
        for (int a = 0; a < 3; ++a) KeyPosition(1, n - 1, a) = KeyPosition(0, n - 1, a) + d[a];
    }
    // Key 1 of the scale track: the rest lengths times s.
    static void ScaleKey(int n, const Vec& s, int frame = 11) {
        SetKeyFrames(n, 2, {frame});
        for (int a = 0; a < 3; ++a) KeyScale(1, n - 1, a) = KeyScale(0, n - 1, a) * s[a];
    }

    static void Evaluate(int frame) {
        CurrentFrame = frame;
        SkinUpdatePending = false;
        EvaluateObjectHierarchy();
    }

    static Vec Point(int32_t p) { return {PointX[p], PointY[p], PointZ[p]}; }
    static Vec BasePoint(int32_t p) { return {BasePointX[p], BasePointY[p], BasePointZ[p]}; }
    static Vec PointOf(int n, int i) { return Point(ObjectFirstPoint[n] + i); }
    static Vec BaseOf(int n, int i) { return BasePoint(ObjectFirstPoint[n] + i); }
    static Vec FramePoint(int n, int k) { return {ObjectFrame(n, k, 0), ObjectFrame(n, k, 1), ObjectFrame(n, k, 2)}; }
    static Vec Centre(int n) { return FramePoint(n, 6); }
    static Vec FrameAxis(int n, int axis) { return Sub(FramePoint(n, 2 * axis + 1), FramePoint(n, 2 * axis)); }
    static Vec ReferencePoint(int n, int k) {
        return {ObjectReferenceFrame(n, k, 0), ObjectReferenceFrame(n, k, 1), ObjectReferenceFrame(n, k, 2)};
    }

    // Every point, frame point and reference-frame point of the scene, in one list.
    static std::vector<double> Snapshot() {
        std::vector<double> s;
        for (int32_t p = 1; p <= ObjectLastPoint[ObjectCount]; ++p)
            s.insert(s.end(), {PointX[p], PointY[p], PointZ[p]});
        for (int n = 1; n <= ObjectCount; ++n)
            for (int k = 0; k < 7; ++k)
                for (int a = 0; a < 3; ++a) s.insert(s.end(), {ObjectFrame(n, k, a), ObjectReferenceFrame(n, k, a)});
        return s;
    }
};

}  // namespace hierarchy_scene
