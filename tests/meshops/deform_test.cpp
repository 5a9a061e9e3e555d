#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "../model/object_scene.h"
#include "meshops/deform_commands.h"
#include "meshops/deform_lattice.h"
#include "meshops/deform_pipeline.h"
#include "meshops/mesh_edit_settings.h"
#include "model/object_columns.h"
#include "model/tree_rows.h"
#include "render/render_settings.h"
#include "tools/tool_services.h"

using namespace test_scene;

namespace {

constexpr double Pi = 3.14159265358979323846;

// World-aligned axis frame about c, axis ends one unit out.
void SetFrame(int n, double cx, double cy, double cz) {
    const double c[3] = {cx, cy, cz};
    for (int p = 0; p < 7; ++p)
        for (int a = 0; a < 3; ++a) ObjectFrame(n, p, a) = c[a] + (p < 6 && p / 2 == a ? (p % 2 ? 1 : -1) : 0);
}

// A frame turned about the world axes by the angles (radians) about c.
void SetTurnedFrame(int n, const double c[3], double ax, double ay) {
    for (int p = 0; p < 7; ++p) {
        double v[3] = {0, 0, 0};
        if (p < 6) v[p / 2] = p % 2 ? 1 : -1;
        double y = v[1] * std::cos(ax) - v[2] * std::sin(ax), z = v[1] * std::sin(ax) + v[2] * std::cos(ax);
        double x = v[0] * std::cos(ay) + z * std::sin(ay);
        z = -v[0] * std::sin(ay) + z * std::cos(ay);
        ObjectFrame(n, p, 0) = c[0] + x, ObjectFrame(n, p, 1) = c[1] + y, ObjectFrame(n, p, 2) = c[2] + z;
    }
}

void Neutral(int n) { DeformerRecordTable[n] = {0, 0, 1, 1, 12, 1, 1}; }

// A seeded cloud of triangles with irregular points in the box lo..hi.
int AddCloud(unsigned seed, int points, const Point& lo, const Point& hi) {
    std::mt19937 rng(seed);
    std::vector<Point> pts;
    for (int i = 0; i < points; ++i) {
        Point p;
        for (int a = 0; a < 3; ++a) p[a] = std::uniform_real_distribution<double>(lo[a], hi[a])(rng);
        pts.push_back(p);
    }
    std::vector<Facet> facets;
    for (int i = 1; i + 2 <= points; i += 3) facets.push_back({i, i + 1, i + 2});
    const int n = AddObject(pts, facets);
    Neutral(n);
    return n;
}

std::vector<double> Coordinates(int n) {
    std::vector<double> v;
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        v.insert(v.end(), {PointX[p], PointY[p], PointZ[p]});
    return v;
}

class DeformTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshScene();
        ShowDeformations = 255;
        ViewportAnimationPass = 0;
    }
    void TearDown() override {
        ShowDeformations = 0;
        ViewportAnimationPass = 0;
    }
    static void DirtyAll() {
        for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
    }
    static void Redeform() {
        DirtyAll();
        ApplyAllDeformations();
        MarkDeformedObjects();
    }
};

// ---- The lattice on the 20 x 60 x 20 box about the origin, deformation axis local y ----

class LatticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        LatticeBox = {};
        for (int a = 0; a < 3; ++a) LatticeBox.min[a] = a == 1 ? -30 : -10, LatticeBox.max[a] = a == 1 ? 30 : 10;
        record = {0, 0, 1, 1, 12, 1, 1};
    }
    void Build() {
        BuildDeformLattice(record.BendMode);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    for (int a = 0; a < 3; ++a) grid[i][j][k][a] = DeformLattice(i, j, k, a);
    }
    // The distance from the deformation axis of every control point of layer j, divided by the
    // distance it had in the even lattice; -1 when the points of the layer disagree.
    double LayerScale(int j) const {
        double f = -1;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k) {
                const double fx = DeformLattice(i, j, k, 0) / grid[i][j][k][0];
                const double fz = DeformLattice(i, j, k, 2) / grid[i][j][k][2];
                if (std::fabs(fx - fz) > 1e-12 || std::fabs(DeformLattice(i, j, k, 1) - grid[i][j][k][1]) > 1e-12)
                    return -1;
                if (f >= 0 && std::fabs(f - fx) > 1e-12) return -1;
                f = fx;
            }
        return f;
    }
    // The angle a (degrees) of the twist formula by which layer j turned about the axis; NaN when
    // the layer was not turned rigidly.
    double LayerTurn(int j) const {
        double angle = std::nan("");
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k) {
                const double x0 = grid[i][j][k][0], z0 = grid[i][j][k][2];
                const double x1 = DeformLattice(i, j, k, 0), z1 = DeformLattice(i, j, k, 2);
                if (std::fabs(std::hypot(x0, z0) - std::hypot(x1, z1)) > 1e-9) return std::nan("");
                // x' = cos a x + sin a z, z' = -sin a x + cos a z
                const double a = std::atan2(x1 * z0 - z1 * x0, x1 * x0 + z1 * z0) * 180 / Pi;
                if (!std::isnan(angle) && std::fabs(angle - a) > 1e-9) return std::nan("");
                angle = a;
            }
        return angle;
    }
    DeformerRecord record{};
    double grid[4][4][4][3]{};
};

TEST_F(LatticeTest, EvenLatticeSitsOnTheBoxThirds) {
    Build();
    EXPECT_DOUBLE_EQ(DeformLattice(0, 0, 0, 1), -30);
    EXPECT_DOUBLE_EQ(DeformLattice(2, 1, 3, 0), -10 + 2 * 20.0 / 3);
    EXPECT_DOUBLE_EQ(DeformLattice(2, 1, 3, 1), -10);
    EXPECT_DOUBLE_EQ(DeformLattice(3, 3, 3, 2), 10);
    // Bend limits: the angle of (w / 2, h / 3), h / 6 with both ends, at most pi / 4; the tall box
    // reaches the cap in both planes.
    EXPECT_DOUBLE_EQ(LatticeBox.bendLimitXY, Pi / 4);
    EXPECT_DOUBLE_EQ(LatticeBox.bendLimitYZ, Pi / 4);
    LatticeBox.min[0] = -40, LatticeBox.max[0] = 40;  // 80 wide in x
    record.BendMode = 4;
    Build();
    EXPECT_NEAR(LatticeBox.bendLimitXY, std::atan(20.0 / 40), 1e-12);
    EXPECT_DOUBLE_EQ(LatticeBox.bendLimitYZ, Pi / 4);
    record.BendMode = 12;
    Build();
    EXPECT_NEAR(LatticeBox.bendLimitXY, std::atan(10.0 / 40), 1e-12);
}

TEST_F(LatticeTest, EachCurveModeScalesItsLayers) {
    const struct {
        int mode;
        double layer[4];
    } cases[] = {
        {1, {1, 2, 2, 1}},
        {2, {1, 1, 2, 1}},
        {4, {1, 2, 1, 1}},
        {8, {1, 1 + 1.0 / 3, 1 + 2.0 / 3, 2}},
        {16, {2, 1 + 2.0 / 3, 1 + 1.0 / 3, 1}},
        {32, {1, 1, 1, 1}},  // an unknown mode changes no point
    };
    for (const auto& c : cases) {
        record.CurveScale = 2;
        record.CurveMode = static_cast<uint8_t>(c.mode);
        Build();
        CurveLattice(record);
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(LayerScale(j), c.layer[j], 1e-12) << "mode " << c.mode << " layer " << j;
    }
}

