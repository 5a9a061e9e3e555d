// The material editor's preview, rendered in the headless program through the editor's own loop:
// the pictures judged by what the preview scene must show, and the scene, settings and camera
// found exactly as they were after every preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "desk/tool_mode.h"
#include "environment/ground_plane.h"
#include "environment/light_objects.h"
#include "environment/sky_values.h"
#include "generators/generator_services.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "materials/library_settings.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "meshops/deform_pipeline.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_objects.h"
#include "model/tree_rows.h"
#include "project/project_state.h"
#include "project/tree_order.h"
#include "project/undo_stack.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "shading/shading_tables.h"
#include "shell/menu_commands.h"
#include "shell/tree_window.h"
#include "tools/camera_services.h"
#include "tools/tool_choices.h"
#include "tools/tool_services.h"

namespace {

// Command numbers of the editor's controls: Close is queued last by OpenWith so that the dialog
// ends, RenderButton asks for a render by hand. The quality buttons are addressed separately as
// 243 plus the quality.
constexpr int Close = 54, RenderButton = 88;

// A picture taken out of the preview, three bytes per pixel, row after row. At does no bounds
// check, so callers must stay inside width and height. In a 240 wide picture, pixel (120, 90)
// starts at byte (90 * 240 + 120) * 3 = 65160.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::array<int, 3> At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Brightness from 0 to 765, used to tell darker from lighter where the hue does not matter.
    int Sum(int x, int y) const {
        const auto p = At(x, y);
        return p[0] + p[1] + p[2];
    }
    bool Same(const Picture& o, int x, int y) const { return At(x, y) == o.At(x, y); }
};

// Every coordinate of object n's geometry: points (current and rest), box, rest box, oriented
// boxes, centres and frame.
std::vector<double> Geometry(int n) {
    // The values go into one flat list in a fixed order, so two lists of the same object can be
    // compared index by index. The length is 63 plus 6 for each point, so a triangle gives 81. The
    // last point of the range is included.
    std::vector<double> v;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        v.insert(v.end(), {PointX[p], PointY[p], PointZ[p], RestPointX[p], RestPointY[p], RestPointZ[p]});
    for (int b = 0; b < 6; ++b) v.insert(v.end(), {ObjectBox(b, n), ObjectRestBox(b, n)});
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) v.insert(v.end(), {ObjectOrientedBox(n, e, a), ObjectRestOrientedBox(n, e, a)});
    for (int a = 0; a < 3; ++a) v.insert(v.end(), {ObjectCenter(n, a), ObjectRestCenter(n, a)});
    for (int p = 0; p < 7; ++p)
        for (int a = 0; a < 3; ++a) v.push_back(ObjectFrame(n, p, a));
    return v;
}

// Takes its own copy of the bytes, because the preview buffer is a global and a later render in
// the same dialog session would change what an earlier picture shows.
Picture Copy() { return {PreviewWidth, PreviewHeight, PreviewBuffer}; }

