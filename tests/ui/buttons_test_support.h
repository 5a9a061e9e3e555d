/*
 * Gives control tests two ways to look at a control. A test can draw straight into mem_ through Dc
 * and read it back with At, or call Paint to run the host and then inspect the window. The control
 * tables and input variables are globals shared by every test in the program, so SetUp puts them
 * into a known state before the window is created.
 */
#pragma once
// A headless screen with one active dialog window whose paint draws its controls, fresh control
// tables, and a memory bitmap to paint single controls into.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "dialog_window_support.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"

#include <algorithm>
#include <cmath>

namespace widget_test {

// A pixel that still has this value was not painted, which holds as long as no expected colour
// equals it.
inline constexpr std::uint32_t kSentinel = 0x00123456;  // background of the memory bitmap

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        plat::SetTestClock(true, 100000);
        InitControlTables();
        PressedDrawn = 0;
        TrackedSlot = 0;
        ControlPressActive = 0;
        HoverShown = 0;
        KeyMessage = KeyCode = 0;
        // Fixed character sizes keep layouts that depend on them the same on every run.
        CharWidth = 10;
        CharHeight = 15;
        DigitWidth = 7;
        win_ = ui_test_support::MakeDialogWindow({100, 100, 700, 600}, "dialog");
        // The handler captures the fixture and reads win_ when it runs, so the fixture must
        // outlive the window's painting.
        plat::Bind(win_, plat::EventKind::Paint, [this](plat::Event&) { DrawControls(win_); });
        plat::ActivateWindow(win_);
        DialogWindowHandle = win_;
        host_->RunUntilIdle();
        mem_ = plat::CreateMemoryDc();
        bitmap_ = plat::CreateCompatibleBitmap(400, 300);
        oldBitmap_ = mem_->Select(bitmap_);
        Clear();
    }
    void TearDown() override {
        // The old bitmap goes back first, because a bitmap should not be deleted while it is
        // selected into a device context.
        mem_->Select(oldBitmap_);
        plat::DeleteDc(mem_);
        plat::DeleteObject(bitmap_);
        DialogWindowHandle = 0;
        PressedDrawn = 0;
        TrackedSlot = 0;
        ControlPressActive = 0;
        HoverShown = 0;
        plat::SetTestClock(false);
        host_.reset();
    }

    void Clear() { mem_->FillRectColor({0, 0, 400, 300}, kSentinel); }
    plat::Dc& Dc() { return *mem_; }
    std::uint32_t At(int x, int y) const { return mem_->GetPixel(x, y); }
    void Paint() { host_->RunUntilIdle(); }

    std::unique_ptr<plat::HeadlessHost> host_;
    plat::WindowId win_ = 0;
    plat::Dc* mem_ = nullptr;
    plat::GdiHandle bitmap_ = 0;
    plat::GdiHandle oldBitmap_ = 0;
};

inline std::uint32_t Col(const UiRgb& c) { return UiColor(c); }

}  // namespace widget_test
