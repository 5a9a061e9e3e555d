// The scale tool: entry, loop, commands, typed sizes and factors, refresh.
#include "tools/scale_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "animation/frame_navigation.h"
#include "animation/track_services.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/events.h"
#include "project/undo_stack.h"
#include "tools/move_panel.h"
#include "tools/scale_apply.h"
#include "tools/scale_panel.h"
#include "tools/scale_texture.h"
#include "tools/selection_box.h"
#include "tools/tool_center_fields.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_loop.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/common_text.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"

namespace {

// Bounds of a factor typed by hand, in the two decimals its field shows. ApplyTypedSize does not
// clamp to them, so a factor derived from a size may lie outside.
constexpr double FactorMin = 0.01, FactorMax = 99.99;
// The position and scale tracks, for which a step makes key room.
constexpr std::int32_t PositionAndScaleTracks = 5;

// Gives 0 for no current object, also while the table is empty, so callers can test the result
// without looking at the table first.
int CurrentOfGroup() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

// An id beyond the slot table gives 0, which ShowField and PressOption take as nothing to write
// to.
int Slot(int id) { return id >= 0 && id < static_cast<int>(ScalePanelSlot.size()) ? ScalePanelSlot[id] : 0; }

std::string Decimals(double v, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    std::string s = text;
    // Drops the sign of a rounded zero: -0.04 with one place prints as "-0.0" and becomes "0.0",
    // while "-0.5" holds another digit and keeps its sign.
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

void ShowField(int id, const std::string& text) {
    const int slot = Slot(id);
    if (slot > 0) SetFieldText(slot, text);
}

void PressOption(int id) {
    const int slot = Slot(id);
    if (slot > 0) SetOptionButton(slot, 1);
}

// Returns a reference, so callers read and assign through it. Axes 0 and 1 are x and y; any other
// value lands on z.
double& Factor(int axis) { return axis == 0 ? ScaleFactorX : axis == 1 ? ScaleFactorY : ScaleFactorZ; }

void ShowFactors() {
    ShowField(31, Decimals(ScaleFactorX, 2));
    ShowField(34, Decimals(ScaleFactorY, 2));
    ShowField(37, Decimals(ScaleFactorZ, 2));
}

void RedrawEverything() {
    SetAllViewportsDirty(true);
    RedrawAllViewports();
}

// ---- commands ----------------------------------------------------------------------------

void ChooseAxes(int id) {
    ObjectAxesMode = static_cast<std::int16_t>(id == 13 ? 1 : 0);
    // The saved copy is set together with the mode and ahead of RestoreToolState, the same order
    // that RunScaleTool and ToAnimation keep.
    ScaleSavedAxesMode = ObjectAxesMode;
    RestoreToolState();
    UpdateScaleToolButtons();
    ShowToolCenterFields();
    ShowSelectionSize();
    RedrawPlaneViewports();
}

// The centre is refused without a selection, and in object axes with a current object. Both
// refusals rewrite the field, so the typed text does not stay there.
void TypedCentre(int id) {
    if (SelectionExists != 1) {
        ShowField(id, "0.0");
        return;
    }
    if (ObjectAxesMode == 1 && CurrentOfGroup() != 0) {
        ShowToolCenterFields();  // the current object's own centre stays in the field
        return;
    }
    const double v = std::clamp<double>(FieldValue, -WorldLimit, WorldLimit);
    (id == 18 ? ToolCenterX : id == 20 ? ToolCenterY : ToolCenterZ) = v;
    // The field shows one decimal, but the tool centre keeps the full typed value.
    ShowField(id, Decimals(v, 1));
    RedrawPlaneViewports();
}

void ChooseCentreKind(int id) {
    ScaleOwnCenters = static_cast<std::int16_t>(id == 19 ? 1 : 0);
    ShowToolCenterFields();
    UpdateScaleToolButtons();
    RedrawPlaneViewports();
}

void TypedFactor(int id) {
    const int axis = id == 31 ? 0 : id == 34 ? 1 : 2;
    // Only stores the factor; nothing is scaled until ApplyButton runs. Typing 0 gives 0.01 and
    // 150 gives 99.99, and the field is rewritten with the value really held.
    Factor(axis) = std::clamp(FieldValue, FactorMin, FactorMax);
    ShowField(id, Decimals(Factor(axis), 2));
}

// The lock is kept for the axes in use: object axes in ScaleAxisChoice, which the views draw
// from, world axes in ScaleSavedWorldLock.
void ChooseLock(int lock) {
    AxisLockMode = static_cast<std::int16_t>(lock);
    (ObjectAxesMode == 1 ? ScaleAxisChoice : ScaleSavedWorldLock) = AxisLockMode;
}

void ApplyButton() {
    ApplyScaleIfAllowed();
    if (ShowAsBox) RedrawEverything();
    PushUndoStep(CommonTextLine(9));
}

void ToModelling() { ReturnToModelling(UpdateScaleTool); }

// Entering animation (or a scene read anew) brings the tool to objects, object level and
// object axes.
void ToAnimation() {
    // At another frame, with no scene read anew, the tool's state is left alone and only the two
    // flags at the end are cleared.
    if (CurrentFrame == 0 || SceneReloaded) {
        // After a reload the frame command is left out, and so is the undo step at the end.
        if (!SceneReloaded) RunFrameCommand(1196);
        if (TextureMode == 1) {
            if (ObjectsModeButton > 0) SetOptionButton(ObjectsModeButton, 1);
            // No refresh is asked for here or at the level change below, because the one at the
            // end covers all the changes together.
            SwitchScaleToObjects(false);
        }
        if (SelectionLevel != 0) {
            PressOption(7);
            SetScaleSelectionLevel(7, false);
        }
        if (ObjectAxesMode == 0) {
            PressOption(13);
            ObjectAxesMode = 1;
            ScaleSavedAxesMode = 1;
            RestoreToolState();
        }
        SetAllViewportsDirty(true);
        // UpdateScaleTool returns at once while this flag is clear, so it has to be raised before
        // the call.
        ToolStateDirty = 255;
        UpdateScaleTool();
        RedrawAllViewports();
        if (!SceneReloaded) PushUndoStep(CommonTextLine(72));
    }
    SceneReloaded = 0;
    SceneReloadedTool = 0;
}

// Ids that have a meaning on both faces. RunScaleToolCommand hands them to the texture handler
// while TextureMode is 1 and to its own switch otherwise.
bool TextureRow(int id) { return id == 31 || id == 34 || id == 37 || (id >= 40 && id <= 46) || id == 61; }

// ---- the loop ----------------------------------------------------------------------------

void FirstTurn() {
    if (TextureMode == 1) {
        RefreshScaleTexturePanel();
    } else {
        ShowToolCenterFields();
        ShowSelectionSize();
    }
}

// A typed change waits for the release of the mouse buttons to become one undo step.
void ReleaseStep() {
    // While a button is held both flags stay set, so several sizes typed before the release end in
    // a single undo step.
    if (plat::MouseButtons() != 0) return;
    // The flag is cleared in either mode, but it yields an undo step only on the texture face.
    if (PendingPreviewUpdate) {
        PendingPreviewUpdate = 0;
        if (TextureMode == 1) PushUndoStep(CommonTextLine(10));
    }
    if (ScaleTypedPending) {
        ScaleTypedPending = 0;
        SetAllViewportsDirty(true);
        if (ShowAsBox) RedrawAllViewports();
        PushUndoStep(CommonTextLine(9));
    }
}

bool SomethingToScale() { return ObjectCount > 0 && (SelectionExists == 1 || HasSubSelection == 1); }

}  // namespace

void RunScaleTool() {
    // The selection box code adds these deltas to the box and to the coordinates it shows, so a
    // leftover move would shift both.
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    ObjectAxisEdit = 0;
    if (CurrentFrame != 0) {
        // While animating the tool works in object axes.
        ObjectAxesMode = 1;
        ScaleSavedAxesMode = 1;
    }
    RestoreToolState();
    BuildScaleToolPanel(1);
    if (TextureMode == 1)
        PrepareTextureLayerEdit(0);
    else
        UpdateScaleToolButtons();
    if (ViewportRedrawSuspended) {
        ViewportRedrawSuspended = false;
        SetAllViewportsDirty(true);
        PostPaintToDirtyViewports();
    }
    RunScaleToolLoop();
    BuildScaleToolPanel(0);
    // The next tool finds a lock it knows (0..2).
    AxisLockMode = static_cast<std::int16_t>(AxisLockMode % 3);
}

void RunScaleToolLoop() {
    // A flag left over from an earlier run would make the first ReleaseStep record an undo step
    // with no change behind it.
    PendingPreviewUpdate = 0;
    ScaleTypedPending = 0;
    ToolLoopSpec spec;
    spec.helpTopic = 20;
    // The same id has a case in RunScaleToolCommand that clears ToolLoopEvent, so the two must
    // stay equal.
    spec.endCommand = 101;
    spec.texturePanel = true;
    spec.crossPointer = SomethingToScale;
    spec.firstTurn = FirstTurn;
    spec.release = ReleaseStep;
    spec.refresh = UpdateScaleTool;
    spec.handler = RunScaleToolCommand;
    RunToolLoop(spec);
}

void RunScaleToolCommand(int id) {
    // The range stops short of 1195 and 1196, which have their own cases in the switch because the
    // tool itself must adapt to them.
    if (id >= 1100 && id <= 1150) {
        RunFrameCommand(id);
        return;
    }
    // This test must come before the switch, where the same ids act on the objects' factors and
    // locks.
    if (TextureMode == 1 && TextureRow(id)) {
        RunScaleTextureCommand(id);
        return;
    }
    switch (id) {
        case 1:
            if (TextureMode == 1) SwitchScaleToObjects(true);
            break;
        case 2:
            if (TextureMode == 0) SwitchScaleToTexture();
            break;
        case 4:
        case 7:
        case 8:
            SetScaleSelectionLevel(id, true);
            break;
        case 12:
        case 13:
            ChooseAxes(id);
            break;
        case 18:
        case 20:
        case 22:
            TypedCentre(id);
            break;
        case 19:
        case 21:
            ChooseCentreKind(id);
            break;
        case 25:
        case 26:
            ScaleWithoutChildren = static_cast<std::int16_t>(id - 25);
            break;
        case 28:
        case 29:
            RelativeScaleKeys = static_cast<std::int16_t>(id - 28);
            break;
        case 31:
        case 34:
        case 37:
            TypedFactor(id);
            break;
        case 40:
        case 41:
        case 42:
        case 43:
        case 44:
        case 45:
        case 46:
            // Ids 40 to 46 become locks 0 to 6.
            ChooseLock(id - 40);
            RedrawPlaneViewports();  // the views mark the axes of the lock
            break;
        // Ids 50 to 54 do not follow the order of the locks: 51 picks lock 4, and 52 to 54 pick 1
        // to 3.
        case 50:
            ChooseLock(0);
            break;
        case 51:
            ChooseLock(4);
            break;
        case 52:
            ChooseLock(1);
            break;
        case 53:
            ChooseLock(2);
            break;
        case 54:
            ChooseLock(3);
            break;
        case 61:
            ResetScaleFactors();
            break;
        case 63:
            ApplyButton();
            break;
        case 66:
        case 67:
        case 68:
            ApplyTypedSize(id - 66);
            break;
        case 101:
            ToolLoopEvent = 0;
            break;
        case 1195:
            ToModelling();
            break;
        case 1196:
            ToAnimation();
            break;
        default:  // the centre-kind indicator of object axes among them: it only shows
            break;
    }
}

void SetScaleSelectionLevel(int id, bool refresh) {
    // An unknown id gives -1 and, like the level already in use, changes nothing.
    const int level = id == 7 ? 0 : id == 4 ? 2 : id == 8 ? 1 : -1;
    if (level < 0 || level == SelectionLevel) return;
    // Selected points and facets belong to the level being left, so they are cleared on a change
    // between points and facets too, but not when coming from objects.
    if (SelectionLevel != 0) ClearSubSelections(true);
    SelectionLevel = static_cast<std::int16_t>(level);
    // Raised even without a refresh, so that the caller's later UpdateScaleTool still does its
    // work.
    ToolStateDirty = 255;
    if (!refresh) return;
    MarkNormalsViewportsDirty();
    UpdateScaleTool();
    if (AnyViewportDirty()) MarkAndRedrawPlaneViewports();
}

int LoneSelectedShapeKind() {
    int lone = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectSelected(ObjectGroup, n) != 1) continue;
        // A second selected object settles the answer, since a shape rule applies only to a lone
        // one.
        if (lone != 0) return 0;
        lone = n;
    }
    if (lone == 0) return 0;
    // The kind is returned as its plain number, and ApplyTypedSize compares it with literals;
    // renumbering the kinds would break those tests.
    const int kind = ObjectKind[lone];
    if (kind == KindSphere || kind == KindDisc) return kind;
    if (kind == KindClosedCylinder || kind == KindOpenCylinder || kind == KindTube)
        return ObjectAxesMode == 1 && lone == CurrentOfGroup() ? kind : 0;
    // A bone answers like a sphere, which makes ApplyTypedSize scale it equally on all axes.
    if (kind == KindMesh && ObjectRecordTable[static_cast<std::size_t>(lone)].BoneKind != 0 && ObjectAxesMode == 0)
        return 1;
    return 0;
}

