/*
 * Empties the scene in one pass: the tables shared with the rest of the program go back to their
 * starting values, the counts to zero and the frames to the start, and then the views are told to
 * repaint. UndoFormActive has to be right before the call, since it decides whether the state that
 * belongs to the open file and the user's group is reset as well.
 */
#include "project/scene_clear.h"

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/tool_bars.h"
#include "desk/tree_scroll.h"
#include "materials/material_editor_state.h"
#include "meshops/skin_services.h"
#include "model/capacity.h"
#include "model/column_registry.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/skin_lists.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/ui/controls_list.h"
#include "project/line_layer.h"
#include "project/project_state.h"
#include "render/render_services.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "viewport/viewport_redraw.h"

#include <algorithm>

namespace {

// Resets the elements but keeps the table's size, so an index that was valid before the call stays
// valid.
template <class V>
void FillZero(V& v) {
    std::fill(v.begin(), v.end(), typename V::value_type{});
}

void ClearKeyTables() {
    KeyCameraFocus.Fill(0);
    KeyLightValues.Fill(0);
    KeyLightColors.Fill(0);
    KeyLightShape.Fill(0);
    KeyLightFlags.Fill(0);
    KeyBackgroundValues.Fill(0);
    KeyBackgroundColorMap.Fill(0);
    KeyCloudLayers.Fill(0);
    KeyDeformData.Fill(0);
    KeyKinematicData.Fill(0);
    KeyBsplineOn.Fill(0);
    // The empty state of this table is 1, unlike its neighbours, so it cannot be folded into a
    // common fill with 0.
    KeyOff.Fill(1);
    KeyAcceleration.Fill(0);
}

}  // namespace

void ClearScene() {
    if (!UndoFormActive) {
        SceneNeedsFileName = 1;
        SceneModified = 0;
        PictureRendered = 0;
        ThumbnailLoaded = 0;
    }
    LastPickedFacet = 0;
    LastPickedPoint = 0;
    FreeAllSkinLists();

    // No column of the old scene may survive into the next read.
    for (int n = ObjectCount; n >= 1; --n) ResetObjectSlot(n, ~0u);
    // Set after the loop above, which needs the old count to reach the old slots.
    ObjectCount = 0;
    EnsureMeshCapacity(-1, 0);
    LightCount = 0;
    ParticleSystemCount = 0;
    ClearTreeRows();

    if (!UndoFormActive) {
        ObjectGroup = 1;
        if (SetCombo) plat::SetListIndex(SetCombo, 0);  // the group list shows the first group
    }
    HasSubSelection = 0;
    MaterialEditorObject = 0;
    TreeScrollX = 0;
    TreeFirstRow = 0;
    NextTreeOrderKey = 0;
    TreeDepthLimit = 1;

    FillZero(CurrentObject);
    ObjectSelected.Fill(0);
    ObjectVisible.Fill(0);
    FillZero(ObjectVisibleSaved);
    FillZero(ObjectFrustumCode);
    FillZero(LightOn);
    for (auto& name : ObjectName) name.clear();
    ObjectTexts.Fill(std::string());
    FillZero(LightList);
    std::fill(ObjectTwoSided.begin(), ObjectTwoSided.end(), false);

    EnsureAnimationKeyCapacity(50, 20, 0, true);
    // Comes after the capacity call, so that the fill covers the tables as that call leaves them.
    ClearKeyTables();
    FillZero(AnimEditorRowObject);
    FillZero(ObjectDeformed);
    FillZero(RestCopyStored);
    FillZero(ObjectDirty);

    ViewPanX = ViewPanY = ViewPanZ = 0;
    ToolStateDirty = 1;
    SceneChanged = 1;
    SetAllViewportsDirty(true);
    PostPaintToDirtyViewports();

    // Frame 0 is current, while the range and the length start at 1, the least value the settings
    // reader accepts for them.
    CurrentFrame = 0;
    RememberedFrame = AnimStartFrame = AnimEndFrame = AnimFrameCount = 1;
    if (!UndoFormActive) {
        DepthOfFocusAnimOn = 0;
        DepthOfFocusObject = 0;
    }
}
