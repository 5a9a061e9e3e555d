/*
 * Sorts picture rows into full, id-only and skipped ones by field parity and global switches, with
 * saved copies linking the call that starts an id-only row to the one ending it.
 */
#include "raytrace/field_rows.h"

#include <cstdint>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "raytrace/ray_state.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "shading/shading_tables.h"

namespace {

// The switches an id-only row puts aside.
std::int16_t SavedShadowOn = 0, SavedReflectionOn = 0, SavedTransparentOn = 0, SavedBackgroundOn = 0;

bool RowOfCurrentField(int row) {
    const bool firstField = RenderedFrameCount % 2 == 0;
    const bool oddRowsFirst = FieldDominance == 1;
    // With FieldDominance 1, frame count 4 takes the odd rows and 5 the even ones; any other
    // dominance swaps them.
    const bool fieldHoldsOddRows = firstField == oddRowsFirst;
    return (row % 2 != 0) == fieldHoldsOddRows;
}

}  // namespace

bool RowInCurrentField(int row, int testOnly) {
    if (FieldRenderingActive == 0 || CurrentFrame == AnimEndFrame) return true;
    if (RowOfCurrentField(row)) return true;
    if (testOnly != 0) return false;
    if (ObjectIdBufferNeeded == 0 && DepthOfFocusOn == 0) return false;
    if (DepthOfFocusOn != 0) return true;
    IdOnlyRow = 255;
    // Saved before zeroing; a second id-only row started before the restore would save the zeros
    // and lose the real settings.
    SavedShadowOn = ShadowOn, SavedReflectionOn = ReflectionOn, SavedTransparentOn = TransparentOn;
    SavedBackgroundOn = RenderFlags[0];
    ShadowOn = 0, ReflectionOn = 0, TransparentOn = 0, RenderFlags[0] = 0;
    return true;
}

bool RowRendered(int row) {
    return FieldRenderingActive == 0 || CurrentFrame == AnimEndFrame || RowOfCurrentField(row) || ObjectIdBufferNeeded != 0 ||
           DepthOfFocusOn != 0;
}

bool RowsForIdsOnly() {
    return FieldRenderingActive != 0 && CurrentFrame != AnimEndFrame && ObjectIdBufferNeeded != 0 && DepthOfFocusOn == 0;
}

void RestoreFieldRowSettings() {
    // Rows that switched nothing leave here, since the saved copies may be stale or still their
    // initial 0.
    if (IdOnlyRow == 0) return;
    ShadowOn = SavedShadowOn, ReflectionOn = SavedReflectionOn, TransparentOn = SavedTransparentOn;
    RenderFlags[0] = SavedBackgroundOn;
    IdOnlyRow = 0;
}
