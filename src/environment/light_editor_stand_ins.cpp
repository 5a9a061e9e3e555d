// Stand-ins of the light editor's lens-effect page, fire lamp and preview.
#include "environment/light_editor_stand_ins.h"

#include <algorithm>

#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "materials/material_editor_state.h"
#include "model/call_record.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/ui/window.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"

void BuildLensEffectPage() {
    const int frame = LightEditorControls.lensFrame;
    if (frame <= 0 || !ValidControlSlot(frame)) return;
    const int n = EditedLight;
    const bool none = n <= 0 || n > ObjectCount;
    const bool off =
        none || ObjectKind[static_cast<std::size_t>(n)] != KindLight || LightKind[static_cast<std::size_t>(n)] == 0;
    EnableControl(frame, !off);
}

void HandleFirePageCommand(bool& handled) { handled = false; }

void CreateFireLamp() { RecordStandInCall("CreateFireLamp"); }

void UpdateLightPreview() {
    RecordStandInCall("UpdateLightPreview");
    std::fill(PreviewBuffer.begin(), PreviewBuffer.end(), std::uint8_t{0});
    if (PreviewWindow && plat::WindowExists(PreviewWindow)) plat::InvalidateRect(PreviewWindow, nullptr, false);
}
