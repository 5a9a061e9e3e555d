// The viewports drawn through OpenGL once the user switches it on (the switch exists only when a
// test makes it available), and the own rasteriser taking over after an OpenGL error.
#include "../shell/shell_fixture.h"
#include "desk/command_ids.h"
#include "desk/menu_bar.h"
#include "model/call_record.h"
#include "platform/gl/gl_surface.h"
#include "ui/messages.h"
#include "viewport/opengl_setup.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int kViewMenu = 5;

class OpenGLViewsTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        OpenGLAvailable = true;  // before start-up, so that the View menu has the switch
        ShellTest::SetUp();
        PrepareMainModeLoop();
        host_->RunUntilIdle();
    }
    void TearDown() override {
        ReleaseOpenGL();
        OpenGLOn = 0;
        OpenGLAvailable = false;
        ShellTest::TearDown();
    }
    // The colour in the middle of the left edge of a plane view: the flat background fill of
    // OpenGL, or a row of the own rasteriser's gradient (lighter above the middle).
    plat::Pixel LeftEdgeAt(int slot, int y) { return plat::GetWindowPixel(ViewWindow(slot), 1, y); }
    int PlaneSlot() {
        for (int s = 1; s <= ViewportCount; ++s)
            if (ViewportRecordTable[s].ViewType != 0) return s;
        return 0;
    }
};

TEST_F(OpenGLViewsTest, SwitchedOnFromTheMenuTheViewsDrawThroughOpenGLAndAnErrorHandsThemBack) {
    const int slot = PlaneSlot();
    ASSERT_NE(slot, 0);
    const int height = ViewportRecordTable[slot].ClientHeight;
    // The own rasteriser's gradient: the top is lighter than the bottom.
    EXPECT_NE(LeftEdgeAt(slot, 3), LeftEdgeAt(slot, height - 3));

    ThenChoose(kViewMenu, CommandOpenGL);
    ThenStop();
    RunUntilEnd();
    ASSERT_EQ(OpenGLOn, 1);
    EXPECT_EQ(plat::gl::ContextCount(), 1);
    EXPECT_NE(ViewportRecordTable[slot].GlBitmap, 0);
    RedrawAllViewports();
    const plat::Pixel flat = plat::PixelRgb(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
    EXPECT_EQ(LeftEdgeAt(slot, 3), flat);
    EXPECT_EQ(LeftEdgeAt(slot, height - 3), flat);

    StandInCalls.clear();
    QueuedMessageCount = 0;
    plat::gl::Enable(0x1234);  // an invalid enum, as a faulty drawing would leave it
    ViewportDirty[slot] = true;
    DrawViewport(ViewWindow(slot));
    EXPECT_EQ(OpenGLOn, 0);
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(QueuedMessage[1], "|OpenGL application error: GL_INVALID_ENUM||");
    EXPECT_FALSE(plat::IsMenuItemChecked(MainMenuBar, CommandOpenGL));
    EXPECT_EQ(plat::gl::ContextCount(), 0);
    EXPECT_EQ(SettingsLineCount(">EOF"), 1);  // the settings were written, OpenGL off
    EXPECT_EQ(SettingsLineCount(">OPENGL_ON"), 0);

    DrawViewport(ViewWindow(slot));  // the own rasteriser again, with its picture
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_FALSE(ViewportRecordTable[slot].ColorBuffer.empty());
    EXPECT_NE(LeftEdgeAt(slot, 3), LeftEdgeAt(slot, height - 3));
}

}  // namespace
