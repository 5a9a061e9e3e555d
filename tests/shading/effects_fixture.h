#pragma once
// A finished picture for the post effects and the star rays: w x h pixels seen with focal factor
// 500 around the centre (render_view_fixture.h), every effect buffer dimensioned and cleared, the
// objects' rectangle the whole picture, no fog and no stop request. A headless screen, when a test
// asks for one, counts the turns of the event pump that the effects make through the render
// progress and can ask for a stop at a chosen turn, as a user's confirmed Esc would.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/startup_defaults.h"
#include "desk/viewport_layout.h"
#include "environment/environment_editors.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "platform/host/headless.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/sky_frame.h"
#include "render_view_fixture.h"
#include "tools/camera_services.h"

namespace shading_test {

constexpr std::int32_t BackgroundDepth = 16777216;  // what a background pixel keeps

inline void SetEffectPicture(int w, int h) {
    SetRenderPicture(w, h);
    ViewRectLeft[0] = 0, ViewRectTop[0] = 0;
    ViewRectRight[0] = w - 1, ViewRectBottom[0] = h - 1;
    ImageBuffer.assign(static_cast<std::size_t>(w) * h * 3, 0);
    DepthBuffer.Dim(w - 1, h - 1);
    DepthBuffer.Fill(BackgroundDepth);
    ObjectIdBuffer.Dim(w - 1, h - 1);
    SparkleBuffer.Dim(w - 1, h - 1);
    GlowLayer.Dim(w - 1, h - 1);
    DepthOfFieldRows.Dim(w - 1, 4, 2);
    ObjectsTopRow = 0, ObjectsBottomRow = static_cast<std::int16_t>(h - 1);
    ObjectsLeftColumn = 0, ObjectsRightColumn = static_cast<std::int16_t>(w - 1);
}

inline std::uint8_t& Px(int x, int y, int c) {
    return ImageBuffer[(static_cast<std::size_t>(y) * ImageWidth + x) * 3 + c];
}
inline void SetGrey(int x, int y, int v) {
    for (int c = 0; c < 3; ++c) Px(x, y, c) = static_cast<std::uint8_t>(v);
}

class EffectPicture : public ::testing::Test {
protected:
    void SetUp() override {
        DimWorkTables();
        FillSmoothKernels();
        ResetRenderState();
        RenderFlags[0] = 0;
        SetEffectPicture(40, 40);
        CancelMark.clear();
        GroundFogActive = AtmosphericFogActive = AtmosphereTintActive = 0;
        LightEffectPreviewMode = 0;
        HaloRecordTable.assign(4, HaloRecord{});
        MaxHaloRadius = 25;
    }
    void TearDown() override {
        if (screen_) {
            plat::DoEvents();
            screen_.reset();
        }
        CancelMark.clear();
        ResetRenderState();
    }

    // A headless screen with one window that sees the scripted pointer moves.
    void WatchProgress() {
        screen_ = std::make_unique<plat::HeadlessHost>(200, 200);
        plat::WindowParams p;
        p.rect = {0, 0, 200, 200};
        p.style = 0;
        const plat::WindowId w = plat::CreateWindow(p);
        plat::Bind(w, plat::EventKind::MouseMove, [this](plat::Event&) {
            if (++moves_ == stopAtTurn_) CancelMark = "Q";
        });
        plat::DoEvents();  // the window's own first events
        moves_ = 0;
    }
    // The event pump's turns so far.
    int PumpTurns() const { return screen_->PresentCount(); }
    // The user asks for a stop during the k-th turn of the pump from now.
    void StopAtTurn(int k) {
        stopAtTurn_ = k;
        for (int i = 1; i <= k + 2; ++i) screen_->MouseMove(10 + i % 2, 10);
    }

private:
    std::unique_ptr<plat::HeadlessHost> screen_;
    int moves_ = 0, stopAtTurn_ = -1;
};

}  // namespace shading_test