void ApplyTypedSize(int axis) {
    if (SelectionExists != 1) {
        ShowSelectionSize();
        return;
    }
    // The lower bound keeps the size above zero, so a typed 0 or negative value cannot collapse or
    // mirror the selection.
    const double v = std::clamp<double>(FieldValue, 0.0001, FarDistance);
    FieldValue = v;
    const bool ownAxes = ObjectAxesMode == 1 && CurrentOfGroup() != 0;
    const double lo[3] = {ownAxes ? AxesBoxMinX : SelectionBoxMin[0], ownAxes ? AxesBoxMinY : SelectionBoxMin[1],
                          ownAxes ? AxesBoxMinZ : SelectionBoxMin[2]};
    const double hi[3] = {ownAxes ? AxesBoxMaxX : SelectionBoxMax[0], ownAxes ? AxesBoxMaxY : SelectionBoxMax[1],
                          ownAxes ? AxesBoxMaxZ : SelectionBoxMax[2]};
    const double d = hi[axis] - lo[axis];
    // An extent of 4 and a typed 6 give 1.5. A flat axis has no extent to divide by, so its factor
    // is 1 and the field just returns to the real size.
    const double e = std::fabs(d) > 1e-9 ? v / d : 1;
    if (e == 1) {
        ShowSelectionSize();
        return;
    }
    // The factors carry the running totals of the typed sizes whose step is still pending.
    double total[3] = {1, 1, 1};
    // Typing sizes that need 1.5 and then 2 before the step is recorded leaves a total of 3; once
    // it is recorded, totals start from 1 again.
    if (ScaleTypedPending)
        for (int a = 0; a < 3; ++a) total[a] = Factor(a);
    // The step itself: a factor of 1 leaves an axis as it is.
    bool scaled[3] = {false, false, false};
    const int shape = LoneSelectedShapeKind();
    if (shape == 1 || shape == 2) {
        scaled[0] = scaled[1] = scaled[2] = true;
    } else if (ownAxes && (shape == 3 || shape == 4 || shape == 6)) {
        // A cylinder keeps its round cross-section: x and z go together.
        if (axis == 1)
            scaled[1] = true;
        else
            scaled[0] = scaled[2] = true;
    } else {
        scaled[axis] = true;
    }
    for (int a = 0; a < 3; ++a) {
        // The factors hold this step alone while it is applied, because the selection already
        // carries the earlier ones.
        Factor(a) = scaled[a] ? e : 1;
        if (scaled[a]) total[a] *= e;
    }
    ScaleTypedPending = 255;
    InteractiveRedraw = 255;
    ApplyScaleIfAllowed();
    InteractiveRedraw = 0;
    // Must follow the scaling: with the totals in place beforehand, the second step of the example
    // above would scale by 3 instead of 2.
    for (int a = 0; a < 3; ++a) Factor(a) = total[a];
    ShowFactors();
}

