// The event procedures of the shared dialog windows and their routing by owner.
#include "shell/dialog_window_events.h"

#include "animation/animation_commands.h"
#include "desk/dialog_windows.h"
#include "desk/tree_frame.h"
#include "environment/environment_editors.h"
#include "generators/generator_dialogs.h"
#include "generators/generator_settings.h"
#include "generators/height_brush.h"
#include "generators/landscape_preview.h"
#include "generators/landscape_undo.h"
#include "generators/profile_tools.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "materials/material_editors.h"
#include "model/scene_tables.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/region.h"
#include "platform/ui/events.h"
#include "shell/menu_commands.h"
#include "shell/tree_drawing.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_primitives.h"

namespace {

// Draws with the clip set to the paint area of the window, and removes it afterwards.
template <class Paint>
void PaintClipped(plat::WindowId w, const plat::Rect& area, Paint paint) {
    plat::Dc& dc = plat::WindowDC(w);
    const plat::Region clip(area);
    // WindowDC hands out a reference, so a clip left in place would stay on that Dc for later
    // drawing. It is removed before the local region goes out of scope.
    dc.SelectClipRegion(&clip);
    paint(dc);
    dc.SelectClipRegion(nullptr);
}

// A sunken border around a panel and its inside filled (one pixel in).
void FilledPanel(plat::Dc& dc, const std::array<std::int16_t, 4>& p, std::uint32_t color) {
    DrawSunkenBorder(dc, p[0], p[1], p[2], p[3]);
    // The border keeps its own pixels: a panel from 10 to 50 is filled from 11 to 49.
    FillRectColor(dc, color, p[0] + 1, p[1] + 1, p[2] - 1, p[3] - 1);
}

// The preview frame of the light, material and background editors with the small preview's
// grey ground and shadow.
void DrawSmallPreviewFrame(plat::Dc& dc) {
    DrawSunkenBorder(dc, PreviewFrameLeft, PreviewFrameTop, PreviewFrameRight, PreviewFrameBottom);
    FillRectColor(dc, RgbColor(142, 142, 142), PreviewFrameLeft + 1, PreviewFrameTop + 1, PreviewFrameRight - 1,
                  PreviewFrameBottom - 1);
    const int x = PreviewFrameLeft + SmallPreviewOffsetX, y = PreviewFrameTop + SmallPreviewOffsetY;
    const std::uint32_t shadow = RgbColor(87, 87, 87);
    // The picture is 160 wide and 120 high, so its last column is x + 159 and its last row y +
    // 119. The right strip starts just beside it and ends at row y + 119; the bottom strip takes
    // over at y + 120 and carries the shared corner out to x + 162. Both start 3 pixels in, which
    // makes the shadow look shifted down and to the right.
    FillRectColor(dc, shadow, x + 160, y + 3, x + 162, y + 119);
    FillRectColor(dc, shadow, x + 3, y + 120, x + 162, y + 122);
}

// Every owner gets its controls drawn; the cases differ in what is added and in the order.
// Something that fills an area under controls has to come before DrawControls, or it would paint
// over them. An owner without extras needs no case of its own.
void PaintWin4(plat::Dc& dc, plat::WindowId w) {
    switch (Win4DialogId) {
        case OwnerLightEditor:
        case OwnerMaterialEditor:
        case OwnerBackgroundEditor:
            DrawControls(w);
            // With the preview not small, nothing is drawn for the frame here.
            if (PreviewSmall) DrawSmallPreviewFrame(dc);
            break;
        case OwnerProfileToolDialog:
            DrawControls(w);
            // These three panels get a border but no fill, because the controls are already drawn
            // at this point. Panel 0 is left out.
            for (int n = 1; n <= 3; ++n) {
                const auto& p = PanelRect[static_cast<std::size_t>(n)];
                DrawSunkenBorder(dc, p[0], p[1], p[2], p[3]);
            }
            for (int n = 1; n <= 3; ++n) DrawLatheModePicture(n);
            break;
        case OwnerAboutWindow: {
            const std::uint32_t panel = RgbColor(64, 64, 96);
            // Both fills cover the whole inside of their panels, so they come before the controls
            // that may lie on them.
            FilledPanel(dc, PanelRect[0], panel);
            FilledPanel(dc, PanelRect[1], panel);
            const auto& p = PanelRect[0];
            // A second border frames the upper part of panel 0: with the panel's top at 10 it ends
            // at 121.
            DrawSunkenBorder(dc, p[0], p[1], p[2], p[1] + 111);
            DrawControls(w);
            break;
        }
        case OwnerAnimationEditor:
            DrawAnimEditorPanels(w);
            DrawControls(w);
            break;
        default:
            DrawControls(w);
            break;
    }
}

// Unlike in PaintWin4, an owner that is not listed gets nothing drawn, not even its controls. A
// new owner of this window needs a case here.
void PaintWin8(plat::WindowId w) {
    switch (Win8DialogId) {
        case OwnerMergeOptions:
        case OwnerObjectPicker:
        case OwnerAnimationLength:
        case OwnerLightEditorSmall:
            DrawControls(w);
            break;
        case OwnerObjectInfo:
            DrawControls(w);
            // The slot is tested before it becomes an index into the control tables; without a
            // valid group box the icon is left out.
            if (ObjectInfoGroupBox > 0 && ValidControlSlot(ObjectInfoGroupBox)) {
                const auto s = static_cast<std::size_t>(ObjectInfoGroupBox);
                // The icon hangs on the box's upper right corner: a right edge of 200 and a top of
                // 50 place it at 176, 58.
                DrawTreeRowIcon(&plat::WindowDC(w), CurrentObject[ObjectGroup], ControlRight[s] - 24,
                                ControlTop[s] + 8);
            }
            break;
        case OwnerColorRangeEditor:
            DrawControls(w);
            DrawColorRange();
            break;
        default:
            break;
    }
}

}  // namespace

