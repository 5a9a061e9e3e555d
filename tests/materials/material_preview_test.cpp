// The material editor's preview, rendered in the headless program through the editor's own loop:
// the pictures judged by what the preview scene must show, and the scene, settings and camera
// found exactly as they were after every preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "environment/ground_plane.h"
#include "environment/light_objects.h"
#include "environment/sky_values.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "materials/library_settings.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_objects.h"
#include "project/project_state.h"
#include "project/tree_order.h"
#include "project/undo_stack.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "shading/shading_tables.h"
#include "shell/command_ids.h"
#include "shell/menu_commands.h"
#include "shell/tool_mode.h"
#include "shell/tree_window.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"

namespace {

constexpr int Close = 54, RenderButton = 88;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::array<int, 3> At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    int Sum(int x, int y) const {
        const auto p = At(x, y);
        return p[0] + p[1] + p[2];
    }
    bool Same(const Picture& o, int x, int y) const { return At(x, y) == o.At(x, y); }
};

Picture Copy() { return {PreviewWidth, PreviewHeight, PreviewBuffer}; }

class MaterialPreviewTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        AutoPreview = 1;
        PreviewSmall = 0;
        PreviewQuality = 1;
        PreviewObjectMode = 0;
        MaterialPage = 0;
    }
    void TearDown() override {
        AutoPreview = 0;
        PreviewQuality = 0;
        PreviewSmall = 0;
        PreviewObjectMode = 0;
        ShellDialogTest::TearDown();
    }
    // A mesh current in the group, matte in the colour.
    static int MatteMesh(double r, double g, double b) {
        const int n = test_scene::AddTriangle(4.0 * ObjectCount);
        MatteColour(n, r, g, b);
        CurrentObject[ObjectGroup] = n;
        return n;
    }
    static void MatteColour(int n, double r, double g, double b) {
        MaterialColor1R[n] = r, MaterialColor1G[n] = g, MaterialColor1B[n] = b;
        SurfaceRecord& s = SurfaceRecordTable[n];
        s.SpecularR = s.SpecularG = s.SpecularB = 0;
        s.ReflectionOn = s.TransparentOn = s.GleamOn = 0;
        HaloRecordTable[n].On = 0;
    }
    // Opens the editor, runs the steps and closes it.
    void OpenWith(const std::function<void()>& steps) {
        steps();
        ThenClick(&DialogWindowHandle, Close);
        RunMenuCommand(CommandMaterialEditor);
    }
    // A click on a control, then a pointer move so that the loop takes a turn (the preview is
    // rendered in the turn after the command).
    void ThenClickAndWait(int command) {
        ThenClick(&DialogWindowHandle, command);
        Then([this] { host_->MouseMove(1, 1); });
    }
    // The picture of the first turn and of each quality clicked afterwards.
    std::vector<Picture> Pictures(const std::vector<int>& qualities) {
        std::vector<Picture> out;
        OpenWith([&] {
            ThenCheck([&] { out.push_back(Copy()); });
            for (int q : qualities) {
                ThenClickAndWait(243 + q);
                ThenCheck([&] { out.push_back(Copy()); });
            }
        });
        return out;
    }
};

bool Reddish(const std::array<int, 3>& p) { return p[0] > 40 && p[0] > 2 * p[1] + 10 && p[0] > 2 * p[2] + 10; }

// ---- Pictures by expectation -------------------------------------------------------------

