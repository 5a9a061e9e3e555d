// The tool overlays as the program shows them: a plane viewport drawn by DrawViewport, the
// overlays of each tool mode recognised on the window by their colours and places, and the
// motion paths that live on the window or in the back buffer.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/shell_fixture.h"
#include "animation/playback_state.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/tool_mode.h"
#include "meshops/bones_tool_state.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/skin_services.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "platform/ui/window.h"
#include "render/render_settings.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"

namespace viewport_test {
namespace {

using Picture = std::vector<std::uint32_t>;

// These are compared with pixels that Shot cuts down to their low 24 bits, so they match only as
// plain colour values with nothing in the top byte.
constexpr std::uint32_t MarkerLight = plat::PixelRgb(132, 231, 247);
constexpr std::uint32_t XAxis = plat::PixelRgb(128, 192, 255);
constexpr std::uint32_t YAxis = plat::PixelRgb(128, 255, 64);

// Runs the shell with a real plane viewport and one selected object in it, then reads the window's
// pixels back. Tests change the tool globals, redraw through DrawViewport and compare whole
// pictures or the sets of colours that overlays add.
class OverlayWindowTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        PrepareMainModeLoop();
        host_->RunUntilIdle();
        RenderRunning = 0;
        slot_ = 0;
        // Slots count from 1, which leaves 0 free to mean that no view of type 1 has been found;
        // the loop stops at the first match.
        for (int s = 1; s <= ViewportCount && slot_ == 0; ++s)
            if (ViewportRecordTable[s].ViewType == 1) slot_ = s;
        // A failure here ends SetUp and skips the test body, so no test draws into slot 0.
        // TearDown still runs.
        ASSERT_NE(slot_, 0);
        ViewPanX = ViewPanY = ViewPanZ = 0;
        Zoom = 1;
        // A triangle with two loose points giving it depth, so that the turned box has handles.
        object_ = test_scene::AddObject({{-40, -30, 0}, {40, -30, 0}, {0, 30, 0}, {0, 0, -10}, {0, 0, 10}}, {{1, 2, 3}});
        // Row 0 becomes the zero origin and rows 1 to 3 the unit x, y and z vectors: k = 2 is 1
        // only at a = 1, giving (0, 1, 0).
        for (int k = 0; k < 4; ++k)
            for (int a = 0; a < 3; ++a) TextureLayerFrames(0, object_, k, a) = k == a + 1 ? 1 : 0;
        TextureScale[object_] = 1;
        // Rows are the negative and positive ends of x, y and z in turn, with the centre last.
        const double axes[7][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 0, 0}};
        for (int p = 0; p < 7; ++p)
            for (int a = 0; a < 3; ++a) ObjectFrame(object_, p, a) = axes[p][a];
        ObjectSelected(ObjectGroup, object_) = 1;
        CurrentObject[ObjectGroup] = object_;
        // Lowest and highest value per axis, taken from the points above: x from -40 to 40, y from
        // -30 to 30, z from -10 to 10. It has to follow any change to those points.
        const double box[6] = {-40, 40, -30, 30, -10, 10};
        for (int i = 0; i < 6; ++i) ObjectBox(i, object_) = box[i];
        SelectionExists = 1;
        // Comes last, once the object's box, its selection mark and the selection flag are all in
        // place.
        UpdateSelectionBox();
    }
    // Clears the tool globals before the shell is taken down, as they outlive the fixture. Globals
    // not listed here, such as AnimPlaying and CameraObject, have to be put back by the test that
    // changes them.
    void TearDown() override {
        ToolMode = 1, TextureMode = 0, ObjectAxesMode = 0, SelectionExists = 0, MeshPointDragAllowed = 0;
        CurrentObjectOnly = 0, SkinMode = 0, DeformerObject = 0, CurrentFrame = 0, SuppressViewOverlay = 0;
        ShellTest::TearDown();
    }
    plat::WindowId Window() const { return ViewWindow(slot_); }
    // Reads the client area row by row, so two shots of a window of unchanged size can be compared
    // index by index. The mask drops the top byte, which is not part of the colour.
    Picture Shot() {
        const plat::Rect r = plat::GetClientRect(Window());
        Picture p;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x) p.push_back(plat::GetWindowPixel(Window(), x, y) & 0xFFFFFF);
        return p;
    }
    // The colours the overlays add to the view's picture.
    std::set<std::uint32_t> OverlayColours() {
        // The first drawing leaves the overlays out and serves as the base; the second differs
        // from it only by them.
        SuppressViewOverlay = 1;
        DrawViewport(Window());
        const Picture base = Shot();
        SuppressViewOverlay = 0;
        DrawViewport(Window());
        const Picture shown = Shot();
        std::set<std::uint32_t> added;
        // Only changed pixels count, so a view that already contains an overlay's colour does not
        // report it by itself. An overlay pixel that equals the base beneath it goes unnoticed as
        // well.
        for (std::size_t i = 0; i < base.size(); ++i)
            if (shown[i] != base[i]) added.insert(shown[i]);
        return added;
    }
    int slot_ = 0, object_ = 0;
};

