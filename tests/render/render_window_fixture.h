#pragma once
// A headless 1024 x 768 screen with a main window (its eight menus and two tool-bar lists), the
// English language text, the test clock, the program's key preview and answered question boxes;
// every render window and render state global put back to its start before and after a test.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/help.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "materials/material_editor_state.h"
#include "model/call_record.h"
#include "model/program_paths.h"
#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/sys/desktop.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/scene_clear.h"
#include "render/frame_cache.h"
#include "render/playback.h"
#include "render/render_menu_texts.h"
#include "render/render_progress.h"
#include "render/render_run_state.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shell/main_menu.h"
#include "shell/main_window_events.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/tooltips.h"
#include "ui/ui_palette.h"

namespace render_test {

inline plat::Point Centre(const plat::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Every global of the render window, its progress and the render state it reads, at its start.
inline void ResetRenderWindowState() {
    if (plat::ScreenReady() && plat::WindowExists(RenderWindowHandle)) plat::DestroyWindow(RenderWindowHandle);
    RenderWindowHandle = 0;
    RenderWindowOpen = RenderWindowActive = RenderWindowBlank = ScrollRedrawDone = 0;
    RenderHScrollBar = RenderVScrollBar = 0;
    ImageBuffer.clear();
    RenderWindowImageWidth = RenderWindowImageHeight = 0;
    RenderCaption.clear();
    LastRenderWindowRect = {};
    PreviewBitmap = PreviewBitmapReplaced = 0;
    CancelMark.clear();
    RenderStartTick = RenderElapsed = RenderRemaining = LastEstimateTime = 0;
    ProgressRow = ProgressCellsDrawn = 0;
    RenderRunning = QuickRenderMode = AnimationRenderActive = 0;
    MotionBlurActive = FieldRenderingActive = 0;
    MotionBlurInbetweens = 0;
    PrecalculationActive = FrameLoopActive = PostEffectsRunning = 0;
    DisplayEndFrame = MotionBlurSubframe = 0;
    PlaybackCaption.clear();
    PlaybackOpen = PlaybackPlaying = 0;
    PlaybackButtonSlot = {};
    PlaybackFrameSlider = 0;
    FrameCacheFile.clear();
    FrameCacheFrameCount = FrameCachePassCount = 0;
    CurrentFrame = AnimStartFrame = AnimEndFrame = 0;
    EditorPreviewRender = 0;
    PreviewBuffer.clear();
    PreviewWidth = PreviewHeight = 0;
    PreviewWindow = 0;
    OpenGLOn = 0;
    PictureRendered = 0;
    KeyMessage = KeyCode = 0;
    KeepKeyEvent = 0;
    TooltipPending = 0;
    ControlPressActive = 0;
    MainWindow = 0;
    MainMenuBar = 0;
    ZoomCombo = SetCombo = VPSnapCombo = 0;
    ImageWidth = 640;
    ImageHeight = 480;
}

class RenderWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<plat::HeadlessHost>(1024, 768);
        plat::SetTestClock(true, 50000);
        ResetRenderWindowState();
        InitControlTables();
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
        ReadRenderWindowMenuTexts();
        RenderBarHeight = 21;
        CharWidth = 9;
        CharHeight = 15;
        ProjectName = "Box.qvo";
        ProgramTitle = "Quorvane";
        ProgramFolderPath = std::string(QV_DATA) + "/";
        LastHelpPage.clear();
        StandInCalls.clear();
        plat::SetDesktopOpener("true");  // nothing is shown
        MakeMainWindow();
        plat::SetKeyPreview([](int msg, int code, bool& cancel) { Screen_KeyPreview(msg, code, cancel); });
        plat::SetMessageBoxHook([this](const plat::MessageBoxSpec& spec) -> std::optional<int> {
            boxes_.push_back(spec);
            if (!answers_.empty()) {
                const int index = answers_.front();
                answers_.pop_front();
                return spec.results.at(index);
            }
            return spec.results.at(spec.defaultButton);
        });
        host_->SetIdleHandler([this] { NextStep(); });
        host_->RunUntilIdle();
    }
    void TearDown() override {
        plat::SetMessageBoxHook(nullptr);
        plat::SetKeyPreview(nullptr);
        plat::SetDesktopOpener("xdg-open");
        for (auto m : {plat::Metric::CaptionHeight, plat::Metric::MenuHeight, plat::Metric::SizingFrameWidth,
                       plat::Metric::SizingFrameHeight})
            plat::SetSystemMetricOverride(m, std::nullopt);
        ResetRenderWindowState();
        plat::SetTestClock(false);
        host_.reset();
    }

