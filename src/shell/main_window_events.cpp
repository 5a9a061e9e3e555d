// The event procedures of the main window and the program-wide key preview.
#include "shell/main_window_events.h"

#include <algorithm>
#include <cmath>

#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "generators/profile_editor.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/region.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "project/file_commands.h"
#include "render/render_settings.h"
#include "shell/main_menu.h"
#include "shell/menu_commands.h"
#include "shell/program_exit.h"
#include "shell/startup_services.h"
#include "shell/tool_bar_building.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/draw_primitives.h"
#include "ui/fields.h"
#include "ui/ui_palette.h"
#include "viewport/opengl_setup.h"
#include "viewport/viewport_windows.h"

namespace {

// The Enter that ended an edit: its character follows the key and must not reach a loop either.
// The character of the key that ended an edit (Enter, or Esc in a box Esc may leave) goes to
// no window once the edit box is gone.
int SwallowedCharacter = 0;

// Only these five messages may overwrite KeyMessage and KeyCode; others leave the last recorded
// key standing.
bool RecordedKeyMessage(int msg) {
    return msg == plat::kMsgKeyDown || msg == plat::kMsgKeyUp || msg == plat::kMsgChar ||
           msg == plat::kMsgSysKeyDown || msg == plat::kMsgSysKeyUp;
}

// A field's character set lets the character through (an empty set lets everything through).
bool CharacterAllowed(int code) { return code > 0 && FieldAcceptsChar(EditCharSet, static_cast<char32_t>(code)); }

// Lines with both end points drawn.
void Line(plat::Dc& dc, const UiRgb& c, int x1, int y1, int x2, int y2) {
    // The end moves one pixel on in the line's direction, so that the last point is drawn too:
    // from 5 to 9 passes 10, from 9 to 5 passes 4.
    const int ex = x2 + (x2 > x1 ? 1 : x2 < x1 ? -1 : 0);
    const int ey = y2 + (y2 > y1 ? 1 : y2 < y1 ? -1 : 0);
    // A single point has no direction, so ex and ey would equal the start and the line would have
    // no length. It is drawn as a horizontal line one pixel long.
    if (x1 == x2 && y1 == y2)
        DrawLineRGB(dc, 0, c.r, c.g, c.b, x1, y1, x1 + 1, y1);
    else
        DrawLineRGB(dc, 0, c.r, c.g, c.b, x1, y1, ex, ey);
}

// A groove two pixels wide: the shadow colour at x and the highlight at x + 1. Both ends are
// inclusive.
void Separator(plat::Dc& dc, int x, int y1, int y2) {
    if (y2 < y1) return;  // no room for it
    Line(dc, UiShadowRgb, x, y1, x, y2);
    Line(dc, UiHighlightRgb, x + 1, y1, x + 1, y2);
}

constexpr UiRgb kBlack{0, 0, 0};

// Steps shared by both layouts: the tool panel's right edge, the tool bar's face and top line.
void DrawFrameTop(plat::Dc& dc, const plat::Rect& c, int T, int W, int R) {
    // The edge runs to the bottom of the screen instead of the client area, so it is long enough
    // for any window height; the clip cuts off the rest.
    Line(dc, kBlack, W - 1, T, W - 1, ScreenHeight - 1);
    // The face is filled here first, because both layouts draw their raised bands and separators
    // over it.
    FillRectColor(dc, UiColor(UiFaceRgb), c.left, c.top + 2, R, T - 3);
    Line(dc, kBlack, c.left, c.top, R, c.top);
}

void DrawBottomBarFace(plat::Dc& dc, const plat::Rect& c, int W, int R, int B) {
    DrawSunkenBorder(dc, W - 1, B, R, B + 1);
    FillRectColor(dc, UiColor(UiFaceRgb), W, B + 2, R, c.bottom);
}

void DrawMainFrameStandard(plat::Dc& dc, const plat::Rect& c) {
    // T is the height of the tool bar, W the width of the tool panel, R the last pixel column and
    // B the first row of the bottom bar.
    const int T = ToolBarHeight[0], W = ToolPanelWidth, R = c.right - 1, B = c.bottom - BottomBarHeight;
    DrawFrameTop(dc, c, T, W, R);
    DrawRaisedBorder(dc, c.left, c.top + 1, R, c.top + 32);
    DrawRaisedBorder(dc, c.left, c.top + 33, R, T - 2);
    Line(dc, kBlack, c.left, T - 1, R, T - 1);
    for (int dx : {0, 162, 204, 336, 408, 684}) Separator(dc, W + dx, c.top + 5, c.top + 28);
    // The last separators move with the font, behind fields whose width depends on CharWidth. With
    // CharWidth 9, x1 is W + 504 + 80, x2 lies 63 further right and x3 another 126 + 22 = 148.
    const int x1 = W + 504 + static_cast<int>(std::lround(9.0 * CharWidth - 1));
    const int x2 = x1 + static_cast<int>(std::lround(7.0 * CharWidth));
    const int x3 = x2 + static_cast<int>(std::lround(14.0 * CharWidth + 22));
    for (int x : {W, W + 204, W + 276, W + 408, W + 504, x1, x2, x3}) Separator(dc, x, c.top + 37, T - 5);
    DrawBottomBarFace(dc, c, W, R, B);
    // The frames come after the bar's face, which would otherwise paint over them.
    for (const plat::Rect& f : BottomBarFrames) DrawRaisedBorder(dc, f.left, f.top, f.right, f.bottom);
    const plat::Rect& tracks = BottomBarFrames[3];
    Separator(dc, tracks.left + 26, tracks.top + 3, tracks.bottom - 3);
}

// Differs from the standard frame in that the bands follow ToolRowHeight, one separator stands at
// a fixed place and the bottom bar gets no frames.
void DrawMainFrameCompact(plat::Dc& dc, const plat::Rect& c) {
    const int T = ToolBarHeight[0], W = ToolPanelWidth, R = c.right - 1, B = c.bottom - BottomBarHeight;
    DrawFrameTop(dc, c, T, W, R);
    DrawRaisedBorder(dc, c.left, c.top + 1, R, c.top + ToolRowHeight - 1);
    DrawRaisedBorder(dc, c.left, c.top + ToolRowHeight, R, T - 2);
    Separator(dc, 69, c.top + 5, c.top + 28);
    Line(dc, kBlack, c.left, T - 1, R, T - 1);
    DrawBottomBarFace(dc, c, W, R, B);
}

}  // namespace