// Fixture that drives the editor by a queue: the Then... helpers inherited from the dialog fixture
// put steps in line, and OpenWith then runs the menu command in which they are carried out.
// Variables captured by reference in a step are therefore filled only while OpenWith runs, and
// must be read after it returns.
class MaterialPreviewTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        // With AutoPreview on, opening the editor renders without a click, which Pictures relies
        // on for its first picture. Quality 1 is the ray tracer without shadows; tests that want
        // the scan-line renderer first set quality 0 themselves.
        AutoPreview = 1;
        PreviewSmall = 0;
        PreviewQuality = 1;
        PreviewObjectMode = 0;
        MaterialPage = 0;
    }
    void TearDown() override {
        // The preview settings are globals that outlive a test, so they are put back here;
        // otherwise a test's choice of quality, size or mode would reach the next test in the same
        // process.
        AutoPreview = 0;
        PreviewQuality = 0;
        PreviewSmall = 0;
        PreviewObjectMode = 0;
        ShellDialogTest::TearDown();
    }
    // A mesh current in the group, matte in the colour.
    static int MatteMesh(double r, double g, double b) {
        // The argument grows with the object count, so meshes made one after another in a test are
        // not given the same value. The triangle itself is rarely what is seen: in modes 0 to 2
        // the preview shows its own shape with this object's material.
        const int n = test_scene::AddTriangle(4.0 * ObjectCount);
        MatteColour(n, r, g, b);
        CurrentObject[ObjectGroup] = n;
        return n;
    }
    static void MatteColour(int n, double r, double g, double b) {
        // Specular, reflection, transparency, gleam and halo are all switched off so that the
        // colour on the picture comes from the material colour alone. That is what lets a test
        // demand exactly zero green and blue on a pure red sphere.
        MaterialColor1R[n] = r, MaterialColor1G[n] = g, MaterialColor1B[n] = b;
        SurfaceRecord& s = SurfaceRecordTable[n];
        s.SpecularR = s.SpecularG = s.SpecularB = 0;
        s.ReflectionOn = s.TransparentOn = s.GleamOn = 0;
        HaloRecordTable[n].On = 0;
    }
    // Opens the editor, runs the steps and closes it.
    void OpenWith(const std::function<void()>& steps) {
        // The steps are queued first and Close after them, because RunMenuCommand works through
        // the queue before it returns. A step queued after Close would find no dialog to act on.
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
        // Returns one picture more than there are qualities. Quality q sits on command 243 + q, so
        // quality 2 clicks 245. The copy is queued as a check of its own after each click, so it
        // sees the picture of that quality and not the one before.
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

// Red must be over 40 and exceed twice the green and twice the blue by more than 10. (60, 20, 20)
// passes since 60 > 50, while (60, 25, 20) fails since 60 is not over 60. A grey pixel can't pass,
// whatever its brightness.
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

    // Only the material colour differs between the two pictures, so the pixels that differ are
    // those the material reaches. This finds the sphere's area without knowing anything about the
    // background.
    MatteColour(n, 0, 0, 1);
    const Picture b = Pictures({})[0];
    EXPECT_EQ(b.At(120, 90)[0], 0);
    EXPECT_GT(b.At(120, 90)[2], 0);
    // The pixels that changed form one blob around the centre; the border is untouched.
    std::vector<std::uint8_t> changed(a.rgb.size() / 3), reached(changed.size());
    // The assignment inside the sum marks the pixel and at the same time adds 0 or 1, so count
    // ends as the number of marked pixels.
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) count += changed[y * a.width + x] = !a.Same(b, x, y);
    // The first loop walks the top and bottom rows, the second the left and right columns. A mark
    // there would mean that the shape runs off the picture or that the material's colour has
    // spread to the surroundings.
    for (int x = 0; x < a.width; ++x) {
        EXPECT_FALSE(changed[x]) << x;
        EXPECT_FALSE(changed[(a.height - 1) * a.width + x]) << x;
    }
    for (int y = 0; y < a.height; ++y) {
        EXPECT_FALSE(changed[y * a.width]) << y;
        EXPECT_FALSE(changed[y * a.width + a.width - 1]) << y;
    }
    // Flood fill from the centre pixel, index 90 * 240 + 120 = 21720, with an explicit stack in
    // place of recursion. Neighbours include the diagonals.
    std::vector<int> stack{90 * a.width + 120};
    int filled = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        // A pixel may be pushed by several neighbours before it is popped, so it is tested here
        // and counted once. Unchanged pixels stop the fill, which keeps it inside the blob.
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
    // Equal totals mean that the fill reached each changed pixel, so there is no second patch of
    // the material's colour elsewhere in the picture.
    EXPECT_EQ(filled, count);
}

