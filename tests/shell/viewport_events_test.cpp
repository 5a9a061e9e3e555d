// The viewport windows' own events: the wheel (zoom of the plane views, the camera's lens, a pick
// step), the close box, painting while windows open or a render runs, the loss of the focus in
// a drag, and the back buffers of a resize.
#include "viewport_input_fixture.h"

#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/tool_bars.h"
#include "desk/viewport_mouse.h"
#include "model/key_tables.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/sys/memory.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "render/render_settings.h"
#include "tools/camera_services.h"
#include "tools/pick_state.h"
#include "tools/tool_drag.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_events.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_windows.h"

namespace shell_test {
namespace {

constexpr int kPlane = 1, kCamera = 3;  // slots of the default layout: a plane view, the camera view
constexpr int kAway = 120, kToward = -120;  // one notch away from the user, one toward

class ViewportEventsTest : public ViewportInputTest {
protected:
    bool AnyPlaneViewDirty() const {
        for (int s = 1; s <= ViewportCount; ++s)
            if (IsPlaneView(s) && ViewportDirty[s]) return true;
        return false;
    }
    // Marks every view drawn, so that a redraw shows as a render.
    void AllDrawn() {
        RedrawAllViewports();
        host_->RunUntilIdle();
    }
};

TEST_F(ViewportEventsTest, TheWheelStepsThroughTheZoomListAndStopsAtItsEnds) {
    const int last = plat::ListCount(ZoomCombo) - 1;
    ASSERT_EQ(last, 18);  // "1%" .. "4000%"
    struct Case {
        int index, delta, expected;
        double zoom;
    };
    const Case cases[] = {
        {5, kToward, 6, 0.25},   // "10%" to "25%": toward the user zooms in
        {6, kAway, 5, 0.10},     // back out
        {0, kAway, 0, -1},       // "1%" is the first entry: nothing
        {last, kToward, last, -1},  // "4000%" is the last: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        plat::SetListIndex(ZoomCombo, c.index);
        Zoom = 7.0;  // a value no entry gives
        AllDrawn();
        const long renders = ViewportRenderCount;
        Wheel(kPlane, c.delta);
        EXPECT_EQ(plat::GetListIndex(ZoomCombo), c.expected);
        if (c.zoom < 0) {
            EXPECT_EQ(Zoom, 7.0);
            EXPECT_EQ(ViewportRenderCount, renders);
            EXPECT_FALSE(AnyPlaneViewDirty());
        } else {
            EXPECT_DOUBLE_EQ(Zoom, c.zoom);
            EXPECT_EQ(ViewportRenderCount, renders + 3);  // the three plane views, once each
        }
    }
}

TEST_F(ViewportEventsTest, TheFocalLengthStaysWithinItsRangeAndEachNotchIsOneStep) {
    FocalWheelStep = 1e9;
    CameraFocus = 100;
    const int steps = UndoPosition;
    Wheel(kCamera, kToward);
    EXPECT_EQ(CameraFocus, 5000);
    EXPECT_EQ(TopStep(), Common(20));
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(KeyCameraFocus(0), 5000);  // at frame 0 the lens's rest key follows
    Wheel(kCamera, kAway);
    EXPECT_EQ(CameraFocus, 1);
    EXPECT_EQ(TopStep(), Common(20));

    FocalWheelStep = 5;
    CameraFocus = 100;
    Wheel(kCamera, kAway);
    EXPECT_EQ(CameraFocus, 95);
}

TEST_F(ViewportEventsTest, ACameraNotchWithoutKeyRoomChangesNothing) {
    CameraFocus = 100;
    FocalWheelStep = 5;
    // The camera's lens track is full, the notch comes at a frame without a key of it (frame 0
    // always has the rest key), and no memory is left to grow the key tables.
    for (int k = 1; k <= KeyCapacity; ++k) KeyFrame(k, CameraObject - 1, 3) = k;
    TrackKeyCount(CameraObject - 1, 3) = KeyCapacity;
    CurrentFrame = KeyCapacity + 5;
    plat::SetFreeMemoryOverride(0);
    const int steps = UndoPosition;
    const int keys = TrackKeyCount(CameraObject - 1, 3);
    Wheel(kCamera, kAway);
    plat::SetFreeMemoryOverride(1ull << 32);
    CurrentFrame = 0;
    EXPECT_EQ(CameraFocus, 100);
    EXPECT_EQ(UndoPosition, steps);
    EXPECT_EQ(TrackKeyCount(CameraObject - 1, 3), keys);
    EXPECT_EQ(KeyCapacityOk, 0);
    EXPECT_EQ(QueuedMessageCount, 1);  // the memory message
}

TEST_F(ViewportEventsTest, HeldKeysAndButtonsStopTheWheelButTheMiddleButtonStepsAPick) {
    plat::SetListIndex(ZoomCombo, 9);
    Zoom = 1.0;
    // A point pick to step, made in view 2: a step looks at that view.
    LastPickSelects = 1;
    LastPickedPoint = 1;
    LastPickedFacet = 0;
    LastPickViewType = 2;
    SelectionExists = 1;  // a left press that moves is a drag, not a click that picks
    struct Held {
        const char* name;
        int keys, button;
    };
    const Held held[] = {{"Shift", plat::kShiftBit, 0},
                         {"Ctrl", plat::kCtrlBit, 0},
                         {"left", 0, plat::kLeftButton},
                         {"right", 0, plat::kRightButton},
                         {"middle with Shift", plat::kShiftBit, plat::kMiddleButton}};
    for (const Held& h : held) {
        SCOPED_TRACE(h.name);
        StandInCalls.clear();
        PickViewType = 0;
        const double focus = CameraFocus;
        Hold(h.keys);
        if (h.button) Press(kPlane, 30, 30, h.button);
        Wheel(kPlane, kToward);
        Wheel(kCamera, kToward);
        if (h.button == plat::kRightButton) {
            // The right button's release opens the viewport menu; Esc closes it.
            const plat::Point p = At(kPlane, 30, 30);
            host_->MouseUp(h.button, p.x, p.y);
            host_->Key(plat::vk::Escape);
            host_->RunUntilIdle();
        } else if (h.button) {
            Release(kPlane, 30, 30, h.button);
        }
        Let(h.keys);
        host_->RunUntilIdle();
        EXPECT_EQ(plat::GetListIndex(ZoomCombo), 9);
        EXPECT_EQ(Zoom, 1.0);
        EXPECT_EQ(CameraFocus, focus);
        EXPECT_EQ(PickViewType, 0);  // no step was made
    }

    // The middle button alone steps the pick along its view (the left presses above forgot it).
    LastPickedPoint = 1;
    for (int delta : {kAway, kToward}) {
        SCOPED_TRACE(delta);
        PickViewType = 0;
        host_->MouseDown(plat::kMiddleButton, At(kPlane, 30, 30).x, At(kPlane, 30, 30).y);
        Wheel(kPlane, delta);
        Release(kPlane, 30, 30, plat::kMiddleButton);
        EXPECT_EQ(PickViewType, 2);
        EXPECT_EQ(PickStepByWheel, 0);
        EXPECT_EQ(Zoom, 1.0);
    }
    LastPickedPoint = 0;
}

TEST_F(ViewportEventsTest, TheCloseBoxPostsTheCloseCommandAndTheLastWindowStays) {
    // The close box of a viewport window, in screen coordinates: the right end of its caption.
    auto closeBox = [](plat::WindowId w) {
        const plat::Rect outer = plat::GetWindowRect(w), client = plat::GetClientRect(w);
        const int frame = (outer.Width() - client.Width()) / 2;
        const int caption = outer.Height() - client.Height() - 2 * frame;
        const plat::Point origin = plat::ClientToScreen(w, {0, 0});
        const int left = origin.x - frame, top = origin.y - caption - frame;
        return plat::Point{left + outer.Width() - frame - 2 - (caption - 2) / 2, top + frame + caption / 2};
    };
    plat::WindowId closed = 0;
    Then([&] {
        closed = ViewWindow(2);
        const plat::Point p = closeBox(closed);
        host_->Click(p.x, p.y);
        host_->MouseMove(p.x, p.y + 60);
    });
    Then([&] {
        // The window whose close box was clicked is the one closed.
        EXPECT_EQ(ViewportCount, 3);
        EXPECT_FALSE(plat::WindowExists(closed));
        EXPECT_NE(ViewportIndexOfWindow(ActiveViewportWindow), 0);
        // Down to one window; its close box then leaves it open.
        while (ViewportCount > 1) CloseViewportWindow(ViewWindow(ViewportCount));
        boxes_.clear();
        const plat::Point p = closeBox(ViewWindow(1));
        host_->Click(p.x, p.y);
        host_->MouseMove(p.x, p.y + 60);
    });
    Then([&] {
        EXPECT_EQ(ViewportCount, 1);
        EXPECT_TRUE(plat::WindowExists(ViewWindow(1)));
        EXPECT_EQ(boxes_.size(), 1u);  // the message that the last window stays
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(ViewportEventsTest, APaintWhileWindowsOpenDrawsNothingAndOneDuringARenderIsRemembered) {
    const plat::WindowId w = ViewWindow(kPlane);
    ViewportDirty[kPlane] = true;
    ViewportWindowsOpening = 255;
    plat::InvalidateRect(w, nullptr);
    host_->RunUntilIdle();
    ViewportWindowsOpening = 0;
    EXPECT_TRUE(ViewportDirty[kPlane]);

    ViewportRepaintPending = 0;
    RenderRunning = 255;
    plat::InvalidateRect(w, nullptr);
    host_->RunUntilIdle();
    RenderRunning = 0;
    EXPECT_NE(ViewportRepaintPending, 0);
    ViewportRepaintPending = 0;
}

TEST_F(ViewportEventsTest, LosingTheFocusMidDragEndsTheDrag) {
    SelectionExists = 1;  // something for the move tool to drag
    const int steps = UndoPosition;
    Press(kPlane, 40, 40);
    MoveTo(kPlane, 50, 45);
    MoveTo(kPlane, 60, 50);
    ASSERT_NE(DragInProgress, 0);
    plat::SetFocus(ViewWindow(2));  // as a message box would take it
    host_->RunUntilIdle();
    EXPECT_EQ(ObjectDragPending, 0);
    EXPECT_EQ(DragInProgress, 0);
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(6));
    // The release that follows finds no gesture.
    Release(kPlane, 60, 50);
    EXPECT_EQ(UndoPosition, steps + 1);
}

TEST_F(ViewportEventsTest, AResizeMakesBothBuffersAgainAndARefusalIsTriedAgainLater) {
    const plat::WindowId w = ViewWindow(kPlane);
    auto resize = [&](int width, int height) {
        plat::MoveWindow(w, 0, 0, width, height);
        host_->RunUntilIdle();
    };
    auto pixels = [&] {
        const plat::Rect c = plat::GetClientRect(w);
        return static_cast<std::size_t>(c.Width()) * c.Height();
    };
    resize(300, 200);
    const ViewportRecord& r = ViewportRecordTable[kPlane];
    EXPECT_EQ(r.ClientWidth, plat::GetClientRect(w).Width());
    EXPECT_EQ(r.ColorBuffer.size(), pixels() * 3);
    EXPECT_EQ(r.DepthBuffer.size(), pixels());  // one 32-bit depth a pixel

    // No memory for the buffers: the slot keeps none and its dirty bit (the drawing, which
    // would find no buffer, is held back here to look at the slot).
    plat::SetFreeMemoryOverride(1000);
    ViewportDirty[kPlane] = false;
    ViewportRedrawSuspended = true;
    resize(420, 260);
    ViewportRedrawSuspended = false;
    EXPECT_TRUE(r.ColorBuffer.empty());
    EXPECT_TRUE(r.DepthBuffer.empty());
    EXPECT_TRUE(ViewportDirty[kPlane]);
    EXPECT_EQ(r.ClientWidth, plat::GetClientRect(w).Width());

    plat::SetFreeMemoryOverride(1ull << 32);
    resize(400, 250);
    EXPECT_EQ(r.ColorBuffer.size(), pixels() * 3);
    EXPECT_EQ(r.DepthBuffer.size(), pixels());  // one 32-bit depth a pixel
}

}  // namespace
}  // namespace shell_test