void Win_4_Paint(const plat::Rect& area) {
    const plat::WindowId w = DialogWindowHandle;
    // A paint may arrive while no window is open, so the handle is checked before its Dc is asked
    // for.
    if (!w || !plat::WindowExists(w)) return;
    PaintClipped(w, area, [w](plat::Dc& dc) { PaintWin4(dc, w); });
}

void DialogWindow_Close(bool& cancel) {
    // Windows 4 and 8 both bind this procedure and share the one flag, which does not tell whose
    // close box was pressed. The cancel reference is the event's own field, so the setting reaches
    // the caller.
    cancel = true;
    DialogCloseRequested = 255;
}

void Win_4_MouseDown(int button, int, int, int) {
    // The press position is dropped; the editor's handler receives just the button.
    if (Win4DialogId == OwnerAnimationEditor) HandleAnimEditorClick(button);
}

void Win_4_MouseMove() {
    // The pointer shape is updated for all owners, so this has to stand before the return for
    // other windows.
    UpdateControlPointer(DialogWindowHandle);
    if (Win4DialogId != OwnerLandscapeEditor) return;
    // Outside the preview the preview's mouse work ends.
    if (BrushOutlineShown) {
        DrawLandscapePreview(false);
        // Clearing the flag makes this a one-time job: the next move outside the preview finds it
        // at 0 and skips the redraw.
        BrushOutlineShown = 0;
        if (LandscapeBrushActive) {
            // A brush stroke that was still active ends here and becomes one undo step. With the
            // active flag cleared first, further moves push no more steps.
            LandscapeBrushActive = 0;
            PushLandscapeUndo();
        }
    }
    if (HeightReadoutShown) {
        ShowHeightUnderCursor(0, 0, false);
        HeightReadoutShown = 0;
    }
}

void Win_4_MenuEvent(int id) {
    // The same window serves several owners, so a command number has a meaning only together with
    // the current owner. Commands for an owner without a case are dropped.
    switch (Win4DialogId) {
        case OwnerTreeWindow:
            RunMenuCommand(id);
            break;
        case OwnerAnimationEditor:
            HandleAnimEditorPopup(id);
            break;
        case OwnerProjectLibrary:
            SelectRecentProjectFolder(id);
            break;
        case OwnerBackgroundEditor:
            SelectRecentBackgroundFolder(id);
            break;
        case OwnerMaterialEditor:
            SelectRecentMaterialFolder(id);
            break;
        case OwnerLandscapeEditor:
            SelectRecentLandscapeFolder(id);
            break;
        default:
            break;
    }
}

void Win_5_Paint() {
    // This window is drawn without a clip and without regard to an owner.
    if (Win5Handle && plat::WindowExists(Win5Handle)) DrawControls(Win5Handle);
}

void Win_5_MouseMove() { UpdateControlPointer(Win5Handle); }

void Win_8_Paint(const plat::Rect& area) {
    const plat::WindowId w = Win8Handle;
    if (!w || !plat::WindowExists(w)) return;
    // The Dc passed in is not needed, since PaintWin8 fetches the window's Dc itself for the icon.
    PaintClipped(w, area, [w](plat::Dc&) { PaintWin8(w); });
}

void Win_8_MouseMove() { UpdateControlPointer(Win8Handle); }

void Win_8_MenuEvent(int id) {
    if (Win8DialogId == OwnerColorRangeEditor) SelectRecentColorMapFolder(id);
}

// The lambdas unpack the event into plain arguments. Window 5 gets no close or menu procedure and
// window 8 none for presses; any other number binds nothing.
void BindDialogWindowEvents(plat::WindowId window, int number) {
    using plat::EventKind;
    switch (number) {
        case 4:
            plat::Bind(window, EventKind::Paint, [](plat::Event& e) { Win_4_Paint(e.area); });
            plat::Bind(window, EventKind::Close, [](plat::Event& e) { DialogWindow_Close(e.cancel); });
            plat::Bind(window, EventKind::MouseDown,
                       [](plat::Event& e) { Win_4_MouseDown(e.button, e.shift, e.x, e.y); });
            plat::Bind(window, EventKind::MouseMove, [](plat::Event&) { Win_4_MouseMove(); });
            plat::Bind(window, EventKind::MenuCommand, [](plat::Event& e) { Win_4_MenuEvent(e.command); });
            break;
        case 5:
            plat::Bind(window, EventKind::Paint, [](plat::Event&) { Win_5_Paint(); });
            plat::Bind(window, EventKind::MouseMove, [](plat::Event&) { Win_5_MouseMove(); });
            break;
        case 8:
            plat::Bind(window, EventKind::Paint, [](plat::Event& e) { Win_8_Paint(e.area); });
            plat::Bind(window, EventKind::Close, [](plat::Event& e) { DialogWindow_Close(e.cancel); });
            plat::Bind(window, EventKind::MouseMove, [](plat::Event&) { Win_8_MouseMove(); });
            plat::Bind(window, EventKind::MenuCommand, [](plat::Event& e) { Win_8_MenuEvent(e.command); });
            break;
        default:
            break;
    }
}