TEST_F(MaterialPreviewTest, MatteRedSphereAtTheCentreAndOnlyItTakesAnotherColour) {
    const int n = MatteMesh(1, 0, 0);
    const std::vector<Picture> red = Pictures({});
    ASSERT_EQ(red.size(), 1u);
    const Picture& a = red[0];
    ASSERT_EQ(a.width, 240);
    ASSERT_EQ(a.height, 180);
    // The camera aims at (0, 25, 0), inside the sphere.
    const auto centre = a.At(120, 90);
    EXPECT_GT(centre[0], 0);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 0);

    MatteColour(n, 0, 0, 1);
    const Picture b = Pictures({})[0];
    EXPECT_EQ(b.At(120, 90)[0], 0);
    EXPECT_GT(b.At(120, 90)[2], 0);
    // The pixels that changed form one blob around the centre; the border is untouched.
    std::vector<std::uint8_t> changed(a.rgb.size() / 3), reached(changed.size());
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) count += changed[y * a.width + x] = !a.Same(b, x, y);
    for (int x = 0; x < a.width; ++x) {
        EXPECT_FALSE(changed[x]) << x;
        EXPECT_FALSE(changed[(a.height - 1) * a.width + x]) << x;
    }
    for (int y = 0; y < a.height; ++y) {
        EXPECT_FALSE(changed[y * a.width]) << y;
        EXPECT_FALSE(changed[y * a.width + a.width - 1]) << y;
    }
    std::vector<int> stack{90 * a.width + 120};
    int filled = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        if (!changed[i] || reached[i]) continue;
        reached[i] = 1;
        ++filled;
        const int x = i % a.width, y = i / a.width;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && x + dx < a.width && y + dy >= 0 && y + dy < a.height)
                    stack.push_back((y + dy) * a.width + x + dx);
    }
    EXPECT_GT(filled, 1000);  // a sphere of radius 60 seen from about 600 units
    EXPECT_EQ(filled, count);
}

TEST_F(MaterialPreviewTest, EachQualityShowsItsRenderer) {
    MatteMesh(1, 0, 0);
    PreviewQuality = 0;
    const std::vector<Picture> p = Pictures({1, 2, 3});
    ASSERT_EQ(p.size(), 4u);
    const Picture &scan = p[0], &traced = p[1], &shadowed = p[2], &smooth = p[3];
    // The scan-line renderer draws the sphere's mesh (a half circle of 7 points turned in 12
    // steps, its corners on the sphere), the ray tracer the sphere itself: the mesh's outline lies
    // inside the sphere's by at most r (1 - cos 15 degrees), plus a pixel of rasterising.
    int tracedArea = 0;
    for (int y = 0; y < traced.height; ++y)
        for (int x = 0; x < traced.width; ++x) tracedArea += Reddish(traced.At(x, y));
    const double radius = std::sqrt(tracedArea / 3.141592653589793);
    EXPECT_NEAR(radius, 58, 8);
    const int inset = static_cast<int>(std::ceil(radius * (1 - std::cos(3.141592653589793 / 12)))) + 1;
    // Pixel (x, y) lies within d pixels of a pixel of the other reddishness in the picture.
    const auto nearEdge = [](const Picture& p, int x, int y, int d) {
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < p.width && v < p.height && Reddish(p.At(u, v)) != Reddish(p.At(x, y)))
                    return true;
            }
        return false;
    };
    int outsideTheSphere = 0, deepInside = 0, edge = 0;
    for (int y = 0; y < scan.height; ++y)
        for (int x = 0; x < scan.width; ++x) {
            const bool s = Reddish(scan.At(x, y)), t = Reddish(traced.At(x, y));
            if (s == t) continue;
            ++edge;
            if (s && !nearEdge(traced, x, y, 1)) ++outsideTheSphere;
            if (t && !nearEdge(traced, x, y, inset)) ++deepInside;
        }
    EXPECT_EQ(outsideTheSphere, 0);
    EXPECT_EQ(deepInside, 0) << edge << " pixels differ, allowed " << inset << " in";
    // Shadows only darken.
    int darker = 0, lighter = 0;
    for (int y = 0; y < traced.height; ++y)
        for (int x = 0; x < traced.width; ++x) {
            darker += shadowed.Sum(x, y) < traced.Sum(x, y);
            lighter += shadowed.Sum(x, y) > traced.Sum(x, y);
        }
    EXPECT_GT(darker, 100);
    EXPECT_EQ(lighter, 0);
    // Anti-aliasing changes only pixels next to a change of colour.
    int inside = 0, changedInside = 0;
    for (int y = 1; y + 1 < smooth.height; ++y)
        for (int x = 1; x + 1 < smooth.width; ++x) {
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    uniform &= shadowed.Same(shadowed, x, y) && shadowed.At(x + dx, y + dy) == shadowed.At(x, y);
            if (!uniform) continue;
            ++inside;
            changedInside += !smooth.Same(shadowed, x, y);
        }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(changedInside, 0);
}

TEST_F(MaterialPreviewTest, SmallPreviewHasTheSphereAtItsCentre) {
    MatteMesh(1, 0, 0);
    PreviewSmall = 1;
    const Picture p = Pictures({})[0];
    ASSERT_EQ(p.width, 160);
    ASSERT_EQ(p.height, 120);
    EXPECT_TRUE(Reddish(p.At(80, 60)));
    EXPECT_FALSE(Reddish(p.At(2, 2)));
}

