// The OpenGL surface: pixel format, palette, the one context, and every failure switching
// OpenGL off with its message, the menu check removed and the setting saved off.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/startup_defaults.h"
#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "model/call_record.h"
#include "model/program_paths.h"
#include "platform/gfx/dc.h"
#include "platform/gl/gl_surface.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics.h"
#include "shell/main_menu.h"
#include "shell/main_window_events.h"
#include "shell/menu_commands.h"
#include "shell/shell_defaults.h"
#include "ui/messages.h"
#include "viewport/opengl_setup.h"
#include "viewport/viewport_settings.h"

namespace {

namespace gl = plat::gl;

class OpenGLSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeMainWindowDcs();
        MainMenuBar = plat::CreatePopupMenu();
        plat::AppendMenuItem(MainMenuBar, 0, CommandOpenGL, "OpenGL");
        // Checked beforehand, so that a check found missing later must have been removed by the
        // code under test.
        plat::CheckMenuItem(MainMenuBar, CommandOpenGL, true);
        OpenGLAvailable = true;
        OpenGLOn = 1;
        QueuedMessageCount = 0;
        StandInCalls.clear();
        // The process id keeps test processes running at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("qv_gl_settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        InitViewportColors();  // the settings file writes them
        savedSettingsFile_ = SettingsFile;
        SettingsFile = (folder_ / "QVRN.INI").string();
        // With no file at the start, one that exists later was written during this test; SavedOff
        // relies on that.
        std::filesystem::remove(SettingsFile);
    }
    std::filesystem::path folder_;
    std::string savedSettingsFile_;
    void TearDown() override {
        SettingsFile = savedSettingsFile_;
        std::error_code ec;
        // The error_code overload reports a failed removal in ec instead of throwing, so the
        // resets below still run.
        std::filesystem::remove_all(folder_, ec);
        ReleaseOpenGL();
        DeleteGLPalette();
        gl::SetFailureForTest(gl::Failure::None);
        plat::SetScreenColorDepth(32);
        plat::DestroyMenu(MainMenuBar);
        MainMenuBar = 0;
        OpenGLAvailable = false;
        OpenGLOn = 0;
    }
    // The settings file was written, with OpenGL switched off.
    bool SavedOff() const {
        // A missing file counts as not saved. The setting is off when its keyword is absent, so
        // the end mark is required too: a file cut short would also lack the keyword.
        std::ifstream in(SettingsFile, std::ios::binary);
        if (!in) return false;
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find(">EOF") != std::string::npos && text.str().find(">OPENGL_ON") == std::string::npos;
    }
};

TEST_F(OpenGLSetupTest, TrueColourDisplaysAskForTheirBitsAndNeedNoPalette) {
    for (int bits : {16, 24, 32}) {
        plat::SetScreenColorDepth(bits);
        // Drops the previous depth's context, so that each pass sets up from nothing and the count
        // of 1 belongs to this depth.
        ReleaseOpenGL();
        InitOpenGL();
        ASSERT_EQ(OpenGLOn, 1) << bits;
        EXPECT_EQ(GLPixelFormat.colorBits, bits);
        EXPECT_EQ(GLPixelFormat.depthBits, 32);
        EXPECT_EQ(GLPixelFormat.flags & 0x38u, 0x38u);
        EXPECT_EQ(GLPixelFormat.flags & gl::PfdDoubleBuffer, 0u);
        EXPECT_EQ(GLPalette, 0);
        EXPECT_NE(GLContext, 0);
        EXPECT_EQ(gl::CurrentContext(), GLContext);
        EXPECT_EQ(gl::ContextCount(), 1);
    }
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_TRUE(StandInCalls.empty());
}