TEST_F(LatticeTest, TwistTurnsTheLayersOfItsMode) {
    const struct {
        int mode;
        double angle;
        double layer[4];  // degrees each layer turns by the twist formula
    } cases[] = {
        {1, 90, {0, -30, -60, -90}}, {2, 90, {0, 0, 0, -90}},
        {4, 90, {-90, 0, 0, 0}},     {1, 360, {0, -120, -240 + 360, 0}},  // a full turn: the middle layers stay turned
        {7, 90, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        record.TwistAngle = static_cast<float>(c.angle);
        record.TwistMode = static_cast<uint8_t>(c.mode);
        Build();
        TwistLattice(record);
        for (int j = 0; j < 4; ++j) {
            double turn = LayerTurn(j);
            EXPECT_NEAR(std::remainder(turn - c.layer[j], 360), 0, 1e-9) << "mode " << c.mode << " layer " << j;
        }
    }
}

TEST_F(LatticeTest, BendsTurnTheirEndLayers) {
    // Both ends: mirror-symmetric about the middle plane y = 0.
    record.BendScale = 0.7f;
    record.BendMode = 8 | 4;
    Build();
    BendLattice(record);
    bool bent = false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(DeformLattice(i, j, k, 0), DeformLattice(i, 3 - j, k, 0), 1e-9);
                EXPECT_NEAR(DeformLattice(i, j, k, 1), -DeformLattice(i, 3 - j, k, 1), 1e-9);
                EXPECT_NEAR(DeformLattice(i, j, k, 2), DeformLattice(i, 3 - j, k, 2), 1e-9);
                bent = bent || std::fabs(DeformLattice(i, j, k, 0) - grid[i][j][k][0]) > 1;
            }
    EXPECT_TRUE(bent);
    // Upper end only: layers 0 and 1 stay; layer 3 turns by twice the angle of layer 2.
    record.BendMode = 16 | 4;
    Build();
    BendLattice(record);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            for (int j : {0, 1})
                for (int a = 0; a < 3; ++a) EXPECT_EQ(DeformLattice(i, j, k, a), grid[i][j][k][a]);
    // The upper end turns in the x-y plane (about Z), z unchanged, by -beta and -2 beta about the
    // mean of layer 2; beta is not negated along Y about Z.
    const double beta = 0.7f * (Pi / 4);
    const double q[2] = {0, 10};  // mean of layer 2
    for (int j : {2, 3}) {
        const double a = j == 2 ? -beta : -2 * beta;
        const double dx = grid[0][j][0][0] - q[0], dy = grid[0][j][0][1] - q[1];
        EXPECT_NEAR(DeformLattice(0, j, 0, 0), q[0] + std::cos(a) * dx - std::sin(a) * dy, 1e-9) << j;
        EXPECT_NEAR(DeformLattice(0, j, 0, 1), q[1] + std::sin(a) * dx + std::cos(a) * dy, 1e-9) << j;
        EXPECT_EQ(DeformLattice(0, j, 0, 2), grid[0][j][0][2]);
    }
}

// The plane and sign of a bend for every axis and direction bit.
TEST_F(LatticeTest, BendDirectionTableGivesPlaneAndSign) {
    const struct {
        int axis, bit;
        bool planeXY, negated;
    } cases[] = {
        {0, 4, true, true},  {0, 2, false, true},  {0, 1, false, true}, {1, 4, true, false},  {1, 2, false, true},
        {1, 1, false, true}, {2, 4, false, false}, {2, 2, true, false}, {2, 1, false, false},
    };
    for (const auto& c : cases) {
        record.Axis = static_cast<uint8_t>(c.axis);
        record.BendScale = 0.5f;
        record.BendMode = static_cast<uint8_t>(32 | c.bit);  // lower end
        Build();
        BendLattice(record);
        const double limit = c.planeXY ? LatticeBox.bendLimitXY : LatticeBox.bendLimitYZ;
        const double beta = (c.negated ? -0.5 : 0.5) * limit;
        // Layer 0 turns by 2 beta about the mean of layer 1, (0, -10, 0).
        const int e = c.planeXY ? 0 : 1, h = c.planeXY ? 1 : 2, still = c.planeXY ? 2 : 0;
        const double qe = e == 0 ? 0 : -10, qh = h == 1 ? -10 : 0;
        const double de = grid[3][0][3][e] - qe, dh = grid[3][0][3][h] - qh;
        EXPECT_NEAR(DeformLattice(3, 0, 3, e), qe + std::cos(2 * beta) * de - std::sin(2 * beta) * dh, 1e-9)
            << c.axis << "/" << c.bit;
        EXPECT_NEAR(DeformLattice(3, 0, 3, h), qh + std::sin(2 * beta) * de + std::cos(2 * beta) * dh, 1e-9)
            << c.axis << "/" << c.bit;
        EXPECT_EQ(DeformLattice(3, 0, 3, still), grid[3][0][3][still]) << c.axis << "/" << c.bit;
    }
}