// ---- No trace ----------------------------------------------------------------------------

// Everything a preview may touch on its way, as the user's scene and program hold it.
struct Kept {
    std::string undoForm;
    int objects = 0, lights = 0;
    std::uint8_t sceneModified = 0;
    std::int16_t editedLight = 0, entryPosition = 0;
    std::int32_t entryCount = 0;
    double ground = 0;
    std::vector<double> settings, camera, rotations, ambient;
    std::vector<int> visible;
    std::vector<double> profile;
    bool operator==(const Kept&) const = default;
};

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Kept Look(int ambientA, int ambientB) {
    Kept k;
    k.sceneModified = SceneModified;
    PushUndoStep("look");
    SceneModified = k.sceneModified;
    k.undoForm = FileBytes(UndoStepFile[UndoStepCount]);
    k.objects = ObjectCount, k.lights = LightCount;
    k.editedLight = EditedLight, k.entryPosition = LightEntryPosition, k.entryCount = LightEntryCount;
    k.ground = GroundPlaneHeight;
    k.settings = {double(ImageWidth),
                  double(ImageHeight),
                  double(RenderFlags[0]),
                  double(DepthOfFocusOn),
                  double(DepthOfFocusAnimOn),
                  double(ShadowOn),
                  double(ReflectionOn),
                  double(TransparentOn),
                  double(AntialiasOn),
                  double(SparkleOn),
                  double(LensReflectionOn),
                  double(ParticleSystemOn),
                  double(StarFieldOn),
                  double(ObjectHaloOn),
                  double(VolumetricSpotlightOn),
                  double(ObjectInterpolationOn),
                  double(ObjectShineOn),
                  double(ObjectTextureOn),
                  double(ShadeMode),
                  double(SoftShadowOn),
                  double(ReflectionDepth),
                  double(TransparentDepth),
                  double(AntialiasDepth),
                  double(ShadeConstReal),
                  double(PhotonMapOn),
                  double(PrecipitationOn)};
    k.camera = {CameraFocus,     CameraAngleX,    CameraAngleY,   CameraAngleZ,
                CameraPositionX, CameraPositionY, CameraPositionZ};
    for (const Matrix3* m : {&CameraRotationX, &CameraRotationY, &CameraRotationZ})
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) k.rotations.push_back((*m)(i, j));
    for (int a : {ambientA, ambientB})
        k.ambient.insert(k.ambient.end(),
                         {LightRecordTable[a].ColorR, LightRecordTable[a].ColorG, LightRecordTable[a].ColorB});
    for (int n = 1; n <= ObjectCount; ++n) k.visible.push_back(ObjectVisible(ObjectGroup, n));
    k.profile = {double(ProfilePointCount), double(TemplatePointCount), double(LatheMode),      double(CapFront),
                 double(CapBack),           double(ContourCount),       double(CurrentContour), double(ContourOpen)};
    for (int i = 1; i <= 8; ++i) k.profile.insert(k.profile.end(), {ProfileX[i], ProfileY[i], TemplateX[i]});
    return k;
}

// The user's own settings, all unlike the preview's.
void UnusualSettings() {
    ImageWidth = 333, ImageHeight = 222;
    RenderFlags[0] = 1, DepthOfFocusOn = 1, DepthOfFocusAnimOn = 1, ShadowOn = 1, ReflectionOn = 0;
    TransparentOn = 0, AntialiasOn = 1, SparkleOn = 1, LensReflectionOn = 1, ParticleSystemOn = 1, StarFieldOn = 1;
    ObjectHaloOn = 0, VolumetricSpotlightOn = 1, ObjectInterpolationOn = 0, ObjectShineOn = 0, ObjectTextureOn = 0;
    ShadeMode = 1, SoftShadowOn = 1, ReflectionDepth = 5, TransparentDepth = 4, AntialiasDepth = 3;
    ShadeConstReal = 0, PhotonMapOn = 1, PrecipitationOn = 1;
    CameraFocus = 55, CameraAngleX = 12.5, CameraAngleY = -70, CameraAngleZ = 3;
    CameraPositionX = 10, CameraPositionY = 20, CameraPositionZ = -30;
    BuildCameraAxisMatrices();
    QuickRenderMode = 255;
    GroundPlaneHeight = -12.5;
    ProfilePointCount = TemplatePointCount = 7;
    LatheMode = 1, CapFront = 0, CapBack = 1, ContourOpen = 1;
    for (int i = 1; i <= 8; ++i) ProfileX[i] = ProfileY[i] = TemplateX[i] = 3.25 * i;
}