// Works in two states. With no edit box open it only records the key for the loops and lets the
// message through; with one open it records nothing, and cancel keeps a message from the box.
void Screen_KeyPreview(int msg, int code, bool& cancel) {
    if (!EditActive) {
        // The key press has closed the edit box by the time its character arrives. This test
        // stands before the recording, so the character is dropped once and never reaches
        // KeyMessage.
        if (SwallowedCharacter != 0 && msg == plat::kMsgChar && code == SwallowedCharacter) {
            SwallowedCharacter = 0;
            cancel = true;
            return;
        }
        // A new key press ends the wait for the old character; otherwise a later Enter or Esc
        // could lose its own.
        if (msg == plat::kMsgKeyDown) SwallowedCharacter = 0;
        if (!RecordedKeyMessage(msg)) return;
        KeyMessage = msg;
        KeyCode = code;
        return;
    }
    // The characters 13 and 27 are refused whatever the field's set allows, because Enter and Esc
    // are handled as key presses below.
    if (msg == plat::kMsgChar && (code == 13 || code == 27 || !CharacterAllowed(code))) cancel = true;
    if (msg == plat::kMsgKeyDown && code == plat::vk::Return) {
        cancel = true;
        EditDone = 1;
        SwallowedCharacter = 13;
    }
    // When EditEscapeCancels is off, the key press passes on and the edit stays open. When it is
    // on, EditCancelled tells this end apart from the one by Enter, which sets EditDone alone.
    if (msg == plat::kMsgKeyDown && code == plat::vk::Escape && EditEscapeCancels) {
        cancel = true;
        EditDone = 1;
        EditCancelled = 1;
        SwallowedCharacter = 27;
    }
}

// Only notes the command; it runs later, when a loop picks it up. There is one place for it, so a
// second menu event before that replaces the first. CommandFromMenu later tells ChooseToolMode
// that no tool-bar button was clicked.
void Win_1_MenuEvent(int id) {
    MenuCommandWaiting = 255;
    CommandFromMenu = 255;
    PendingCommand = id;
}

void Win_1_Activate() {
    // A press that activated the window: let its release arrive before the loops poll again.
    while (plat::MouseButtons() != 0 && plat::ScreenReady()) {
        plat::DoEvents();
        // The pump may have delivered the release, so the buttons are read again to leave without
        // another sleep.
        if (plat::MouseButtons() == 0) break;
        plat::Sleep(5);
    }
}

void Win_1_Deactivate() { SetMousePointer(0); }

void Win_1_Paint(const plat::Rect& area) {
    plat::Dc& dc = plat::WindowDC(MainWindow);
    const plat::Region clip(area);
    // The frame and the controls are drawn in full each time; the clip limits the output to the
    // area of the event.
    dc.SelectClipRegion(&clip);
    DrawMainWindowFrame(dc);
    DrawControls(MainWindow);
    // The clip is taken off again, or later drawing through this device context would stay
    // confined to the old area.
    dc.SelectClipRegion(nullptr);
}

void DrawMainWindowFrame(plat::Dc& dc) {
    if (ToolPanelWidth <= 0) return;
    const plat::Rect client = plat::GetClientRect(MainWindow);
    if (IsProfileEditorMode(ToolMode))
        DrawMainFrameCompact(dc, client);
    else
        DrawMainFrameStandard(dc, client);
}

void Win_1_SysColorChange() { ReadSystemColors(); }