TEST_F(MaterialPreviewTest, EachQualityShowsItsRenderer) {
    MatteMesh(1, 0, 0);
    // The opening render is then the scan-line one, and the three clicks add the ray tracer, the
    // ray tracer with shadows and the anti-aliased one, in that order.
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
    // The sphere's radius in pixels, taken from its area as if it were a full disc: 10568 reddish
    // pixels give the square root of 10568 / pi, about 58. The tolerance of 8 admits 50 to 66.
    const double radius = std::sqrt(tracedArea / 3.141592653589793);
    EXPECT_NEAR(radius, 58, 8);
    // For a radius of 58 the mesh may fall short by 58 * 0.0341 = 1.98 pixels, rounded up to 2,
    // plus 1 for rasterising, so 3 pixels are allowed.
    const int inset = static_cast<int>(std::ceil(radius * (1 - std::cos(3.141592653589793 / 12)))) + 1;
    // Pixel (x, y) lies within d pixels of a pixel of the other reddishness in the picture.
    const auto nearEdge = [](const Picture& p, int x, int y, int d) {
        // Searches the square of side 2d + 1 around the pixel, 49 positions for d = 3, and skips
        // those outside the picture, so the picture's own border does not count as an edge.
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
            // The two directions have different limits. Where only the scan-line picture is red,
            // the mesh sticks out of the sphere and one pixel is allowed; where only the traced
            // one is red, the mesh falls short and the larger inset applies.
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
    // Without this lower bound the next check would also hold for two equal pictures, that is, if
    // the shadows were not rendered at all.
    EXPECT_GT(darker, 100);
    EXPECT_EQ(lighter, 0);
    // Anti-aliasing changes only pixels next to a change of colour.
    int inside = 0, changedInside = 0;
    // The loops leave out the outermost pixels so that the 3 by 3 block around each pixel stays
    // inside the picture and At is not asked for a place outside it.
    for (int y = 1; y + 1 < smooth.height; ++y)
        for (int x = 1; x + 1 < smooth.width; ++x) {
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    uniform &= shadowed.Same(shadowed, x, y) && shadowed.At(x + dx, y + dy) == shadowed.At(x, y);
            // Only pixels whose whole 3 by 3 block has one colour in the picture without
            // anti-aliasing are judged; next to a change of colour the smoothed value may differ
            // freely.
            if (!uniform) continue;
            ++inside;
            changedInside += !smooth.Same(shadowed, x, y);
        }
    // Makes sure that enough uniform pixels were compared; with none, the following check would
    // pass without having tested anything.
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(changedInside, 0);
}

// A shiny, reflecting, half-transparent material previewed by the scan-line renderer and by the
// ray tracer with shadows, on one thread and on four: the same pictures, byte for byte.
TEST_F(MaterialPreviewTest, PreviewsOnOneThreadAndOnFourAreTheSame) {
    const int n = MatteMesh(0.9, 0.3, 0.2);
    SurfaceRecord& s = SurfaceRecordTable[n];
    s.SpecularR = s.SpecularG = s.SpecularB = 0.8f;
    s.ReflectionOn = 1, s.Reflection = 0.4f;
    s.TransparentOn = 1, s.Transparency = 0.5f, s.Density = 1.3f;
    std::vector<Picture> pictures[2];
    for (const int threads : {1, 4}) {
        // The thread count is handed over through the environment before the editor opens, and the
        // variable is removed after the loop so that later tests run with the usual number.
        setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
        // Set in each pass because the run before ended with a click on quality 2; both passes
        // have to open with the scan-line renderer for their first pictures to be comparable.
        PreviewQuality = 0;
        // The comparison serves as the index: 0 for one thread, 1 for four. Each entry holds two
        // pictures, the scan-line one and then the ray-traced one with shadows.
        pictures[threads == 4] = Pictures({2});
    }
    unsetenv("QUORVANE_RENDER_THREADS");
    ASSERT_EQ(pictures[0].size(), 2u);
    ASSERT_EQ(pictures[1].size(), 2u);
    const auto bright = [](const Picture& p) {
        // Counts colour bytes, not pixels, so one bright pixel can add three. It guards against
        // the pictures being equal merely because both are black.
        return std::count_if(p.rgb.begin(), p.rgb.end(), [](std::uint8_t b) { return b > 40; });
    };
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(pictures[1][k].rgb == pictures[0][k].rgb) << "picture " << k;
        EXPECT_GT(bright(pictures[0][k]), 1000) << "picture " << k << " shows the sphere";
    }
    EXPECT_FALSE(pictures[0][0].rgb == pictures[0][1].rgb) << "the scan-line and the ray-traced preview differ";
}

TEST_F(MaterialPreviewTest, SmallPreviewHasTheSphereAtItsCentre) {
    MatteMesh(1, 0, 0);
    PreviewSmall = 1;
    const Picture p = Pictures({})[0];
    ASSERT_EQ(p.width, 160);
    ASSERT_EQ(p.height, 120);
    // Half of 160 by 120, so the sphere has to stay centred when the picture shrinks. The pixel at
    // (2, 2) shows that it does not fill the small picture.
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
    // Read in binary so that the bytes arrive unchanged. A file that cannot be opened yields an
    // empty string and no error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Kept Look(int ambientA, int ambientB) {
    // Taking this record is not free of effects: it pushes an undo step to get the scene in its
    // saved form. The modified mark is therefore read before the push and written back right after
    // it, so that the record and the program both hold the value from before.
    Kept k;
    k.sceneModified = SceneModified;
    PushUndoStep("look");
    SceneModified = k.sceneModified;
    // The newest step's file is the one at UndoStepCount, so it has to be read before anything
    // else pushes a step. Its bytes cover the saved scene as a whole, so a change is noticed even
    // in a value that has no field of its own here.
    k.undoForm = FileBytes(UndoStepFile[UndoStepCount]);
    k.objects = ObjectCount, k.lights = LightCount;
    k.editedLight = EditedLight, k.entryPosition = LightEntryPosition, k.entryCount = LightEntryCount;
    k.ground = GroundPlaneHeight;
    // Everything is turned into double so that one vector comparison covers it. A failure shows a
    // position, not a name: index 5, for example, is ShadowOn. A setting added to this list needs
    // an unusual value in UnusualSettings as well, or its loss could go unnoticed.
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
    // The matrices are kept besides the angles because they are stored separately: restoring the
    // angles without the matrices would leave the camera inconsistent. Their indices start at 1.
    for (const Matrix3* m : {&CameraRotationX, &CameraRotationY, &CameraRotationZ})
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) k.rotations.push_back((*m)(i, j));
    for (int a : {ambientA, ambientB})
        k.ambient.insert(k.ambient.end(),
                         {LightRecordTable[a].ColorR, LightRecordTable[a].ColorG, LightRecordTable[a].ColorB});
    for (int n = 1; n <= ObjectCount; ++n) k.visible.push_back(ObjectVisible(ObjectGroup, n));
    k.profile = {double(ProfilePointCount), double(TemplatePointCount), double(LatheMode),      double(CapFront),
                 double(CapBack),           double(ContourCount),       double(CurrentContour), double(ContourOpen)};
    // Entries 1 to 8 reach one past the 7 points that UnusualSettings declares, so a write just
    // behind the last point is noticed too.
    for (int i = 1; i <= 8; ++i) k.profile.insert(k.profile.end(), {ProfileX[i], ProfileY[i], TemplateX[i]});
    return k;
}