TEST(BernsteinTest, WeightsAreTheCubicBasis) {
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0, 1.5}) {
        const double r = 1 - t;
        EXPECT_DOUBLE_EQ(BernsteinWeight(0, t), r * r * r);
        EXPECT_DOUBLE_EQ(BernsteinWeight(1, t), 3 * t * r * r);
        EXPECT_DOUBLE_EQ(BernsteinWeight(2, t), 3 * t * t * r);
        EXPECT_DOUBLE_EQ(BernsteinWeight(3, t), t * t * t);
    }
}

// ---- One object: the frame, the round trip through the lattice ----

// An active deformer whose lattice stays even (an unknown curve mode) gives back every point of a
// seeded irregular mesh in a turned frame.
TEST_F(DeformTest, UnchangedLatticeKeepsEveryPoint) {
    const int n = AddCloud(7, 300, {-40, 5, -13}, {25, 90, 31});
    const double c[3] = {3, 40, -2};
    SetTurnedFrame(n, c, 0.4, -1.1);
    for (int axis : {0, 1, 2}) {
        DeformerRecordTable[n] = {0, 0, 1.5f, static_cast<uint8_t>(axis), 12, 32, 1};
        const std::vector<double> before = Coordinates(n);
        Redeform();
        ASSERT_EQ(ObjectDeformed[n], 1);
        const std::vector<double> after = Coordinates(n);
        for (std::size_t i = 0; i < before.size(); ++i) ASSERT_NEAR(after[i], before[i], 1e-9) << axis << " " << i;
        RestoreUndeformedPoints();
    }
}

// A mesh flat across the deformation axis gets a lattice two units thick and bends without NaN.
TEST_F(DeformTest, FlatMeshDeformsWithoutNaN) {
    const int n = AddObject({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {{1, 2, 3}, {1, 3, 4}});
    SetFrame(n, 0, 0, 0);
    DeformerRecordTable[n] = {0.8f, 40, 2, 1, 12, 1, 1};
    Redeform();
    EXPECT_DOUBLE_EQ(LatticeBox.size[1], 2);
    EXPECT_DOUBLE_EQ(LatticeBox.min[1], -1);
    for (double v : Coordinates(n)) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NE(Coordinates(n)[0], -5) << "the mesh was deformed";
}

TEST_F(DeformTest, ActivityThreshold) {
    const int n = AddTriangle(0);
    const struct {
        float bend, twist, curve;
        bool active;
    } cases[] = {
        {0, 0, 1, false},    {0, 0, 1 + 1e-12f, false}, {1e-10f, 0, 1, false}, {0, 1e-10f, 1, false},
        {1e-8f, 0, 1, true}, {0, -0.01f, 1, true},      {0, 0, 1.5f, true},    {0, 0, 0.999f, true},
    };
    for (const auto& c : cases) {
        DeformerRecordTable[n] = {c.bend, c.twist, c.curve, 1, 12, 1, 1};
        EXPECT_EQ(HasActiveDeformer(n), c.active) << c.bend << " " << c.twist << " " << c.curve;
    }
}

// ---- The pipeline on a tree: D1 > D2 > (sphere, light, camera) ----

class HierarchyTest : public DeformTest {
protected:
    void SetUp() override {
        DeformTest::SetUp();
        d1 = AddCloud(11, 90, {-10, 0, -10}, {10, 60, 10});
        d2 = AddCloud(12, 60, {-6, 30, -6}, {6, 55, 6});
        sphere = AddObject({{20, 40, 0}, {22, 40, 0}, {20, 42, 0}}, {{1, 2, 3}}, KindSphere);
        light = AddObject({{-15, 50, 3}}, {}, KindLight);
        camera = AddObject({{0, 58, 30}, {1, 58, 30}}, {}, KindCamera);
        for (int n : {sphere, light, camera}) Neutral(n);
        ObjectCenter(sphere, 0) = 21, ObjectCenter(sphere, 1) = 41, ObjectCenter(sphere, 2) = 0;
        ObjectCenter(light, 0) = -15, ObjectCenter(light, 1) = 50, ObjectCenter(light, 2) = 3;
        ObjectCenter(camera, 0) = 0, ObjectCenter(camera, 1) = 58, ObjectCenter(camera, 2) = 30;
        for (int n = 1; n <= ObjectCount; ++n) SetFrame(n, ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2));
        SetFrame(d1, 0, 30, 0);
        SetFrame(d2, 0, 42, 0);
        TreeRowState[2].depth = 1;
        for (int r : {3, 4, 5}) TreeRowState[r].depth = 2;
        DeformerRecordTable[d1] = {0.6f, 50, 1, 1, 12, 1, 1};
        DeformerRecordTable[d2] = {0, 0, 1.8f, 1, 12, 8, 1};
    }
    std::vector<double> Scene() const {
        std::vector<double> v;
        for (int n = 1; n <= ObjectCount; ++n) {
            const std::vector<double> c = Coordinates(n);
            v.insert(v.end(), c.begin(), c.end());
            for (int a = 0; a < 3; ++a) v.push_back(ObjectCenter(n, a));
            for (int k = 0; k < 6; ++k) v.push_back(ObjectBox(k, n));
        }
        return v;
    }
    int d1 = 0, d2 = 0, sphere = 0, light = 0, camera = 0;
};