void ApplyScaleIfAllowed() {
    if (TextureMode == 1) return;
    if (SelectionExists == 1) {
        // KeyCapacityOk is read only after this call has tried to make room; without room the
        // selection stays unscaled.
        EnsureKeyRoomForSelection(PositionAndScaleTracks, false);
        if (KeyCapacityOk) ApplyScale();
    }
    // Runs after a refusal too, replacing a typed size that did not take effect.
    ShowSelectionSize();
}

void UpdateScaleTool() {
    // Callers that want a refresh raise the flag first; it is cleared last, once panel and views
    // are done.
    if (!ToolStateDirty) return;
    if (TextureMode == 1) {
        RefreshScaleTexturePanel();
    } else {
        UpdateScaleToolButtons();
        ShowToolCenterFields();
        ShowSelectionSize();
    }
    RedrawCleanPlaneViewports();
    ToolStateDirty = 0;
}

void ShowSelectionSize() {
    const int ids[3] = {66, 67, 68};
    if (SelectionExists != 1) {
        for (int id : ids) ShowField(id, "0.0");
        return;
    }
    // The box in the current object's own axes exists only while there is a current object.
    const bool ownAxes = ObjectAxesMode == 1 && CurrentOfGroup() != 0;
    const double extent[3] = {
        ownAxes ? AxesBoxMaxX - AxesBoxMinX : SelectionBoxMax[0] - SelectionBoxMin[0],
        ownAxes ? AxesBoxMaxY - AxesBoxMinY : SelectionBoxMax[1] - SelectionBoxMin[1],
        ownAxes ? AxesBoxMaxZ - AxesBoxMinZ : SelectionBoxMax[2] - SelectionBoxMin[2],
    };
    // The fields round, but ApplyTypedSize divides by the exact extent: 3.96 shows as "4.0", and
    // typing 4 still scales by about 1.01.
    for (int a = 0; a < 3; ++a) ShowField(ids[a], Decimals(extent[a], 1));
}

void ResetScaleFactors() {
    // Only the numbers change; sizes already applied stay as they are.
    ScaleFactorX = ScaleFactorY = ScaleFactorZ = 1;
    ShowFactors();
}

void SwitchScaleToObjects(bool refresh) {
    LayoutTextureScaleButtons(0);
    // The mode changes between taking the texture rows down and laying out the object rows, so
    // RestoreToolState already runs in object mode.
    TextureMode = 0;
    RestoreToolState();
    LayoutScaleToolButtons(1);
    if (!refresh) return;
    UpdateScaleToolButtons();
    ShowToolCenterFields();
    ShowSelectionSize();
    RedrawPlaneViewports();
}