    // The main window with a menu bar of eight menus and the zoom and group lists.
    void MakeMainWindow() {
        plat::WindowParams p;
        p.rect = {0, 0, 1024, 700};
        p.title = "main";
        MainWindow = plat::CreateWindow(p);
        MainMenuBar = plat::CreateMenuBar();
        for (int i = 0; i < 8; ++i) {
            const plat::MenuId pop = plat::CreatePopupMenu();
            plat::AppendMenuItem(pop, 0, 100 + i, "item");
            plat::AppendSubmenu(MainMenuBar, pop, "menu" + std::to_string(i));
        }
        plat::SetWindowMenu(MainWindow, MainMenuBar);
        plat::ControlSpec spec;
        spec.parent = MainWindow;
        spec.rect = {10, 10, 110, 30};
        ZoomCombo = plat::CreateComboBox(spec);
        spec.rect = {120, 10, 220, 30};
        SetCombo = plat::CreateComboBox(spec);
    }

    // A picture of w x h whose pixel (x, y) is PictureColour(x, y), set as the window's picture.
    static std::uint32_t PictureColour(int x, int y) {
        return static_cast<std::uint32_t>(((x * 7) & 255) << 16 | ((y * 5) & 255) << 8 | ((x + y) & 127));
    }
    void FillPicture(int w, int h) {
        ImageBuffer.assign(static_cast<std::size_t>(w) * h * 3, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) FillPixel(w, x, y);
    }
    static void FillPixel(int w, int x, int y) {
        const std::uint32_t c = PictureColour(x, y);
        std::uint8_t* p = &ImageBuffer[(static_cast<std::size_t>(y) * w + x) * 3];
        p[0] = static_cast<std::uint8_t>(c >> 16);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c);
    }

    // A render of w x h starts the way the render drivers start one.
    void StartRender(int w, int h) {
        ImageWidth = w;
        ImageHeight = h;
        CancelMark.clear();
        ResetRenderProgress();
        PrepareRenderWindow();
        UpdateRenderWindowMenu();
        RenderRunning = 255;
    }
    void EndRender() {
        FinishRenderDisplay();
        RenderRunning = 0;
        DrawRenderStatusFrames();
    }
    // An editor's preview of 40 x 30, all grey 200, in its own window, after a finished render.
    void StartEditorPreview() {
        StartRender(64, 48);
        EndRender();
        plat::WindowParams p;
        p.rect = {600, 400, 760, 560};
        PreviewWindow = plat::CreateWindow(p);
        PreviewWidth = 40;
        PreviewHeight = 30;
        PreviewBuffer.assign(40 * 30 * 3, 200);
        EditorPreviewRender = 255;
    }
    // The row loop of a renderer: each row filled, drawn and reported, `msPerRow` apart; stops
    // on the stop request. Returns the rows done.
    int RenderRows(int msPerRow) {
        int done = 0;
        for (int y = 0; y < ImageHeight; ++y) {
            for (int x = 0; x < ImageWidth; ++x) FillPixel(ImageWidth, x, y);
            plat::AdvanceTestClock(msPerRow);
            DrawRenderImage(y);
            UpdateRenderProgress(y);
            ++done;
            if (CancelMark == "Q") break;
        }
        return done;
    }

    // The render window's client pixel.
    static std::uint32_t Px(int x, int y) { return plat::GetWindowPixel(RenderWindowHandle, x, y); }
    // The close box of a top-level window, on the screen.
    static plat::Point CloseBox(plat::WindowId w) {
        const plat::Rect outer = plat::GetWindowRect(w);
        const plat::Rect client = plat::GetClientAreaOnScreen(w);
        const int frame = client.left - outer.left;
        const int caption = plat::GetSystemMetric(plat::Metric::CaptionHeight);
        return {outer.right - frame - 2 - (caption - 2) / 2, outer.top + frame + caption / 2};
    }
    // Sizes the window so that its client area is cw x ch (the status line included).
    static void SetClientSize(int cw, int ch) {
        const plat::Rect r = plat::GetWindowRect(RenderWindowHandle);
        const plat::Point outer = plat::OuterSizeForClient(plat::GetStyle(RenderWindowHandle), true, cw, ch);
        plat::MoveWindow(RenderWindowHandle, r.left, r.top, outer.x, outer.y, true);
        plat::DoEvents();
    }

    // A user's step, run when a loop waits with nothing scripted.
    void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
    struct StepsDone {};
    void NextStep() {
        if (steps_.empty()) throw StepsDone{};
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }

    std::unique_ptr<plat::HeadlessHost> host_;
    std::vector<plat::MessageBoxSpec> boxes_;
    std::deque<int> answers_;  // button index of the next boxes; the default button otherwise
    std::deque<std::function<void()>> steps_;
};

}  // namespace render_test