// The user's own settings, all unlike the preview's.
void UnusualSettings() {
    // A value that happened to equal the preview's own would hide a missing restore, so odd sizes,
    // reversed switches and uneven camera numbers are used.
    ImageWidth = 333, ImageHeight = 222;
    RenderFlags[0] = 1, DepthOfFocusOn = 1, DepthOfFocusAnimOn = 1, ShadowOn = 1, ReflectionOn = 0;
    TransparentOn = 0, AntialiasOn = 1, SparkleOn = 1, LensReflectionOn = 1, ParticleSystemOn = 1, StarFieldOn = 1;
    ObjectHaloOn = 0, VolumetricSpotlightOn = 1, ObjectInterpolationOn = 0, ObjectShineOn = 0, ObjectTextureOn = 0;
    ShadeMode = 1, SoftShadowOn = 1, ReflectionDepth = 5, TransparentDepth = 4, AntialiasDepth = 3;
    ShadeConstReal = 0, PhotonMapOn = 1, PrecipitationOn = 1;
    CameraFocus = 55, CameraAngleX = 12.5, CameraAngleY = -70, CameraAngleZ = 3;
    CameraPositionX = 10, CameraPositionY = 20, CameraPositionZ = -30;
    // Must follow the angles: the matrices are built from them, and Look records both.
    BuildCameraAxisMatrices();
    // This one is not expected to come back; the test wants it to be 0 after the render.
    QuickRenderMode = 255;
    GroundPlaneHeight = -12.5;
    ProfilePointCount = TemplatePointCount = 7;
    LatheMode = 1, CapFront = 0, CapBack = 1, ContourOpen = 1;
    // Gives 3.25, 6.5 and so on up to 26, a different value at each index, so that shifted or
    // overwritten entries show.
    for (int i = 1; i <= 8; ++i) ProfileX[i] = ProfileY[i] = TemplateX[i] = 3.25 * i;
}

TEST_F(MaterialPreviewTest, EveryModeLeavesNoTrace) {
    // Keeps the editor from rendering when it opens, so the one render counted below is that of
    // the button.
    AutoPreview = 0;
    const int plane = test_scene::AddObject({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}, {{1, 2, 3}}, KindPlane);
    const int edited = MatteMesh(1, 0, 0);
    const int hidden = MatteMesh(0, 1, 0);
    // A hidden object among visible ones shows whether visibility is restored object by object or
    // simply switched on for all.
    ObjectVisible(ObjectGroup, hidden) = 0;
    int ambientA = 0;
    // There is no break, so the last ambient light (kind 0) already in the scene is taken. Index 0
    // means that none was found, which the assertion rules out before it is used as an index.
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectKind[n] == KindLight && LightKind[n] == 0) ambientA = n;
    ASSERT_NE(ambientA, 0);
    CreateLightObject(0);
    const int ambientB = ObjectCount;
    // The two ambient lights get different colours in different channels, so restoring one from
    // the other's values, or restoring just one of them, would be caught.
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
                // The settings are made inside the dialog, after it has opened, and recorded in
                // the same step. What opening the editor does is thereby kept out of the
                // comparison.
                UnusualSettings();
                EditedLight = 3, LightEntryPosition = 2, LightEntryCount = 4;
                SceneModified = 0;
                before = Look(ambientA, ambientB);
                renders = PreviewRenderCount;
            });
            ThenClickAndWait(RenderButton);
            ThenCheck([&] {
                after = Look(ambientA, ambientB);
                // The variable first held the counter's reading before the click and now becomes
                // the difference, the number of renders the click caused.
                renders = PreviewRenderCount - renders;
                EXPECT_EQ(QuickRenderMode, 0);
            });
        });
        EXPECT_EQ(renders, 1);
        // The form with both ends given copes with strings of different length; the pictures match
        // only if both iterators reach their ends. On a failure the message shows up to 200 bytes
        // before the first difference and 40 after it, cut off at the ends of the strings.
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
    // Naming is skipped while thousands of filler objects are appended, each of which already gets
    // a distinct name from the object count, and is switched back on before the editor opens.
    SkipObjectNaming = 1;
    while (ObjectCount < 4998) AppendObjectWithoutGeometry(KindMesh, "filler" + std::to_string(ObjectCount));
    SkipObjectNaming = 0;
    CurrentObject[ObjectGroup] = edited;
    // Read before the editor opens: AutoPreview is on, so the opening itself is what would render.
    // The sphere scene adds three objects and would take 4998 to 5001.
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
    // The picture is still at its full size, 240 * 180 * 3 = 129600 bytes, and entirely black.
    EXPECT_EQ(shown.rgb, std::vector<std::uint8_t>(240 * 180 * 3, 0));
}

