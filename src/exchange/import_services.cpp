/*
 * Carries the progress text and the common ending of an import. FinishImportSteps relies on the
 * new objects already being in the tables, and sets the current frame before the field, slider and
 * scene are brought up to it.
 */
#include "exchange/import_services.h"

#include "animation/animation_commands.h"
#include "animation/track_services.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "exchange/dxf/import_points.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "tools/tool_services.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"

void ShowImportStatus(const std::string& text) {
    ImportStatusText = text;
    // The text is kept even when no label is open; the dialog sets the label number back to 0 on
    // closing.
    if (ImportStatusLabel > 0) SetLabelText(ImportStatusLabel, text);
}

void FinishImportSteps(bool opening, int frameBefore, int oldObjectCount) {
    if (opening) {
        StoreAllAnimationBases();
    } else {
        for (int row = oldObjectCount + 1; row <= ObjectCount; ++row) StoreAnimationBase(TreeObjectAt[row]);
        CurrentFrame = frameBefore;
    }
    if (FrameFieldControl) SetFieldText(FrameFieldControl, std::to_string(CurrentFrame));
    UpdateFrameSlider();
    StepFrame(0);
    ToolStateDirty = 1;
    SceneChanged = 1;
    SetAllViewportsDirty(true);
    PostPaintToDirtyViewports();
    if (MainWindow) plat::InvalidateRect(MainWindow, &MainRedrawRect, false);
    const std::size_t line = opening ? 78 : 43;
    // A text table too short for the index gives the step an empty name.
    PushUndoStep(CommonText.size() > line ? CommonText[line] : std::string());
    // Comes last, so an opened scene ends up unmodified whatever the steps above have set.
    if (opening) SceneModified = 0;
}
