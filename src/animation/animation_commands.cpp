#include "animation/animation_commands.h"

#include <algorithm>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "model/call_record.h"
#include "platform/ui/controls_scroll.h"
#include "shell/dialog_windows.h"
#include "shell/tool_bars.h"

void RunAnimationEditor() { RecordStandInCall("RunAnimationEditor"); }
void RunParticleSystemEditor() { RecordStandInCall("RunParticleSystemEditor"); }
void DrawDopeSheet() { RecordStandInCall("DrawDopeSheet"); }
void DrawAnimEditorPanels(plat::WindowId) { RecordStandInCall("DrawAnimEditorPanels"); }
void HandleAnimEditorClick(int button) { RecordStandInCall("HandleAnimEditorClick", button); }
void HandleAnimEditorPopup(int id) { RecordStandInCall("HandleAnimEditorPopup", id); }
void RunFrameCommand(int id) { RecordStandInCall("RunFrameCommand", id); }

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