// ---- The preview scene ------------------------------------------------------------------

TEST_F(MaterialPreviewTest, SceneByMode) {
    const int plane = test_scene::AddObject({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}, {{1, 2, 3}}, KindPlane);
    const int edited = MatteMesh(0.2, 0.4, 0.6);
    // Two values outside the material colours, set so that the test can see whether the preview
    // shape receives them from the edited object.
    ObjectRecordTable[edited].AreaLight = 1;
    LightRecordTable[edited].ColorG = 0.5f;
    // Modes 0 to 2 add a plane, a light and a shape. Mode 3 adds the plane and the light and uses
    // the edited object as the shape, with the ground at -75 if that object is a plane. Mode 4
    // adds nothing. The sphere of radius 60 on the ground at -50 has its centre at 10.
    struct Case {
        int mode, current;
        int added;            // objects made
        const char* shape;    // the shape's name ("" none)
        double shapeCentreY;  // where the shape stands
        double ground;        // the grid plane's height
    } const cases[] = {
        {0, edited, 3, "PreviewSphere", 10, -50},
        {1, edited, 3, "PreviewCube", 0, -50},
        {2, edited, 3, "PreviewCylinder", 5.1, -50},
        {3, edited, 2, "", 0, -50},
        {3, plane, 2, "", 0, -75},
        {4, edited, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.current));
        PreviewObjectMode = static_cast<std::int16_t>(c.mode);
        CurrentObject[ObjectGroup] = c.current;
        // The scene is built and removed by hand below, so the editor must not render one of its
        // own on opening.
        AutoPreview = 0;
        int count = 0, countAfter = 0, shapeSeen = -1;
        std::vector<std::string> names;
        double planeY = 0, centreY = -1;
        float lightG = 0, angle1 = 0, angle2 = 0;
        // These flags start with the values the test would reject, as does centreY with -1, so a
        // shape whose values were not read cannot pass.
        bool red = false, area = false, reference = true, lightKind = false;
        OpenWith([&] {
            ThenCheck([&] {
                count = ObjectCount;
                ASSERT_TRUE(BuildPreviewScene());
                // New objects are appended behind the existing ones, so the names come in the
                // order of creation: plane, light, shape.
                for (int n = count + 1; n <= ObjectCount; ++n) names.push_back(ObjectName[n]);
                // Zero means that there is no such object, as in mode 4, and must not be used as
                // an index into the points.
                if (PreviewPlaneObject) planeY = PointY[ObjectFirstPoint[PreviewPlaneObject]];
                if (PreviewLightObject) {
                    lightKind = ObjectKind[PreviewLightObject] == KindLight && LightKind[PreviewLightObject] == 1;
                    angle1 = static_cast<float>(LightDirectionAngle1[PreviewLightObject]);
                    angle2 = static_cast<float>(LightDirectionAngle2[PreviewLightObject]);
                }
                shapeSeen = PreviewShapeObject;
                if (c.shape[0]) {
                    const int s = PreviewShapeObject;
                    centreY = ObjectCenter(s, 1);
                    // Despite its name the flag compares blue and green with the edited object's
                    // 0.6 and 0.4. All of this has to be read before RemovePreviewScene takes the
                    // shape away.
                    red = MaterialColor1B[s] == 0.6 && MaterialColor1G[s] == 0.4;
                    area = ObjectRecordTable[s].AreaLight == 1;
                    lightG = LightRecordTable[s].ColorG;
                    reference = TexturePattern(s, 0) != 0;
                }
                RemovePreviewScene();
                countAfter = ObjectCount;
            });
        });
        EXPECT_EQ(countAfter, count);
        // An assertion and not an expectation, because names is indexed below and a shorter list
        // would be read past its end.
        ASSERT_EQ(static_cast<int>(names.size()), c.added);
        if (c.added >= 2) {
            EXPECT_EQ(names[0], "PreviewPlane");
            EXPECT_EQ(names[1], "PreviewLight");
            EXPECT_DOUBLE_EQ(planeY, c.ground);
            EXPECT_TRUE(lightKind);
            EXPECT_EQ(angle1, -45);
            EXPECT_EQ(angle2, 120);
        }
        if (c.shape[0]) {
            EXPECT_EQ(names[2], c.shape);
            EXPECT_NEAR(centreY, c.shapeCentreY, 1e-9);
            EXPECT_TRUE(red);
            EXPECT_TRUE(area);
            EXPECT_EQ(lightG, 0.5f);
            EXPECT_FALSE(reference);
        } else if (c.mode == 3) {
            EXPECT_EQ(shapeSeen, c.current);
        }
    }
}