// The outer deformer bends its whole subtree first, then the inner one curves its own subtree
// again: the result equals D1 over rows 1..5 followed by D2 over rows 2..5, not the reverse.
TEST_F(HierarchyTest, OuterDeformerActsFirst) {
    const std::vector<double> rest = Scene();
    Redeform();
    const std::vector<double> piped = Scene();
    RestoreUndeformedPoints();
    ASSERT_EQ(Scene(), rest);
    DeformObject(d1, 1, 5);
    DeformObject(d2, 2, 5);
    EXPECT_EQ(Scene(), piped);
}

TEST_F(HierarchyTest, AnalyticObjectsMoveByTheirCentre) {
    struct Before {
        double centre[3];
        std::vector<double> points;
        double box[6];
    };
    std::vector<Before> before;
    for (int n : {sphere, light, camera}) {
        Before b{{ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2)}, Coordinates(n), {}};
        for (int k = 0; k < 6; ++k) b.box[k] = ObjectBox(k, n);
        before.push_back(b);
    }
    Redeform();
    int i = 0;
    for (int n : {sphere, light, camera}) {
        const Before& b = before[static_cast<std::size_t>(i++)];
        double d[3];
        for (int a = 0; a < 3; ++a) d[a] = ObjectCenter(n, a) - b.centre[a];
        EXPECT_GT(std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]), 0.1) << n << " moved";
        const std::vector<double> now = Coordinates(n);
        for (std::size_t k = 0; k < now.size(); ++k) EXPECT_NEAR(now[k], b.points[k] + d[k % 3], 1e-9) << n;
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(ObjectBox(k, n), b.box[k] + d[k / 2], 1e-9) << n;
    }
    EXPECT_NEAR(CameraPositionX, ObjectCenter(camera, 0), 1e-12);
    EXPECT_NEAR(CameraPositionY, ObjectCenter(camera, 1), 1e-12);
    EXPECT_NEAR(CameraPositionZ, ObjectCenter(camera, 2), 1e-12);
    for (int n = 1; n <= ObjectCount; ++n) EXPECT_EQ(ObjectDeformed[n], 1) << n;
}

TEST_F(HierarchyTest, OnlyDirtyHierarchiesAreDeformedAgain) {
    Redeform();
    const std::vector<double> deformed = Scene();
    // No dirty object: the hierarchy stays bit for bit, even after its record changed.
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 0;
    DeformerRecordTable[d1].TwistAngle = -70;
    ApplyAllDeformations();
    EXPECT_EQ(Scene(), deformed);
    // One dirty leaf re-deforms the whole hierarchy from its topmost deformer, from the rest copy.
    ObjectDirty[light] = 1;
    ApplyAllDeformations();
    const std::vector<double> again = Scene();
    EXPECT_NE(again, deformed);
    RestoreUndeformedPoints();
    Redeform();
    EXPECT_EQ(Scene(), again);
}

