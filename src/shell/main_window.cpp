// Opening the main window and the viewport windows of the start-up layout.
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shell/main_menu.h"
#include "shell/main_window_events.h"
#include "shell/startup_services.h"
#include "ui/tooltips.h"
#include "viewport/viewport_windows.h"

namespace {

// MainWindow has to exist before the client child is made, since the child takes it as its parent.
void OpenMainWindow() {
    plat::WindowParams p;
    p.style = plat::kStyleOverlapped | plat::kStyleClipChildren;
    // The rectangle starts a sixteenth of the screen in and spans three quarters of it: a width of
    // 1600 gives left 100 and right 100 + 1600 - 400 = 1300. The window still opens maximized.
    p.rect = {ScreenWidth / 16, ScreenHeight / 16, ScreenWidth / 16 + ScreenWidth - ScreenWidth / 4,
              ScreenHeight / 16 + ScreenHeight - ScreenHeight / 4};
    p.name = "Win_1";
    p.show = plat::ShowState::Maximized;
    p.background = plat::GetSysColor(plat::SysColor::ButtonFace);
    MainWindow = plat::CreateWindow(p);

    // The child that holds the viewport windows; the layout places it.
    plat::WindowParams c;
    c.parent = MainWindow;
    c.style = 0;
    c.rect = {0, 0, 1, 1};
    c.name = "MainClient";
    c.background = plat::GetSysColor(plat::SysColor::ButtonShadow);
    MainClientWindow = plat::CreateWindow(c);
}

void OpenDefaultViewportLayout() {
    const int W = ViewportAreaWidth, H = ViewportAreaHeight;
    struct Window {
        int left, top, right, bottom, viewType, shading, lines;
    };
    // Right and bottom are the last pixels inside a window, so neighbours start one further on. W
    // = 801 gives columns 0..400 and 401..800; H = 600 gives rows 0..300 and 301..599.
    const Window grid[4] = {
        {0, 0, (W + 1) / 2 - 1, H / 2, 1, 1, 2},
        {(W + 1) / 2, 0, W - 1, H / 2, 2, 1, 2},
        {0, H / 2 + 1, (W + 1) / 2 - 1, H - 1, 0, 4, 0},
        {(W + 1) / 2, H / 2 + 1, W - 1, H - 1, 3, 1, 2},
    };
    ViewportCount = 0;
    for (const Window& w : grid)
        CreateViewportWindow(w.left, w.top, w.right, w.bottom, w.viewType, w.shading, w.lines, 0, 0, 0, 0, 0,
                             "test.tga");
}

void OpenSavedViewportLayout() {
    ViewportCount = 0;
    // Slots count from 1, and the loop stops at the table's capacity even when the saved count is
    // larger.
    for (int i = 1; i <= SavedViewportCount && i <= ViewportCapacity; ++i) {
        const ViewportRecord& r = ViewportRecordTable[i];
        // Width and height become inclusive edges: X = 10 and Width = 100 give a right edge of
        // 109.
        CreateViewportWindow(r.X, r.Y, r.X + r.Width - 1, r.Y + r.Height - 1, r.ViewType, r.Shading, r.Lines, r.Normals,
                             r.BackdropOn, r.SkinSeeThrough, r.SkinHidden, r.BonesHidden, ViewportBitmapFile[i]);
    }
}

}  // namespace

// Runs in two stages. Mode 0 makes the main window with its menus, device contexts and image
// buffer; a later call with another mode lays it out and opens the viewport windows, which need
// what the first stage made.
void CreateMainWindows(int mode) {
    if (mode == 0) {
        OpenMainWindow();
        SetMainWindowTitle();
        MeasureMainWindowFont();
        BuildMainMenu();
        LoadTooltipForm();
        plat::AcceptFiles(MainWindow, true);
        MakeMainWindowDcs();
        ImageWidth = RenderWindowImageWidth = 640;
        ImageHeight = RenderWindowImageHeight = 480;
        // Three bytes per pixel, all zero: 640 * 480 * 3 = 921600 bytes.
        ImageBuffer.assign(static_cast<std::size_t>(640) * 480 * 3, 0);
        BindMainWindowEvents();
        return;
    }
    // Win_1_Resize does nothing while this flag is 0, so it is raised before the layout runs.
    MainLayoutReady = 255;
    LayOutMainWindow();
    ViewportWindowsOpening = 255;
    if (SavedViewportCount > 0)
        OpenSavedViewportLayout();
    else
        OpenDefaultViewportLayout();
    // ViewportCount is also the last slot in use, so the window opened last ends up on top.
    if (ViewportCount >= 1 && plat::WindowExists(ViewportRecordTable[ViewportCount].Window))
        plat::BringToTop(ViewportRecordTable[ViewportCount].Window);
    ViewportWindowsOpening = 0;
}