// The picture with the material's only bitmap layer on but its picture missing is the picture
// without the layer; the layer stays on, nothing is marked and no second render is asked for.
TEST_F(MaterialPreviewTest, MissingLayerPictureSitsOutThePreviewOnly) {
    const int n = MatteMesh(1, 0, 0);
    SurfaceRecordTable[n].BitmapLayerCount = 1;
    BitmapLayerFile(0, n) = "missing.bmp";
    // The comparison picture is made with the layer off; afterwards the same material is rendered
    // with the layer on and its file missing.
    BitmapLayerTable(0, n).On = 0;
    const Picture without = Pictures({})[0];
    BitmapLayerTable(0, n).On = 1;
    const std::int64_t renders = PreviewRenderCount;
    Picture with;
    // Both start with the value that fails, so the checks hold only if the step in the dialog has
    // really read the state.
    bool pending = true;
    std::uint8_t modified = 1;
    OpenWith([&] {
        ThenCheck([&] {
            with = Copy();
            pending = PendingPreviewUpdate != 0;
            modified = SceneModified;
        });
    });
    EXPECT_EQ(with.rgb, without.rgb);
    EXPECT_EQ(BitmapLayerTable(0, n).On, 1);
    EXPECT_FALSE(pending);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(PreviewRenderCount, renders + 1);
}

// Mode 3 fits the edited object into the preview: a small cube far off shows at the centre, and
// afterwards it and an object without extent are exactly as before.
TEST_F(MaterialPreviewTest, FittedObjectsComeBackBitForBit) {
    std::vector<test_scene::Point> cube = test_scene::CubePoints();
    // Corners at 0 and 1 become 0 and 10, with x moved to 1000 to 1010, far outside the preview
    // camera's view unless the object is fitted.
    for (auto& p : cube)
        for (int a = 0; a < 3; ++a) p[a] = p[a] * 10 + (a == 0 ? 1000 : 0);
    const int far = test_scene::AddObject(cube, test_scene::CubeFacets());
    // StoreObjectBoundingBox takes no argument and works from the Box globals, so they are set
    // right before each call, and the call follows the object it belongs to.
    BoxMinX = 1000, BoxMaxX = 1010, BoxMinY = BoxMinZ = 0, BoxMaxY = BoxMaxZ = 10;
    StoreObjectBoundingBox();
    MatteColour(far, 1, 0, 0);
    // Three equal points give a largest size of 0, which a scale computed as target size over
    // object size could not divide by.
    const int flat = test_scene::AddObject({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}, {{1, 2, 3}});
    BoxMinX = BoxMaxX = BoxMinY = BoxMaxY = BoxMinZ = BoxMaxZ = 5;
    StoreObjectBoundingBox();
    MatteColour(flat, 0, 1, 0);
    PreviewObjectMode = 3;
    AutoPreview = 0;
    for (int n : {far, flat}) {
        SCOPED_TRACE(n);
        CurrentObject[ObjectGroup] = n;
        std::vector<double> before, after;
        Picture p;
        OpenWith([&] {
            ThenCheck([&] { before = Geometry(n); });
            ThenClickAndWait(RenderButton);
            ThenCheck([&] {
                after = Geometry(n);
                p = Copy();
            });
        });
        ASSERT_EQ(after.size(), before.size());
        // Compares the bits because == would accept -0.0 for 0.0, and a tolerance would accept
        // coordinates that drift a little further with each preview.
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(double)), 0)
                << "coordinate " << i << " of " << after.size() << ": " << after[i] << " was " << before[i];
        // Ten units become 120, so the cube stands from -50 to 70 and the camera, aimed at height
        // 25, looks at it.
        if (n == far) EXPECT_TRUE(Reddish(p.At(120, 100))) << "the fitted cube stands at the centre";
    }
}

TEST_F(MaterialPreviewTest, ScratchObjectShowsOnlyPlaneAndLight) {
    // States what the test builds on: besides the lights there are two objects, and no mesh has
    // been added that could be the edited one.
    ASSERT_EQ(ObjectCount, LightCount + 2);
    PreviewObjectMode = 0;
    const Picture sphere = Pictures({})[0];
    PreviewObjectMode = 3;
    int shape = -1;
    Picture alone;
    OpenWith([&] {
        ThenCheck([&] {
            alone = Copy();
            shape = PreviewShapeObject;
        });
    });
    // The initial -1 shows whether the step ran; 0 says that the preview found no object to show
    // as its shape.
    EXPECT_EQ(shape, 0);
    EXPECT_NE(alone.At(120, 90), sphere.At(120, 90));
    // Samples each seventh pixel in both directions, 35 * 26 = 910 of them. Equal red, green and
    // blue mean grey, so any coloured object of some size would show up.
    for (int y = 0; y < alone.height; y += 7)
        for (int x = 0; x < alone.width; x += 7) {
            const auto p = alone.At(x, y);
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y << " is coloured";
        }
}