// Serves two cases, told apart by s: a real change of the display mode, and the user's OpenGL
// switch. A mode change measures the screen again and brings OpenGL back if it was on; a switch
// turns it to the opposite state.
void Win_1_DisplayChange() {
    const bool s = OpenGLSwitchRequested != 0;
    if (!s) {
        ScreenWidth = plat::ScreenWidth();
        ScreenHeight = plat::ScreenHeight();
        MeasureMainWindowFont();
    }
    // Remembers whether OpenGL ran, since OpenGLOn is cleared next and the restart below depends
    // on the old state.
    const bool o = OpenGLOn != 0;
    if (OpenGLOn) {
        OpenGLOn = 0;
        plat::CheckMenuItem(MainMenuBar, CommandOpenGL, false);
        // OpenGL is released before the device contexts are made anew, and started again only
        // after that.
        ReleaseOpenGL();
    }
    if (!s) MakeMainWindowDcs();  // new ones, with the settings of the first
    if (OpenGLAvailable) {
        const int bits = plat::GetSystemMetric(plat::Metric::ColorDepth);
        // With 8 bits or fewer the menu item is disabled and OpenGL stays off, even if it ran
        // before. A depth reported as 0 does not count as too low.
        if (bits > 0 && bits <= 8) {
            plat::EnableMenuItem(MainMenuBar, CommandOpenGL, false);
        } else if (!(o && s)) {
            // Reached in three cases. Off and switched: OpenGL starts. On with a mode change: it
            // starts again. Off with a mode change: only the menu item is enabled. On and switched
            // skips this branch, so OpenGL stays released.
            plat::EnableMenuItem(MainMenuBar, CommandOpenGL, true);
            if (o || s) {
                OpenGLOn = 1;
                plat::CheckMenuItem(MainMenuBar, CommandOpenGL, true);
                InitOpenGL();
            }
        }
    }
    // Comes after OpenGLOn has its final value and the device contexts are in place.
    RemakeViewportBuffers();
    if (!IsProfileEditorMode(ToolMode)) {
        CheckViewportMenuItems(ActiveViewportWindow);
    } else {
        RemakeProfileBackBuffer();
        FreeProfileTracingPicture();
    }
}

// Cancel is set before the render test, so a click on the close box during a render is simply
// dropped. Otherwise the exit command is posted for the running loop, and in the profile editor it
// leaves only the editor.
void Win_1_Close(bool& cancel) {
    cancel = true;
    if (RenderRunning) return;
    MenuCommandWaiting = 255;
    PendingCommand = IsProfileEditorMode(ToolMode) ? CommandExitProfileEditor : CommandExit;
}

void Win_1_EndSession() { ExitProgram(); }

void Win_1_MouseUp() {
    // MouseCaptured guards the release, so a button released without a capture of the program's
    // own changes nothing.
    if (!MouseCaptured) return;
    plat::ReleaseCapture();
    MouseCaptured = 0;
}

void Win_1_MouseMove() { UpdateControlPointer(MainWindow); }

void Win_1_Resize() {
    if (!MainLayoutReady) return;
    const plat::Rect client = plat::GetClientRect(MainWindow);
    // The viewport area never shrinks below 50 by 150 pixels. With a client height of 200 and bars
    // of 70 and 60, 70 would be left, so 150 is used and the area reaches past the visible part.
    const int h = std::max(client.Height() - ToolBarHeight[0] - BottomBarHeight, 150);
    const int w = std::max(client.Width() - ToolPanelWidth, 50);
    plat::MoveWindow(MainClientWindow, ToolPanelWidth, ToolBarHeight[0], w, h, true);
    if (!IsProfileEditorMode(ToolMode)) LayoutBottomToolBar(2);
}

void Win_1_DropFiles(const std::vector<std::string>& files) { OpenDroppedFile(files); }

// Needs MainWindow to exist, because each binding is tied to its id. The key preview is not tied
// to a window and sees the keys of the whole program.
void BindMainWindowEvents() {
    using plat::EventKind;
    const plat::WindowId w = MainWindow;
    plat::SetKeyPreview([](int msg, int code, bool& cancel) { Screen_KeyPreview(msg, code, cancel); });
    plat::Bind(w, EventKind::MenuCommand, [](plat::Event& e) { Win_1_MenuEvent(e.command); });
    plat::Bind(w, EventKind::Activate, [](plat::Event&) { Win_1_Activate(); });
    plat::Bind(w, EventKind::Deactivate, [](plat::Event&) { Win_1_Deactivate(); });
    plat::Bind(w, EventKind::Paint, [](plat::Event& e) { Win_1_Paint(e.area); });
    plat::Bind(w, EventKind::SysColorChange, [](plat::Event&) { Win_1_SysColorChange(); });
    plat::Bind(w, EventKind::DisplayChange, [](plat::Event&) { Win_1_DisplayChange(); });
    plat::Bind(w, EventKind::Close, [](plat::Event& e) { Win_1_Close(e.cancel); });
    plat::Bind(w, EventKind::EndSession, [](plat::Event&) { Win_1_EndSession(); });
    plat::Bind(w, EventKind::MouseUp, [](plat::Event&) { Win_1_MouseUp(); });
    plat::Bind(w, EventKind::MouseMove, [](plat::Event&) { Win_1_MouseMove(); });
    plat::Bind(w, EventKind::Resize, [](plat::Event&) { Win_1_Resize(); });
    plat::Bind(w, EventKind::DropFiles, [](plat::Event& e) { Win_1_DropFiles(e.files); });
}