TEST_F(MaterialPreviewTest, EveryModeLeavesNoTrace) {
    AutoPreview = 0;
    const int plane = test_scene::AddObject({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}, {{1, 2, 3}}, KindPlane);
    const int edited = MatteMesh(1, 0, 0);
    const int hidden = MatteMesh(0, 1, 0);
    ObjectVisible(ObjectGroup, hidden) = 0;
    int ambientA = 0;
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectKind[n] == KindLight && LightKind[n] == 0) ambientA = n;
    ASSERT_NE(ambientA, 0);
    CreateLightObject(0);
    const int ambientB = ObjectCount;
    LightRecordTable[ambientA].ColorR = 0.5f, LightRecordTable[ambientB].ColorB = 0.75f;
    (void)plane;
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        PreviewObjectMode = static_cast<std::int16_t>(mode);
        CurrentObject[ObjectGroup] = edited;
        std::int64_t renders = 0;
        Kept before, after;
        OpenWith([&] {
            ThenCheck([&] {
                UnusualSettings();
                EditedLight = 3, LightEntryPosition = 2, LightEntryCount = 4;
                SceneModified = 0;
                before = Look(ambientA, ambientB);
                renders = PreviewRenderCount;
            });
            ThenClickAndWait(RenderButton);
            ThenCheck([&] {
                after = Look(ambientA, ambientB);
                renders = PreviewRenderCount - renders;
                EXPECT_EQ(QuickRenderMode, 0);
            });
        });
        EXPECT_EQ(renders, 1);
        const auto differ =
            std::mismatch(before.undoForm.begin(), before.undoForm.end(), after.undoForm.begin(), after.undoForm.end());
        EXPECT_TRUE(differ.first == before.undoForm.end() && differ.second == after.undoForm.end())
            << "the undo form differs at: "
            << std::string(differ.first - std::min<std::ptrdiff_t>(200, differ.first - before.undoForm.begin()),
                           differ.first + std::min<std::ptrdiff_t>(40, before.undoForm.end() - differ.first))
            << "\n now: "
            << std::string(differ.second,
                           differ.second + std::min<std::ptrdiff_t>(40, after.undoForm.end() - differ.second));
        EXPECT_EQ(before.objects, after.objects);
        EXPECT_EQ(before.lights, after.lights);
        EXPECT_EQ(after.sceneModified, 0);
        EXPECT_EQ(before.settings, after.settings);
        EXPECT_EQ(before.camera, after.camera);
        EXPECT_EQ(before.rotations, after.rotations);
        EXPECT_EQ(before.visible, after.visible);
        EXPECT_EQ(before.ambient, after.ambient);
        EXPECT_EQ(before.profile, after.profile);
        EXPECT_EQ(before.ground, after.ground);
        EXPECT_EQ(std::vector<int>({before.editedLight, before.entryPosition, before.entryCount}),
                  std::vector<int>({after.editedLight, after.entryPosition, after.entryCount}));
    }
}

TEST_F(MaterialPreviewTest, NoPreviewAt4998Objects) {
    const int edited = MatteMesh(1, 0, 0);
    SkipObjectNaming = 1;
    while (ObjectCount < 4998) AppendObjectWithoutGeometry(KindMesh, "filler" + std::to_string(ObjectCount));
    SkipObjectNaming = 0;
    CurrentObject[ObjectGroup] = edited;
    const std::int64_t renders = PreviewRenderCount;
    int objectsAfter = 0;
    Picture shown;
    OpenWith([&] {
        ThenCheck([&] {
            objectsAfter = ObjectCount;
            shown = Copy();
        });
    });
    EXPECT_EQ(PreviewRenderCount, renders);
    EXPECT_EQ(objectsAfter, 4998);
    EXPECT_EQ(shown.rgb, std::vector<std::uint8_t>(240 * 180 * 3, 0));
}

}  // namespace