// The whole scene is seen through the scene's own camera: turned away from the red object, it
// shows none of it, where the preview camera would.
TEST_F(MaterialPreviewTest, WholeSceneUsesTheSceneCamera) {
    std::vector<test_scene::Point> cube = test_scene::CubePoints();
    for (auto& p : cube)
        for (int a = 0; a < 3; ++a) p[a] = p[a] * 400 - 200;
    const int big = test_scene::AddObject(cube, test_scene::CubeFacets());
    BoxMinX = BoxMinY = BoxMinZ = -200, BoxMaxX = BoxMaxY = BoxMaxZ = 200;
    StoreObjectBoundingBox();
    MatteColour(big, 1, 0, 0);
    CurrentObject[ObjectGroup] = big;
    CameraPositionX = 0, CameraPositionY = 0, CameraPositionZ = -1000;
    CameraAngleX = CameraAngleY = CameraAngleZ = 0;
    BuildCameraAxisMatrices();
    PreviewObjectMode = 4;
    const Picture facing = Pictures({})[0];
    CameraAngleY = 180;
    // The matrices do not follow a change of angle by themselves, so they are rebuilt before the
    // second picture.
    BuildCameraAxisMatrices();
    const Picture away = Pictures({})[0];
    EXPECT_TRUE(Reddish(facing.At(120, 90)));
    int red = 0;
    for (int y = 0; y < away.height; ++y)
        for (int x = 0; x < away.width; ++x) red += Reddish(away.At(x, y));
    EXPECT_EQ(red, 0);
    // Exact equality is meant: the preview must hand the scene's camera back as it was.
    EXPECT_EQ(CameraAngleY, 180);
}

// ---- Fitting ------------------------------------------------------------------------------

// A box object of the size at the place, its box and frame stored.
int BoxObject(double x0, double y0, double z0, double dx, double dy, double dz, int kind = KindMesh) {
    std::vector<test_scene::Point> points = test_scene::CubePoints();
    // The cube's corners are 0 or 1 in each axis, so each point lands either on the given place or
    // on the place plus the size. A size of 0 is allowed and makes the box flat.
    for (auto& p : points) p = {x0 + p[0] * dx, y0 + p[1] * dy, z0 + p[2] * dz};
    const int n = test_scene::AddObject(points, test_scene::CubeFacets(), kind);
    BoxMinX = x0, BoxMaxX = x0 + dx, BoxMinY = y0, BoxMaxY = y0 + dy, BoxMinZ = z0, BoxMaxZ = z0 + dz;
    StoreObjectBoundingBox();
    // The rest values are copied from the current ones, as for an object without deformation. This
    // has to come after StoreObjectBoundingBox, or the copies would hold what was there before.
    for (int b = 0; b < 6; ++b) ObjectRestBox(b, n) = ObjectBox(b, n);
    for (int a = 0; a < 3; ++a) ObjectRestCenter(n, a) = ObjectCenter(n, a);
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) ObjectRestOrientedBox(n, e, a) = ObjectOrientedBox(n, e, a);
    return n;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    // The length is tested first so that memcmp does not read past the shorter list.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// A fire object fits at 140 units, its lamp with the same scale a sixth of the fire's fitted
// height below the ground's middle; both come back exactly, the lamp's scale too.
TEST_F(MaterialPreviewTest, FireAndItsLampFitTogether) {
    const int fire = BoxObject(100, 0, 0, 70, 35, 10);
    ObjectRecordTable[fire].IsFire = 1;
    const int lamp = BoxObject(130, 10, 0, 4, 4, 4, KindLight);
    ObjectRecordTable[lamp].FireChild = 1;
    LightRecordTable[lamp].GlobalScale = 1.5;
    TreeRowState[lamp].depth = 1;  // the lamp's row hangs below the fire's
    const std::vector<double> fireBefore = Geometry(fire), lampBefore = Geometry(lamp);
    PreviewFitRecord f, l;
    // The width of 70 is brought to 140, a scale of 2. On its own size of 4 the lamp would not get
    // the same factor, so its scale of 2 shows that it follows the fire.
    FitObjectForPreview(fire, 1, f);
    EXPECT_DOUBLE_EQ(f.scale, 2);
    EXPECT_DOUBLE_EQ(ObjectBox(1, fire) - ObjectBox(0, fire), 140);
    EXPECT_DOUBLE_EQ(ObjectCenter(fire, 1), 0);
    FitObjectForPreview(lamp, 1, l);
    EXPECT_DOUBLE_EQ(l.scale, 2);
    EXPECT_DOUBLE_EQ(LightRecordTable[lamp].GlobalScale, 3);
    // The fire's height of 35 becomes 70, and a sixth of that below 0 is -11.67.
    EXPECT_DOUBLE_EQ(ObjectCenter(lamp, 1), -70.0 / 6);
    EXPECT_DOUBLE_EQ(ObjectBox(3, lamp) - ObjectBox(2, lamp), 8);
    // Undone in the reverse order of fitting, each object with the record that its own fitting
    // filled.
    FitObjectForPreview(lamp, 0, l);
    FitObjectForPreview(fire, 0, f);
    EXPECT_TRUE(SameBits(Geometry(fire), fireBefore));
    EXPECT_TRUE(SameBits(Geometry(lamp), lampBefore));
    EXPECT_EQ(LightRecordTable[lamp].GlobalScale, 1.5);
}