TEST_F(OverlayWindowTest, EachToolModeShowsItsOwnOverlays) {
    // Taken from the current settings, because this fixture does not set the pointer colour
    // itself.
    const std::uint32_t pointer =
        plat::PixelRgb(SelectedPointerGridColorR, SelectedPointerGridColorG, SelectedPointerGridColorB);
    // Colours in present must all turn up and those in absent must not. drawsSomething covers
    // overlays with no fixed colour, such as the inverted rings, where only a change of the
    // picture can be checked.
    struct Case {
        std::string name;
        std::function<void()> state;
        std::vector<std::uint32_t> present, absent;
        bool drawsSomething;
    };
    const std::vector<Case> cases = {
        {"move: rectangle and reference marker", [] { ToolMode = 1; }, {MarkerLight, pointer}, {XAxis}, true},
        {"move along the object's axes", [] { ToolMode = 1, ObjectAxesMode = 1; }, {MarkerLight, pointer, XAxis, YAxis}, {}, true},
        {"move on a texture", [] { ToolMode = 1, TextureMode = 1; }, {XAxis, YAxis}, {MarkerLight, pointer}, true},
        {"scale about the tool centre", [] { ToolMode = 3; }, {XAxis, YAxis, pointer}, {MarkerLight}, true},
        {"rotate about the tool centre", [] { ToolMode = 4; }, {XAxis, YAxis, pointer}, {MarkerLight}, true},
        {"view tool", [] { ToolMode = 2; }, {}, {MarkerLight, pointer, XAxis}, false},
        {"mesh editor dragging with the magnet", [] { ToolMode = 7, MeshPointDragAllowed = 1, MagnetRadius = 0.05; },
         {}, {XAxis, MarkerLight, pointer}, true},  // inverted rings over the gradient
        {"mesh editor on the current object", [] { ToolMode = 7, CurrentObjectOnly = 1; }, {XAxis, YAxis}, {MarkerLight}, true},
        {"bones tool while playing", [] { ToolMode = 10, AnimPlaying = 1; }, {}, {XAxis}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case. SelectionExists keeps the 1 from SetUp, which the scale and
        // rotate cases need to show anything.
        ToolMode = 1, TextureMode = 0, ObjectAxesMode = 0, MeshPointDragAllowed = 0, CurrentObjectOnly = 0;
        AnimPlaying = 0, SkinMode = 0;
        c.state();
        UpdateSelectionBox();  // as entering the tool does
        const auto added = OverlayColours();
        for (std::uint32_t p : c.present) EXPECT_TRUE(added.count(p)) << std::hex << p;
        for (std::uint32_t p : c.absent) EXPECT_FALSE(added.count(p)) << std::hex << p;
        // Checks both ways: the view tool must change no pixel, and the magnet case must change at
        // least one.
        EXPECT_EQ(!added.empty(), c.drawsSomething);
    }
    // The last case leaves this at 1, and TearDown does not clear it.
    AnimPlaying = 0;
}

TEST_F(OverlayWindowTest, PathsOnlyWhileAFrameIsShownAndTheCamerasOnlyOnTheWindow) {
    ToolMode = 2;  // no overlays
    DrawPathMode = 1;
    // The key tables are indexed by r, one less than the object number o that the object tables
    // use.
    const int o = object_, r = o - 1;
    for (int a = 0; a < 3; ++a)
        ObjectReferenceFrame(o, 0, a) = ObjectFrame(o, 0, a), ObjectReferenceFrame(o, 1, a) = ObjectFrame(o, 1, a),
                                     ObjectReferenceFrame(o, 4, a) = ObjectFrame(o, 4, a),
                                     ObjectReferenceFrame(o, 5, a) = ObjectFrame(o, 5, a), AnimLinkVectorA(o, a) = 0;
    // Key 1 lies at frame 11 and the x position goes from -60 at key 0 to 60 at key 1, so frame 5,
    // used below, falls between them. The count of 1 equals the index of the last key filled in.
    KeyFrame(1, r, 0) = 11;
    KeyPosition(0, r, 0) = -60, KeyPosition(1, r, 0) = 60;
    TrackKeyCount(r, 0) = 1;

    // Marks the view dirty before each drawing, so that a global changed directly by the test gets
    // into the next picture.
    auto drawn = [this] {
        ViewportDirty[slot_] = true;
        DrawViewport(Window());
        return Shot();
    };
    CurrentFrame = 0;
    const Picture modelling = drawn();
    CurrentFrame = 5;
    const Picture animating = drawn();
    EXPECT_NE(animating, modelling);  // the path appears at a frame
    DrawPathMode = 0;
    // With paths off, frame 5 looks just like frame 0, so the difference found above came from the
    // path and not from the object moving.
    EXPECT_EQ(drawn(), modelling);

    // As the camera the same object is pathed on the window only: the back buffer keeps none.
    DrawPathMode = 1;
    ObjectKind[o] = KindCamera;
    CameraObject = static_cast<std::int16_t>(o);
    const Picture onWindow = drawn();
    EXPECT_NE(onWindow, modelling);
    const ViewportRecord& v = ViewportRecordTable[slot_];
    // A copy is needed because v refers to the live record, whose buffer is drawn again below.
    const std::vector<std::uint8_t> backBuffer = v.ColorBuffer;
    // No path is drawn at frame 0, so an equal buffer shows that the camera's path at frame 5 had
    // left nothing in it.
    CurrentFrame = 0;
    ViewportDirty[slot_] = true;
    DrawViewport(Window());
    EXPECT_EQ(v.ColorBuffer, backBuffer);
    CameraObject = 0;
    ObjectKind[o] = KindMesh;
    DrawPathMode = 1;
}

}  // namespace
}  // namespace viewport_test