TEST_F(OpenGLSetupTest, EightBitFormatGetsA256EntryPaletteScaledByEachComponentsBits) {
    plat::SetScreenColorDepth(8);
    InitOpenGL();
    ASSERT_NE(GLPalette, 0);
    const std::vector<gl::PaletteEntry>* p = gl::PaletteEntries(GLPalette);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->size(), 256u);
    // The format has 3 red bits at shift 0, 3 green bits at shift 3 and 2 blue bits at shift 6.
    struct Entry {
        int i, r, g, b;
    };
    // Each component is scaled to 0..255 with the fraction dropped. Index 0x92 is 10 010 010 in
    // bits: red 2 and green 2 of 7 give 2 * 255 / 7 = 72, blue 2 of 3 gives 170.
    for (Entry e : {Entry{0, 0, 0, 0}, Entry{1, 36, 0, 0}, Entry{7, 255, 0, 0}, Entry{8, 0, 36, 0},
                    Entry{0x40, 0, 0, 85}, Entry{0x92, 72, 72, 170}, Entry{255, 255, 255, 255}}) {
        const gl::PaletteEntry& got = (*p)[static_cast<std::size_t>(e.i)];
        EXPECT_EQ(got.red, e.r) << e.i;
        EXPECT_EQ(got.green, e.g) << e.i;
        EXPECT_EQ(got.blue, e.b) << e.i;
        EXPECT_EQ(got.flags, 0) << e.i;
    }
}

TEST_F(OpenGLSetupTest, EveryFailureSwitchesOpenGLOffWithItsMessage) {
    const std::string noFormat = "|OpenGL application error: Failed to find acceptable pixel format.||";
    const std::string setFormat = "|OpenGL application error: Failed to set pixel format.||";
    struct Case {
        gl::Failure failure;
        int displayBits;
        std::string message;
    };
    const Case cases[] = {
        {gl::Failure::ChooseFormat, 32, noFormat},
        {gl::Failure::None, 4, noFormat},  // no format has 4 colour bits
        {gl::Failure::SetFormat, 32, setFormat},
        {gl::Failure::CreateContext, 32, setFormat},
        {gl::Failure::MakeCurrent, 32, setFormat},
    };
    for (const Case& c : cases) {
        // Every case needs a fresh menu check, message queue and settings file, so the fixture is
        // cycled by hand. The first TearDown undoes the framework's SetUp, and the framework's own
        // TearDown undoes the last one here.
        TearDown();
        SetUp();
        plat::SetScreenColorDepth(c.displayBits);
        gl::SetFailureForTest(c.failure);
        InitOpenGL();
        EXPECT_EQ(OpenGLOn, 0);
        // Stops the test unless there is exactly one message, as the next line reads entry 1, the
        // first of the queue.
        ASSERT_EQ(QueuedMessageCount, 1);
        EXPECT_EQ(QueuedMessage[1], c.message);
        EXPECT_FALSE(plat::IsMenuItemChecked(MainMenuBar, CommandOpenGL));
        EXPECT_TRUE(SavedOff());
        EXPECT_EQ(GLContext, 0);
        EXPECT_EQ(gl::ContextCount(), 0);
        EXPECT_EQ(gl::CurrentContext(), 0);
    }
}

TEST_F(OpenGLSetupTest, SwitchingOffAndOnAgainLeavesOneContext) {
    InitOpenGL();
    ASSERT_EQ(gl::ContextCount(), 1);
    Win_1_DisplayChange();  // a change of display: on again
    EXPECT_EQ(OpenGLOn, 1);
    EXPECT_EQ(gl::ContextCount(), 1);
    EXPECT_TRUE(plat::IsMenuItemChecked(MainMenuBar, CommandOpenGL));
    OpenGLSwitchRequested = 255;  // the menu switch while on: off
    Win_1_DisplayChange();
    EXPECT_EQ(OpenGLOn, 0);
    EXPECT_EQ(gl::ContextCount(), 0);
    EXPECT_FALSE(plat::IsMenuItemChecked(MainMenuBar, CommandOpenGL));
    Win_1_DisplayChange();  // and on again
    // Neither SetUp nor TearDown touches this request, so it is cleared here to keep it from
    // reaching later tests.
    OpenGLSwitchRequested = 0;
    EXPECT_EQ(OpenGLOn, 1);
    EXPECT_EQ(gl::ContextCount(), 1);
    // Compared with the present GLContext, not a handle kept from the start, since switching off
    // and on may have replaced it.
    EXPECT_EQ(gl::CurrentContext(), GLContext);
}

}  // namespace
