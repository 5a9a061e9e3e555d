/*
 * Carries a finished build into the scene. StoreObjectBoundingBox turns the box accumulators into
 * the object's centre, box and frames, FinishBuiltObject runs the common finishing step, and
 * AnnounceNewObject selects the object, has the views redrawn and records the undo step. The box
 * and the selection both go to the object that ObjectCount names at that moment. A build without a
 * result queues its reason instead.
 */
#include "generators/generator_services.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "generators/builder_state.h"
#include "generators/lathe_builder.h"
#include "generators/profile_tools.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "project/undo_stack.h"
#include "tools/tool_services.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"

void StoreObjectBoundingBox() {
    const int n = ObjectCount;
    if (n < 0) return;  // 0: the material editor's scratch slot
    const double lo[3] = {BoxMinX, BoxMinY, BoxMinZ};
    const double hi[3] = {BoxMaxX, BoxMaxY, BoxMaxZ};
    double c[3];
    for (int a = 0; a < 3; ++a) {
        c[a] = (lo[a] + hi[a]) / 2;
        ObjectCenter(n, a) = c[a];
        ObjectBox(2 * a, n) = lo[a];
        ObjectBox(2 * a + 1, n) = hi[a];
    }

    const bool light = NewObjectKind == KindLight;
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    // The largest extent sets one margin for all axes: a box of 10 x 4 x 2 gets 2 + 1 = 3. The
    // added one keeps the frame outside the box even when the box has no extent.
    const double margin = std::nearbyint(light ? extent : 0.2 * extent) + 1;
    for (int f = 0; f <= 6; ++f)
        for (int a = 0; a < 3; ++a) ObjectFrame(n, f, a) = c[a];
    // Rows 2a and 2a + 1 are the two ends of axis a. They leave the centre in that one coordinate
    // only, and row 6 stays the centre itself.
    for (int a = 0; a < 3; ++a) {
        ObjectFrame(n, 2 * a, a) = lo[a] - margin;
        ObjectFrame(n, 2 * a + 1, a) = hi[a] + margin;
    }
    for (int f = 0; f <= 6; ++f)
        for (int a = 0; a < 3; ++a) ObjectReferenceFrame(n, f, a) = ObjectFrame(n, f, a);
    // The fire object's frame sits lower than its box; the reference frame keeps the box's.
    if ((FireLampMode & 1) && !light) {
        const double lowering = (hi[1] - lo[1]) / 6;
        for (int f = 0; f <= 6; ++f) ObjectFrame(n, f, 1) -= lowering;
    }

    // The table may be empty or too short for object n, so its upper bound is checked before
    // anything is written. Row 0 is the origin, rows 1..3 the unit axes.
    if (!TextureLayerFrames.Empty() && TextureLayerFrames.Upper(1) >= n) {
        for (int a = 0; a < 3; ++a) {
            TextureLayerFrames(0, n, 0, a) = c[a];
            for (int e = 1; e <= 3; ++e) TextureLayerFrames(0, n, e, a) = e - 1 == a ? 1.0 : 0.0;
        }
    }

    // The corner has the lowest x and z but the highest y, so the first edge runs downwards. The
    // corner plus all three edges gives the opposite corner.
    const double corner[3] = {lo[0], hi[1], lo[2]};
    const double edges[3][3] = {{0, lo[1] - hi[1], 0}, {hi[0] - lo[0], 0, 0}, {0, 0, hi[2] - lo[2]}};
    for (int a = 0; a < 3; ++a) {
        ObjectOrientedBox(n, 0, a) = corner[a];
        for (int e = 1; e <= 3; ++e) ObjectOrientedBox(n, e, a) = edges[e - 1][a];
    }
}

void FinishBuiltObject() {
    // The old flag is put back after the call, so the raised value lasts only for FinishNewObject.
    const std::uint8_t dialog = GeneratorDialogCreating;
    if (GeneratorBuild || ProfileToolMode || LatheWaveMode) GeneratorDialogCreating = 1;
    FinishNewObject();
    GeneratorDialogCreating = dialog;
}

void AnnounceNewObject(const std::string& name) {
    constexpr int kNewObjectText = 54;
    TreeChanged = 1;
    SelectSingleObject(ObjectCount);
    SetAllViewportsDirty(true);
    ToolStateDirty = 1;
    SceneChanged = 1;
    if (AnyViewportDirty()) PostPaintToDirtyViewports();
    PushUndoStep(CommonText[kNewObjectText] + name);
}

void QueueNoSolidMessage(NoSolidReason reason) {
    // Line 1 says that nothing was built, the reason's line why.
    const std::string before = MessageSectionText(147, reason - 1), upTo = MessageSectionText(147, reason);
    // What follows the first before.size() characters of upTo is the reason's own line. The min
    // keeps substr from throwing when upTo is the shorter text.
    QueueMessageText(MessageSectionText(147, 1) + upTo.substr(std::min(before.size(), upTo.size())) + "|");
}
