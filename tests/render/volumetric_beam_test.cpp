// A volumetric spot light in a project opened from a file and rendered as a still: the ray
// tracer shows its beam, the scan-line renderer and a switched-off light do not, and the light
// has its gizmo again afterwards, after a finished render and after a stopped one alike.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../shell/staged_shell_fixture.h"
#include "materials/material_editor_state.h"
#include "model/light_records.h"
#include "model/object_columns.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "project/file_commands.h"
#include "project/project_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_buffers.h"
#include "render/render_command.h"
#include "render/render_settings.h"
#include "ui/messages.h"

namespace render_test {
namespace {

constexpr int W = 160, H = 120;

// What the viewports draw of a light's mesh: its points, its facets' corners and their flags.
struct Mesh {
    std::vector<double> points;
    std::vector<std::int32_t> facets;
    bool operator==(const Mesh& o) const {
        if (facets != o.facets || points.size() != o.points.size()) return false;
        // The scene went to camera space and back: rounding far below the drawing's precision.
        for (std::size_t i = 0; i < points.size(); ++i)
            if (std::fabs(points[i] - o.points[i]) > 1e-9) return false;
        return true;
    }
};

void PrintTo(const Mesh& m, std::ostream* os) {
    *os << m.points.size() / 3 << " points:";
    for (double v : m.points) *os << " " << v;
    *os << "; " << m.facets.size() / 5 << " facets";
}

Mesh MeshOf(int n) {
    Mesh m;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        m.points.insert(m.points.end(), {PointX[p], PointY[p], PointZ[p]});
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        m.facets.insert(m.facets.end(),
                        {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f], FacetEdgeFlags[f], FacetFlatFlag[f]});
    return m;
}

class VolumetricBeamTest : public shell_test::StagedShellTest {
protected:
    // The project: the camera's default view; a spot light "SPOT" of 30 degrees, volumetric,
    // 500 in front of the camera and 150 left of the middle, shining to the right across the
    // view; the ambient light off; a black background; the ray tracer at 160 x 120 with
    // volumetric spot lights on. Opened as a file named on the command line is.
    static int OpenProject() {
        // Left over from a material preview elsewhere in this program's tests, it would make the
        // render a preview's.
        EditorPreviewRender = 0;
        DroppedFilePath = std::string(QV_FIXTURES) + "/project/volumetric_spot.qvo";
        DroppedFilePending = 1;
        RunFileCommand(CommandOpenMerge[0]);
        DroppedFilePending = 0;
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectName[n] == "SPOT") return n;
        return 0;
    }
    static int Brightness(int row, int column) {
        const std::uint8_t* p = &ImageBuffer[(static_cast<std::size_t>(row) * W + column) * 3];
        return p[0] + p[1] + p[2];
    }
    void Run(std::function<void()> step) {
        Then(std::move(step));
        ThenStop();
        EXPECT_EQ(RunUntilEnd(), -1);
    }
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
            const int n = OpenProject();
            ASSERT_GT(n, 0);
            ASSERT_EQ(ShadeMode, 2);
            ASSERT_EQ(VolumetricSpotlightOn, 1);
            ASSERT_EQ(LightRecordTable[n].Volumetric, 1);
            ASSERT_EQ(ImageWidth, W);
            ASSERT_EQ(ImageHeight, H);
            ShadeMode = static_cast<std::int16_t>(c.shadeMode);
            ObjectVisible(ObjectGroup, n) = c.lightOn ? 1 : 0;
            const Mesh gizmo = MeshOf(n);
            ImageBuffer.clear();
            RunRenderCommand(843);
            ASSERT_EQ(ImageBuffer.size(), std::size_t{W} * H * 3);
            int axis = 0, beside = 0, all = 0;
            for (int column = 0; column < W; ++column) {
                if (column >= W / 2 && column < W - 4) axis = std::max(axis, Brightness(H / 2, column));
                beside = std::max(beside, Brightness(2, column));
                for (int row = 0; row < H; ++row) all = std::max(all, Brightness(row, column));
            }
            EXPECT_EQ(beside, 0) << "beside the cone the picture stays black";
            if (c.beam)
                EXPECT_GT(axis, 30) << "the beam shows along its axis";
            else
                EXPECT_EQ(all, 0) << "no beam: the picture is black";
            EXPECT_EQ(MeshOf(n), gizmo) << "the gizmo after the render";
        }
    });
}

// The user stops the ray tracer in the middle of the picture: the light has its gizmo back
// as after a finished render, and the next render shows the beam again.
TEST_F(VolumetricBeamTest, StoppedRenderGivesTheGizmoBack) {
    Run([&] {
        const int n = OpenProject();
        ASSERT_GT(n, 0);
        const Mesh gizmo = MeshOf(n);
        // On one thread the picture takes in one piece of scripted input for every row it traces
        // (and a few before the first): the key after these comes while the picture is in work.
        ::setenv("QUORVANE_RENDER_THREADS", "1", 1);
        for (int k = 0; k < 150; ++k) host_->MouseMove(5, 5);
        host_->Key(plat::vk::Escape, 27);
        answers_ = {2};  // the question's second button stops
        const std::size_t boxes = boxes_.size();
        ImageBuffer.clear();
        RunRenderCommand(843);
        ::unsetenv("QUORVANE_RENDER_THREADS");
        ASSERT_EQ(boxes_.size(), boxes + 1) << "the stop question";
        EXPECT_NE(boxes_.back().find(MessageSectionText(247, 1)), std::string::npos) << boxes_.back();
        ASSERT_EQ(ImageBuffer.size(), std::size_t{W} * H * 3);
        EXPECT_EQ(Brightness(100, W - 10), 0) << "the picture stopped before its lower rows";
        EXPECT_EQ(MeshOf(n), gizmo) << "the gizmo after the stopped render";

        RunRenderCommand(843);
        EXPECT_GT(Brightness(100, W - 10), 30) << "the whole beam in the next render";
        EXPECT_EQ(MeshOf(n), gizmo);
    });
}

}  // namespace
}  // namespace render_test