// Edit rounds as every editor brackets them leave no trace of earlier deformations.
TEST_F(HierarchyTest, EditRoundsDoNotAccumulate) {
    std::vector<double> expectedRest = Coordinates(d2);
    for (int round = 0; round < 100; ++round) expectedRest[12] += 0.01;
    Redeform();
    const int32_t p = ObjectFirstPoint[d2] + 4;
    for (int round = 0; round < 100; ++round) {
        RestoreUndeformedPoints();
        PointX[p] += 0.01;
        Redeform();
    }
    const std::vector<double> rounds = Scene();
    // One deformation of the edited rest shape.
    RestoreUndeformedPoints();
    const std::vector<double> editedRest = Scene();
    Redeform();
    EXPECT_EQ(Scene(), rounds);
    RestoreUndeformedPoints();
    EXPECT_EQ(Scene(), editedRest);
    EXPECT_EQ(Coordinates(d2), expectedRest);
}

TEST_F(HierarchyTest, HiddenDeformationsChangeNothing) {
    ShowDeformations = 0;
    const std::vector<double> rest = Scene();
    Redeform();
    RestoreUndeformedPoints();
    EXPECT_EQ(Scene(), rest);
    for (int n = 1; n <= ObjectCount; ++n) EXPECT_EQ(ObjectDeformed[n] + RestCopyStored[n], 0);
    // Shown, then hidden again: the hidden services neither restore nor clear the flags.
    ShowDeformations = 255;
    Redeform();
    const std::vector<double> deformed = Scene();
    ShowDeformations = 0;
    RestoreUndeformedPoints();
    DirtyAll();
    ApplyAllDeformations();
    EXPECT_EQ(Scene(), deformed);
    EXPECT_EQ(ObjectDeformed[d1], 1);
    EXPECT_EQ(RestCopyStored[d1], 1);
}

TEST_F(HierarchyTest, AnimationPassKeepsEveryBox) {
    Redeform();
    auto boxes = [] {
        std::vector<double> v;
        for (int n = 1; n <= ObjectCount; ++n) {
            for (int k = 0; k < 6; ++k) v.insert(v.end(), {ObjectBox(k, n), ObjectRestBox(k, n)});
            for (int e = 0; e < 4; ++e)
                for (int a = 0; a < 3; ++a)
                    v.insert(v.end(), {ObjectOrientedBox(n, e, a), ObjectRestOrientedBox(n, e, a)});
        }
        return v;
    };
    const std::vector<double> kept = boxes();
    ViewportAnimationPass = 255;
    DeformerRecordTable[d1].BendScale = -0.9f;
    DirtyAll();
    ApplyAllDeformations();
    EXPECT_EQ(boxes(), kept);
    RestoreUndeformedPoints();
    EXPECT_EQ(boxes(), kept);
}

// A deformer made neutral leaves its objects as they are and loses its flags.
TEST_F(HierarchyTest, InactivatedDeformerLeavesItsObjects) {
    DeformerRecordTable[d2] = {0, 0, 1, 1, 12, 1, 1};
    Redeform();
    const std::vector<double> deformed = Scene();
    DeformerRecordTable[d1] = {0, 0, 1, 1, 12, 1, 1};
    Redeform();
    EXPECT_EQ(Scene(), deformed);
    for (int n = 1; n <= ObjectCount; ++n) EXPECT_EQ(ObjectDeformed[n] + RestCopyStored[n], 0) << n;
}

TEST_F(HierarchyTest, ToggleOffRestoresAndOnDeformsAgain) {
    const std::vector<double> rest = Scene();
    ShowDeformations = 0;
    ToggleDeformations(false);
    EXPECT_NE(ShowDeformations, 0);
    const std::vector<double> deformed = Scene();
    EXPECT_NE(deformed, rest);
    EXPECT_EQ(ObjectDeformed[sphere], 1);
    ToggleDeformations(false);
    EXPECT_EQ(ShowDeformations, 0);
    EXPECT_EQ(Scene(), rest);
    EXPECT_EQ(ObjectDeformed[d1], 0);
    ToggleDeformations(false);
    EXPECT_EQ(Scene(), deformed);
}

}  // namespace