// Ordinary objects: 120 units at their largest, standing on the ground at -50 (1 above it when
// flat); an object without extent keeps its size.
TEST_F(MaterialPreviewTest, FitScaleAndHeight) {
    // The scale is 120 over the largest size: 120 / 60 = 2, 120 / 240 = 0.5 and 120 / 100 = 1.2.
    struct Case {
        const char* name;
        double dx, dy, dz;
        double scale, centreY;
    } const cases[] = {
        {"tall", 10, 60, 20, 2, 10},        // y0 = 60 * 2 / 2 - 50
        {"wide", 240, 30, 10, 0.5, -42.5},  // 30 * 0.5 / 2 - 50
        {"flat", 100, 0, 100, 1.2, -49},    // half height 0, plus 1
        {"a point", 0, 0, 0, 1, -49},       // no extent: scale 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Placed away from the origin on all three axes, so that the fit has to move the object as
        // well as scale it.
        const int n = BoxObject(-300, 7, 40, c.dx, c.dy, c.dz);
        const std::vector<double> before = Geometry(n);
        PreviewFitRecord r;
        FitObjectForPreview(n, 1, r);
        EXPECT_DOUBLE_EQ(r.scale, c.scale);
        EXPECT_DOUBLE_EQ(ObjectCenter(n, 1), c.centreY);
        EXPECT_DOUBLE_EQ(ObjectCenter(n, 0), 0);
        // Stops at the first infinite or undefined coordinate, which is what a division by the
        // extent of the flat box or the point would leave.
        for (double v : Geometry(n)) ASSERT_TRUE(std::isfinite(v));
        FitObjectForPreview(n, 0, r);
        EXPECT_TRUE(SameBits(Geometry(n), before));
    }
}

// A deformed object is fitted through its rest points and deformed again from them; the other
// objects' dirty marks are cleared; afterwards everything is as before.
TEST_F(MaterialPreviewTest, DeformedObjectFitsThroughItsRestPoints) {
    const int other = BoxObject(0, 0, 0, 5, 5, 5);
    const int n = BoxObject(500, 0, 0, 20, 60, 20);
    DeformerRecordTable[n].TwistAngle = 90;
    ShowDeformations = 255;
    // Every object is marked so that the deformation pass takes in the twisted one, and the twist
    // is in place before the first record of its geometry.
    for (int k = 1; k <= ObjectCount; ++k) ObjectDirty[k] = 1;
    ApplyAllDeformations();
    MarkDeformedObjects();
    ASSERT_EQ(ObjectDeformed[n], 1);
    // Marked again after the pass so that the later check can tell that fitting cleared the mark
    // of an object it does not fit.
    ObjectDirty[other] = 1;
    const std::vector<double> before = Geometry(n);
    PreviewFitRecord r;
    FitObjectForPreview(n, 1, r);
    EXPECT_TRUE(r.deformed);
    EXPECT_DOUBLE_EQ(r.scale, 2);
    EXPECT_DOUBLE_EQ(ObjectRestBox(3, n) - ObjectRestBox(2, n), 120);
    EXPECT_DOUBLE_EQ(ObjectRestCenter(n, 1), 10);
    EXPECT_EQ(ObjectDirty[other], 0);
    // The current points are the twisted fitted rest points: inside the fitted box's turn, and
    // not the rest points themselves.
    double moved = 0;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        // At scale 2 the box is 40 wide and deep, so a corner lies at most hypot(20, 20) = 28.28
        // from the vertical axis. A twist about that axis turns points without changing this
        // distance or their height.
        EXPECT_LE(std::hypot(PointX[p], PointZ[p]), std::hypot(20.0, 20.0) + 1e-6);
        EXPECT_NEAR(PointY[p], RestPointY[p], 1e-6);
        moved = std::max(moved, std::hypot(PointX[p] - RestPointX[p], PointZ[p] - RestPointZ[p]));
    }
    // A corner turned by the full 90 degrees would move 40 units, so 10 tells a real twist from
    // points merely copied from the rest points.
    EXPECT_GT(moved, 10);
    FitObjectForPreview(n, 0, r);
    EXPECT_TRUE(SameBits(Geometry(n), before));
    // A global switch, turned off again so that tests that follow do not run with deformations
    // shown.
    ShowDeformations = 0;
}

}  // namespace
