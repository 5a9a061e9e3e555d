// Which kinds keep their analytic shape under a linear map.
#include <gtest/gtest.h>

#include <cmath>

#include "../model/object_scene.h"
#include "model/matrix.h"
#include "tools/analytic_shape.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// An object of the kind whose frame at the origin has its axes, of half-lengths 1, 2 and 3, along
// the world axes turned by `turn` degrees about z.
int ObjectOfKind(int kind, double turn) {
    const int n = test_scene::AddTriangle(0);
    ObjectKind[n] = static_cast<int16_t>(kind);
    const double a = turn * Pi / 180;
    const double axes[3][3] = {{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < 3; ++i) {
            ObjectFrame(n, 2 * axis, i) = -(axis + 1) * axes[axis][i];
            ObjectFrame(n, 2 * axis + 1, i) = (axis + 1) * axes[axis][i];
            ObjectFrame(n, 6, i) = 0;
        }
    return n;
}

// The rotation cache holds diag(sx, sy, sz) taken along the world axes turned by `turn` about z.
void CacheScaleAlongTurnedAxes(double sx, double sy, double sz, double turn) {
    const double a = turn * Pi / 180, c = std::cos(a), s = std::sin(a);
    // R diag R^T with R the turn.
    CurrentRotation = Matrix3{};
    CurrentRotation(1, 1) = c * c * sx + s * s * sy;
    CurrentRotation(1, 2) = c * s * (sx - sy);
    CurrentRotation(2, 1) = c * s * (sx - sy);
    CurrentRotation(2, 2) = s * s * sx + c * c * sy;
    CurrentRotation(3, 3) = sz;
    CacheRotationMatrix();
}

TEST(AnalyticShapeTest, KindsKeepTheirShapeOnlyWhereTheirAxesAllow) {
    test_scene::FreshScene();
    struct Case {
        const char* name;
        int kind;
        double sx, sy, sz;
        double turn;  // of the object's frame; the scaling follows its axes
        bool keeps;
    };
    const Case cases[] = {
        {"mesh under any scale", KindMesh, 1, 5, 0.5, 0, true},
        {"patch under any scale", KindPatch, 3, 1, 1, 30, true},
        {"plane even unscaled", KindPlane, 1, 1, 1, 0, false},
        {"light even unscaled", KindLight, 1, 1, 1, 0, false},
        {"camera even unscaled", KindCamera, 1, 1, 1, 0, false},
        {"background even unscaled", KindBackground, 1, 1, 1, 0, false},
        {"sphere evenly", KindSphere, 2, 2, 2, 0, true},
        {"sphere evenly, turned axes", KindSphere, 2, 2, 2, 30, true},
        {"sphere unevenly", KindSphere, 2, 1, 1, 0, false},
        {"sphere unevenly in z", KindSphere, 1, 1, 2, 0, false},
        {"sphere within the tolerance", KindSphere, 1, 1 + 5e-10, 1, 0, true},
        {"sphere beyond the tolerance", KindSphere, 1, 1 + 1e-8, 1, 0, false},
        {"disc stretched along its normal", KindDisc, 2, 2, 1, 0, true},
        {"disc stretched in its plane", KindDisc, 1, 2, 2, 0, false},
        {"disc along turned axes", KindDisc, 3, 3, 1, 45, true},
        {"closed cylinder along its axis", KindClosedCylinder, 2, 1, 2, 0, true},
        {"closed cylinder across", KindClosedCylinder, 2, 2, 1, 0, false},
        {"open cylinder along its axis", KindOpenCylinder, 1, 7, 1, 0, true},
        {"tube along its axis", KindTube, 3, 5, 3, 60, true},
        {"tube across", KindTube, 3, 3, 5, 60, false},
        {"another kind", 9, 1, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        const int n = ObjectOfKind(c.kind, c.turn);
        CacheScaleAlongTurnedAxes(c.sx, c.sy, c.sz, c.turn);
        EXPECT_EQ(KeepsAnalyticShapeUnderMatrix(n), c.keeps) << c.name;
    }
}

// A map that bends the axes out of square distorts even an evenly scaled sphere; a pure turn
// keeps every shape.
TEST(AnalyticShapeTest, AxesMustStayPerpendicular) {
    test_scene::FreshScene();
    const int sphere = ObjectOfKind(KindSphere, 0);
    SetIdentityMatrix3(CurrentRotation);
    CurrentRotation(1, 2) = 1e-6;  // a shear: X' . Y' = 1e-6
    CacheRotationMatrix();
    EXPECT_FALSE(KeepsAnalyticShapeUnderMatrix(sphere));
    CurrentRotation(1, 2) = 5e-10;
    CacheRotationMatrix();
    EXPECT_TRUE(KeepsAnalyticShapeUnderMatrix(sphere)) << "within 1e-9";
    const double a = 0.7;
    SetIdentityMatrix3(CurrentRotation);
    CurrentRotation(1, 1) = CurrentRotation(3, 3) = std::cos(a);
    CurrentRotation(1, 3) = std::sin(a), CurrentRotation(3, 1) = -std::sin(a);
    CacheRotationMatrix();
    for (int kind : {KindSphere, KindDisc, KindClosedCylinder, KindOpenCylinder, KindTube})
        EXPECT_TRUE(KeepsAnalyticShapeUnderMatrix(ObjectOfKind(kind, 20))) << "kind " << kind;
}

}  // namespace
