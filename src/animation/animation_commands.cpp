#include "animation/animation_commands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "animation/animation_settings.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "model/call_record.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_scroll.h"
#include "project/undo_stack.h"
#include "shell/dialog_windows.h"
#include "shell/tool_bars.h"
#include "shell/tool_mode.h"
#include "shell/viewport_redraw.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/language_text.h"

void RunAnimationEditor() { RecordStandInCall("RunAnimationEditor"); }
void RunParticleSystemEditor() { RecordStandInCall("RunParticleSystemEditor"); }
void DrawDopeSheet() { RecordStandInCall("DrawDopeSheet"); }
void DrawAnimEditorPanels(plat::WindowId) { RecordStandInCall("DrawAnimEditorPanels"); }
void HandleAnimEditorClick(int button) { RecordStandInCall("HandleAnimEditorClick", button); }
void HandleAnimEditorPopup(int id) { RecordStandInCall("HandleAnimEditorPopup", id); }

int AnimEditorPointerShape(plat::WindowId window, int x, int y) {
    if (Win4DialogId != OwnerAnimationEditor || window != DialogWindowHandle || PanelRect.size() <= 2) return 0;
    const auto& p = PanelRect[2];
    return x >= p[0] && x <= p[2] && y >= p[1] && y <= p[3] ? 4 : 0;
}

void UpdateFrameSlider() {
    if (!NaviFrameSlider) return;
    const int last = std::max<int>(AnimFrameCount, 1);
    const int page = std::max(1, last / 10);
    plat::SetSliderRange(NaviFrameSlider, 0, last);
    plat::SetSliderSteps(NaviFrameSlider, 1, page);
    plat::SetSliderTickFrequency(NaviFrameSlider, page);
    plat::SetSliderValue(NaviFrameSlider, std::clamp<int>(CurrentFrame, 0, last));
}

void SelectAnimObjectRow(int row) { RecordStandInCall("SelectAnimObjectRow", row); }
void SelectAnimObjectsFromScene() { RecordStandInCall("SelectAnimObjectsFromScene"); }

namespace {

// Moves the frame by delta and brings the scene and the running tool to it.
void MoveToFrame(int delta) {
    StepFrame(delta);
    if (CurrentFrame > AnimFrameCount) {
        AnimFrameCount = static_cast<std::int16_t>(CurrentFrame);
        AnimEndFrame = CurrentFrame;
    }
    EvaluateAnimation();
}

void ShowFrameByDelta(int delta) {
    if (!IsProfileEditorMode(ToolMode)) {
        MoveToFrame(delta);
        SetAllViewportsDirty(true);
        ToolStateDirty = 255;  // also for the tools whose refresh does not set it
        RefreshToolPanel();
        RedrawAllViewports();
    }
    if (FrameFieldControl > 0) SetFieldText(FrameFieldControl, std::to_string(CurrentFrame));
    UpdateFrameSlider();
}

// The frame delta of a step command; false for the commands that are not steps.
bool StepDelta(int id, int& delta) {
    switch (id) {
        case 1100:
            delta = 1 - CurrentFrame;
            return true;
        case 1102:
            delta = -10;
            return true;
        case 1103:
            delta = -1;
            return true;
        case 1104:
            delta = 1;
            return true;
        case 1105:
            delta = 10;
            return true;
        case 1107:
            delta = AnimFrameCount - CurrentFrame;
            return true;
        case 1150:
            delta = static_cast<int>(std::lround(FieldValue)) - CurrentFrame;
            return true;
        default:
            return false;
    }
}

}  // namespace

void RunFrameCommand(int id) {
    if (id == 1195 || id == 1196) {
        // The tools record their own step for the switch between modelling and animation.
        if (id == 1195 && CurrentFrame != 0) {
            RememberedFrame = CurrentFrame;
            MoveToFrame(-CurrentFrame);
        } else if (id == 1196 && CurrentFrame == 0) {
            MoveToFrame(RememberedFrame);
        } else {
            return;
        }
        if (FrameFieldControl > 0) SetFieldText(FrameFieldControl, std::to_string(CurrentFrame));
        UpdateFrameSlider();
        return;
    }
    int delta = 0;
    if (!StepDelta(id, delta)) {
        RecordStandInCall("RunFrameCommand", id);
        return;
    }
    const std::uint8_t saved = SceneModified;
    SceneModified = 0;
    const int target = std::clamp(CurrentFrame + delta, 1, 9999);
    delta = target - CurrentFrame;
    if (delta != 0) SceneModified = 1;
    ShowFrameByDelta(delta);
    if (SceneModified && CommonText.size() > 59)
        PushUndoStep(CommonText[59]);
    else if (!SceneModified)
        SceneModified = saved;
}
