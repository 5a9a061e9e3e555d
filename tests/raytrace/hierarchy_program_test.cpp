// Inside the running program (headless, from a program folder of its own): the scenes of
// bench/raytrace traced at 160 x 120 with the meshes' hierarchy and without it give the same
// pictures, and so does the second frame of an animation in which one of two meshes moves, whose
// hierarchy alone is built again, against a still render of that frame; stills after the mesh
// commands change a mesh give the pictures of a hierarchy built afresh.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <optional>
#include <string>

#include "../../bench/raytrace_scenes.h"
#include "in_program.h"
#include "picture_compare.h"
#include "app/startup.h"
#include "desk/tool_mode.h"
#include "meshops/facet_subdivide.h"
#include "meshops/mesh_point_edit.h"
#include "model/sub_selection.h"
#include "platform/host/headless.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "raytrace/ray_hierarchy.h"
#include "render/animation_render.h"
#include "render/still_render.h"
#include "tools/scale_apply.h"
#include "tools/selection_box.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"

namespace {

using namespace raytrace_scenes;

constexpr int Width = 160, Height = 120;

// Runs `body` inside the program.
void InProgram(const std::function<void()>& body) {
    ::InProgram("hierarchy", [&](plat::HeadlessHost&) { body(); });
}

// A still of the visible scene as the render command traces it, with the hierarchy on or off.
std::vector<std::uint8_t> Still(bool hierarchyOff) {
    RayHierarchyOff = hierarchyOff;
    ImageBuffer.assign(static_cast<std::size_t>(Width) * Height * 3, 0);
    ShadowCacheObject.Fill(0), ShadowCacheFacet.Fill(0);
    PhotonMapsBuilt = 0;
    TraceStill();
    ReleaseRayHierarchies();
    if (PhotonMapsBuilt) PhotonMapsBuilt = 0, ReleasePhotonMaps();
    RayHierarchyOff = false;
    return ImageBuffer;
}

// A still as the render command traces it, keeping the hierarchies it leaves; with the number of
// hierarchies it built.
std::pair<std::vector<std::uint8_t>, std::uint64_t> StillKeepingHierarchies() {
    ImageBuffer.assign(static_cast<std::size_t>(Width) * Height * 3, 0);
    ShadowCacheObject.Fill(0), ShadowCacheFacet.Fill(0);
    TraceStill();
    return {ImageBuffer, RayHierarchyBuiltNow};
}

TEST(HierarchyProgramTest, BenchScenesLookTheSameWithAndWithoutTheHierarchy) {
    InProgram([] {
        const auto [hw, hh] = SetUpCamera(Width, Height);
        SetMeshFacets(20000);
        SkipObjectNaming = 1;
        std::vector<Scene> scenes{BuildSpheresScene(hw, hh), BuildMeshScene(hw, hh)};
        SkipObjectNaming = 0;
        for (const Scene& scene : scenes) {
            ShowOnly(scene, scenes);
            for (const bool antialias : {false, true}) {
                SetRenderSettings(antialias);
                const auto with = Still(false), without = Still(true);
                EXPECT_EQ(PixelsApart(with, without), 0) << scene.name << (antialias ? ", anti-aliased" : "");
                EXPECT_GT(LitPixels(with), Width * Height / 3) << scene.name;
            }
        }
        ShowOnly(scenes[0], scenes);
        SetPhotonSettings(scenes[0], 20000);
        const auto with = Still(false), without = Still(true);
        EXPECT_EQ(PixelsApart(with, without), 0) << "(c) photon-mapped";
        EXPECT_GT(LitPixels(with), Width * Height / 3) << "(c) photon-mapped";
        PhotonMapOn = 0, CausticPhotonMapOn = 0;
    });
}

TEST(HierarchyProgramTest, SecondFrameWithOneMeshMovedIsItsStill) {
    InProgram([] {
        const auto [hw, hh] = SetUpCamera(Width, Height);
        SetMeshFacets(8000);
        SkipObjectNaming = 1;
        Scene scene = BuildMeshScene(hw, hh);
        std::mt19937 random(58);
        const int still = AddDisplacedSphere({0.55 * hw, -0.2 * hh, 1.3 * Depth}, 0.3 * hh, random);
        Colour(still, 0.3, 0.6, 0.9);
        SkipObjectNaming = 0;
        scene.objects.push_back(still);
        ShowOnly(scene, {scene});
        SetRenderSettings(false);
        SetUpRenderViewSlot();
        HideNonRenderObjects(1);
        // The frames as the animation render runs them, counting the hierarchies built for each.
        std::vector<std::uint64_t> built;
        AnimationFrameRenderer = [&built] {
            built.push_back(RayHierarchyBuiltNow);
            RunRenderer();
        };
        ImageBuffer.assign(static_cast<std::size_t>(Width) * Height * 3, 0);
        RenderAnimationFrame();
        const std::vector<std::uint8_t> first = ImageBuffer;
        MoveObjectAtFrameZero(scene.mesh, 0.2 * hw, 0.05 * hh, -0.1 * Depth);
        RenderAnimationFrame();
        const std::vector<std::uint8_t> second = ImageBuffer;
        // A still of that frame: every hierarchy built afresh, and without any.
        ReleaseRayHierarchies();
        RenderAnimationFrame();
        const std::vector<std::uint8_t> fresh = ImageBuffer;
        RayHierarchyOff = true;
        RenderAnimationFrame();
        RayHierarchyOff = false;
        const std::vector<std::uint8_t> without = ImageBuffer;
        AnimationFrameRenderer = nullptr;
        HideNonRenderObjects(0);
        ReleaseRayHierarchies();
        EXPECT_EQ(built, (std::vector<std::uint64_t>{2, 1, 2, 0})) << "both, the moved one, both, none";
        EXPECT_EQ(PixelsApart(second, fresh), 0);
        EXPECT_EQ(PixelsApart(second, without), 0);
        EXPECT_GT(LitPixels(second), Width * Height / 3);
        EXPECT_GT(PixelsApart(first, second), Width * Height / 20) << "the mesh moved in the picture";
    });
}

// Stills one after the other keep the mesh's hierarchy while the mesh stays as it was: the second
// still builds none and gives the first one's picture; after the mesh moved, its hierarchy no
// longer fits and is built again, and the picture is that of a still built from nothing.
TEST(HierarchyProgramTest, SecondStillKeepsTheHierarchyUntilTheMeshMoves) {
    InProgram([] {
        const auto [hw, hh] = SetUpCamera(Width, Height);
        SetMeshFacets(8000);
        SkipObjectNaming = 1;
        const Scene scene = BuildMeshScene(hw, hh);
        SkipObjectNaming = 0;
        ShowOnly(scene, {scene});
        SetRenderSettings(false);
        ReleaseRayHierarchies();
        const auto [first, firstBuilt] = StillKeepingHierarchies();
        const auto [second, secondBuilt] = StillKeepingHierarchies();
        EXPECT_EQ(firstBuilt, 1u);
        EXPECT_EQ(secondBuilt, 0u) << "the unchanged mesh keeps its hierarchy";
        EXPECT_EQ(PixelsApart(first, second), 0);
        MoveObjectAtFrameZero(scene.mesh, 0.2 * hw, 0.05 * hh, -0.1 * Depth);
        const auto [moved, movedBuilt] = StillKeepingHierarchies();
        EXPECT_EQ(movedBuilt, 1u) << "the moved mesh is built again";
        ReleaseRayHierarchies();
        const auto fresh = Still(false);
        EXPECT_EQ(PixelsApart(moved, fresh), 0);
        EXPECT_GT(PixelsApart(first, moved), Width * Height / 20) << "the mesh moved in the picture";
        ReleaseRayHierarchies();
    });
}

// A mesh changed by the commands a user changes it with, between stills that keep its hierarchy:
// the still after the change is the picture of a hierarchy built from nothing and of none at all,
// and the mesh's hierarchy was built again.
TEST(HierarchyProgramTest, StillsAfterMeshCommandsAreThoseOfAFreshHierarchy) {
    InProgram([] {
        const auto [hw, hh] = SetUpCamera(Width, Height);
        SetMeshFacets(6000);
        SetRenderSettings(false);
        const auto clearSelection = [] {
            for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(1, n) = 0, ObjectSubSelectionBits[n] = 0;
            std::fill(PointSelectionBits.begin(), PointSelectionBits.end(), std::uint8_t{0});
            std::fill(FacetSelectionBits.begin(), FacetSelectionBits.end(), std::uint8_t{0});
            HasSubSelection = 0, SelectionLevel = 0;
        };
        // The mesh's points from `from` to `to` (shares of its point range) selected in group 1.
        const auto selectPoints = [](int n, double from, double to) {
            const std::int32_t first = ObjectFirstPoint[n], count = ObjectPointCount[n];
            for (auto p = first + static_cast<std::int32_t>(from * count); p < first + to * count; ++p)
                PointSelectionBits[p] |= 1;
            ObjectSelected(1, n) = 1, ObjectSubSelectionBits[n] |= 1, HasSubSelection = 1, SelectionLevel = 1;
        };
        const auto scale = [](int n, double x, double y, double z) {
            ToolMode = 3, ScaleOwnCenters = 0;
            ScaleFactorX = x, ScaleFactorY = y, ScaleFactorZ = z;
            ToolCenterX = ObjectCenter(n, 0), ToolCenterY = ObjectCenter(n, 1), ToolCenterZ = ObjectCenter(n, 2);
            CurrentObject[1] = static_cast<std::int16_t>(n);
            UpdateSelectionBox();
            ApplyScale();
        };
        struct Case {
            const char* command;
            std::function<void(int)> change;
        } cases[] = {
            {"the scale tool on the whole mesh",
             [&](int n) {
                 ObjectSelected(1, n) = 1;
                 scale(n, 1.15, 0.9, 1);
             }},
            {"the scale tool on a band of its points",
             [&](int n) {
                 selectPoints(n, 0.4, 0.55);
                 scale(n, 1.3, 1.3, 1.3);
             }},
            {"refining it",
             [](int n) {
                 ObjectSelected(1, n) = 1;
                 RefineSelectedObjects();
             }},
            {"deleting a band of its points with their facets",
             [&](int n) {
                 selectPoints(n, 0.3, 0.45);
                 DeleteSelectedPoints();
             }},
        };
        std::vector<Scene> scenes;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.command);
            SkipObjectNaming = 1;
            scenes.push_back(BuildMeshScene(hw, hh));
            SkipObjectNaming = 0;
            const Scene& scene = scenes.back();
            ShowOnly(scene, scenes);
            ReleaseRayHierarchies();
            const auto [before, builtBefore] = StillKeepingHierarchies();
            const auto [kept, builtKept] = StillKeepingHierarchies();
            ASSERT_EQ(builtBefore, 1u);
            EXPECT_EQ(builtKept, 0u) << "the unchanged mesh keeps its hierarchy";
            clearSelection();
            c.change(scene.mesh);
            SetUpCamera(Width, Height);  // the command redrew the views, which set the picture's size
            clearSelection();
            const auto [after, builtAfter] = StillKeepingHierarchies();
            EXPECT_EQ(builtAfter, 1u) << "the changed mesh is built again";
            ReleaseRayHierarchies();
            const auto fresh = Still(false), without = Still(true);
            EXPECT_EQ(PixelsApart(after, fresh), 0);
            EXPECT_EQ(PixelsApart(after, without), 0);
            EXPECT_GT(PixelsApart(before, after), 50) << "the change shows in the picture";
            EXPECT_GT(LitPixels(after), Width * Height / 3);
        }
        ReleaseRayHierarchies();
    });
}

}  // namespace
