// A volumetric spot light in a full still render: the ray tracer shows its beam, the scan-line
// renderer and a switched-off light do not, and the light has its gizmo again afterwards.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "../shell/staged_shell_fixture.h"
#include "animation/track_services.h"
#include "environment/background_model.h"
#include "environment/light_objects.h"
#include "environment/sky_values.h"
#include "materials/material_editor_state.h"
#include "model/light_direction.h"
#include "model/matrix.h"
#include "model/matrix_inverse.h"
#include "model/object_columns.h"
#include "model/object_delete.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "project/scene_clear.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_buffers.h"
#include "render/render_command.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "tools/camera_matrix.h"
#include "tools/camera_services.h"
#include "tools/tool_state.h"

namespace render_test {
namespace {

constexpr int W = 160, H = 120;

// What the viewports draw of a light's mesh: its ranges, the extent of its points (the gizmo
// comes back as the axis-aligned box of its size) and its facets' flags.
struct Mesh {
    std::int32_t points = 0, facets = 0;
    std::vector<double> extent;
    std::vector<std::uint8_t> flags;
    bool operator==(const Mesh& o) const {
        if (points != o.points || facets != o.facets || flags != o.flags || extent.size() != o.extent.size())
            return false;
        for (std::size_t i = 0; i < extent.size(); ++i)
            if (std::fabs(extent[i] - o.extent[i]) > 1e-6) return false;
        return true;
    }
};

void PrintTo(const Mesh& m, std::ostream* os) {
    *os << m.points << " points, " << m.facets << " facets, extent";
    for (double e : m.extent) *os << " " << e;
}

Mesh MeshOf(int n) {
    Mesh m{ObjectPointCount[n], ObjectFacetCount[n], {}, {}};
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        const double v[3] = {PointX[p], PointY[p], PointZ[p]};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
    }
    for (int a = 0; a < 3; ++a) m.extent.insert(m.extent.end(), {lo[a], hi[a]});
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        m.flags.insert(m.flags.end(), {FacetEdgeFlags[f], FacetFlatFlag[f]});
    return m;
}

class VolumetricBeamTest : public shell_test::StagedShellTest {
protected:
    // The default scene with its lights off over a black background, and a volumetric spot of
    // 30 degrees 500 in front of the camera, left of the middle, shining across the view.
    int MakeScene() {
        for (int k = 1; k <= LightCount; ++k) ObjectVisible(ObjectGroup, LightList[k]) = 0;
        ResetBackgroundEffects();
        BackgroundType = 0;
        ImageWidth = W, ImageHeight = H;
        RenderFlags[1] = 0;
        EditorPreviewRender = 0;
        CurrentFrame = 0;
        AnimationNotSaved = 0;
        RenderOutputKind = 0;
        PictureRendered = 0;
        BuildCameraMatrix();
        CopyMatrix3(CurrentRotation, CameraMatrix);
        InvertMatrix3(CameraMatrix);  // camera space to world
        CreateLightObject(3);
        const int n = ObjectCount;
        EXPECT_EQ(ObjectKind[n], KindLight);
        const double at[3] = {-150, 0, 500};
        double world[3], across[3];
        for (int i = 0; i < 3; ++i) {
            world[i] = CameraMatrix(i + 1, 1) * at[0] + CameraMatrix(i + 1, 2) * at[1] + CameraMatrix(i + 1, 3) * at[2];
            across[i] = CameraMatrix(i + 1, 1);
        }
        world[0] += CameraPositionX, world[1] += CameraPositionY, world[2] += CameraPositionZ;
        MoveObjectAtFrameZero(n, world[0] - ObjectCenter(n, 0), world[1] - ObjectCenter(n, 1),
                              world[2] - ObjectCenter(n, 2));
        const double a1 = std::asin(across[1]) / DegreesToRadiansFactor;
        const double a2 = std::atan2(across[2], across[0]) / DegreesToRadiansFactor;
        LightDirectionAngle1[n] = a1, LightDirectionAngle2[n] = a2;
        SetLightDirection(n, a1, a2);
        SpotAngle[n] = 30;
        FitLightGizmoToHalo(n);  // as a project's light block and the light editor leave it
        LightRecordTable[n].Volumetric = 1;
        VolumetricSpotlightOn = 1;
        ShadowOn = 0, ReflectionOn = 0, TransparentOn = 0;
        return n;
    }
    static int Brightness(int row, int column) {
        const std::uint8_t* p = &ImageBuffer[(static_cast<std::size_t>(row) * W + column) * 3];
        return p[0] + p[1] + p[2];
    }
    void Run(std::function<void()> step) {
        Then(std::move(step));
        ThenStop();
        RunUntilEnd();
    }
    static constexpr double DegreesToRadiansFactor = 0.017453292519943295;
};

TEST_F(VolumetricBeamTest, RayTracedStillShowsTheBeamAndGivesTheGizmoBack) {
    struct Case {
        const char* what;
        int shadeMode;
        bool lightOn;
        bool beam;
    } cases[] = {
        {"ray tracer", 2, true, true},
        {"scan-line renderer", 1, true, false},
        {"light off", 2, false, false},
    };
    Run([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const int n = MakeScene();
            ShadeMode = static_cast<std::int16_t>(c.shadeMode), ShadeConstReal = 1;
            ObjectVisible(ObjectGroup, n) = c.lightOn ? 1 : 0;
            const Mesh gizmo = MeshOf(n);
            ImageBuffer.clear();
            RunRenderCommand(843);
            ASSERT_EQ(ImageBuffer.size(), std::size_t{W} * H * 3);
            int axis = 0, beside = 0;
            for (int column = W / 2; column < W - 4; ++column) {
                axis = std::max(axis, Brightness(H / 2, column));
                beside = std::max(beside, Brightness(2, column));
            }
            EXPECT_EQ(beside, 0) << "beside the cone the picture stays black";
            if (c.beam)
                EXPECT_GT(axis, 30) << "the beam shows along its axis";
            else
                EXPECT_EQ(axis, 0) << "no beam";
            EXPECT_EQ(MeshOf(n), gizmo) << "the gizmo after the render";
            DeleteObject(n);
        }
    });
}

}  // namespace
}  // namespace render_test
