#pragma once
// A small scene for the key tests: fresh tables with objects made as the program makes them,
// their frames placed by hand, and the key options and editor state back at their defaults.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

#include "../model/object_scene.h"
#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/dialog_windows.h"
#include "environment/background_model.h"
#include "environment/light_objects.h"
#include "environment/sky_tables.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/rotation.h"
#include "model/sub_selection.h"
#include "platform/sys/memory.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"

namespace key_scene {

using Vec = std::array<double, 3>;

class KeyScene : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetFreeMemoryOverride(std::nullopt);
        test_scene::FreshScene();
        CloudLayerTable.assign(10, CloudLayerRecord{});
        StarTypeTable.assign(4, StarTypeRecord{});
        ForceTracks = 0;
        ForceTrackChildren = ForceTrackTree = 0;
        KeyCaptureOptions = 0;
        Win4DialogId = 0;
        RotationKeyAxisEdited = false;
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        ScaleFactorX = ScaleFactorY = ScaleFactorZ = 1;
        PivotX = PivotY = PivotZ = 0;
        SetIdentityMatrix3(CurrentRotation);
        CacheRotationMatrix();
    }
    void TearDown() override {
        plat::SetFreeMemoryOverride(std::nullopt);
        CurrentFrame = 0;
        ForceTracks = 0;
        ForceTrackChildren = ForceTrackTree = 0;
        KeyCaptureOptions = 0;
        Win4DialogId = 0;
        RotationKeyAxisEdited = false;
        HasSubSelection = 0;
    }

    static int Mesh() { return test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets()); }
    static int Light(int kind) {
        CreateLightObject(kind);
        return ObjectCount;
    }

    // Object n's frame: centre c and axes of half-length h along the world axes turned by
    // `turn` degrees about z (counter-clockwise seen from +z: X goes towards +Y).
    static void PlaceFrame(int n, Vec c, double turn = 0, Vec h = {1, 1, 1}) { Place(ObjectFrame, n, c, turn, h); }
    static void PlaceReference(int n, Vec c, double turn = 0) { Place(ObjectReferenceFrame, n, c, turn, {1, 1, 1}); }

    // Gives track t of object n keys 1..frames.size() at those frames (each later than the one
    // before); their values are left as they are.
    static void SetKeyFrames(int n, int t, std::initializer_list<int> frames) {
        int k = 0;
        for (int f : frames) KeyFrame(++k, n - 1, t) = f;
        TrackKeyCount(n - 1, t) = static_cast<std::int16_t>(k);
    }
    static Vec RotationRow(int n, int k, int row) {
        return {KeyRotationFrame(k, n - 1, row, 0), KeyRotationFrame(k, n - 1, row, 1),
                KeyRotationFrame(k, n - 1, row, 2)};
    }
    static void SetRotationRow(int n, int k, int row, Vec v) {
        for (int a = 0; a < 3; ++a) KeyRotationFrame(k, n - 1, row, a) = v[a];
    }
    static Vec Position(int n, int k) {
        return {KeyPosition(k, n - 1, 0), KeyPosition(k, n - 1, 1), KeyPosition(k, n - 1, 2)};
    }

    // Turns the cached rotation into a turn by `degrees` about world z, X towards +Y.
    static void CacheTurnAboutZ(double degrees) {
        const double a = degrees * 3.14159265358979323846 / 180;
        SetIdentityMatrix3(CurrentRotation);
        CurrentRotation(1, 1) = std::cos(a), CurrentRotation(1, 2) = -std::sin(a);
        CurrentRotation(2, 1) = std::sin(a), CurrentRotation(2, 2) = std::cos(a);
        CacheRotationMatrix();
    }

private:
    template <class T>
    static void Place(T& table, int n, Vec c, double turn, Vec h) {
        const double a = turn * 3.14159265358979323846 / 180;
        const Vec axes[3] = {{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}};
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < 3; ++i) {
                table(n, 2 * axis, i) = c[i] - h[axis] * axes[axis][i];
                table(n, 2 * axis + 1, i) = c[i] + h[axis] * axes[axis][i];
            }
        for (int i = 0; i < 3; ++i) table(n, 6, i) = c[i];
    }
};

inline void ExpectVec(const Vec& got, const Vec& want, double tolerance, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " component " << i;
}

}  // namespace key_scene
