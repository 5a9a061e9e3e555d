// The mesh editor: entry, loop, command switch, level switch, leaving and refresh.
#include "meshops/mesh_edit_tool.h"

#include <algorithm>
#include <string>

#include "animation/frame_navigation.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "meshops/bones_tool_state.h"
#include "meshops/boolean_ops.h"
#include "meshops/facet_detach.h"
#include "meshops/facet_extrude.h"
#include "meshops/facet_marks.h"
#include "meshops/facet_subdivide.h"
#include "meshops/mesh_edit_panel.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/mesh_point_edit.h"
#include "meshops/mesh_tools.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "render/render_settings.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_loop.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/common_text.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"
#include "viewport/viewport_windows.h"

namespace {

constexpr double ExtrudeLimit = 999.99;

// Command numbers outside the table and commands without a control both give 0, so callers test
// for a slot above 0 before they touch a control.
int Slot(int id) { return id >= 0 && id < static_cast<int>(MeshEditPanelSlot.size()) ? MeshEditPanelSlot[id] : 0; }

void ShowField(int id, const std::string& text) {
    if (Slot(id) > 0) SetFieldText(Slot(id), text);
}

void MagnetOnViewCenter() { GetViewCenter(MeshDragPointX, MeshDragPointY, MeshDragPointZ); }
void CursorOnViewCenter() { GetViewCenter(Cursor3dX, Cursor3dY, Cursor3dZ); }

// The flag covers just this one redraw; left set, it would hold for later redraws as well.
void RedrawPlaneViewsWithoutOverlay() {
    SuppressViewOverlay = 1;
    RedrawPlaneViewports();
    SuppressViewOverlay = 0;
}

// Mark all viewports dirty, redraw them, SceneModified, the undo step of the common text.
void CommonEnding(int text) {
    SetAllViewportsDirty(true);
    RedrawAllViewports();
    SceneModified = 1;
    PushUndoStep(CommonTextLine(text));
}

// The box comes first because recomputing it resets SelectionExists, and the buttons are enabled
// by the selection.
void AfterSelectionChange() {
    RecomputeSelectionBox();
    UpdateMeshEditButtons();
}

// BuildMeshEditPage works on the page that MeshEditPick names, so the old page has to be destroyed
// before the number changes and the new one created after it.
void SwitchPage(int page) {
    BuildMeshEditPage(0);
    MeshEditPick = static_cast<std::int16_t>(page);
    BuildMeshEditPage(1);
}

void ExtrusionTab() {
    if (MeshEditPick == 0) return;
    SwitchPage(0);
    RedrawPlaneViewsWithoutOverlay();
    UpdateMeshEditButtons();
}

// Order matters here. The level is set before the page is built because this page belongs to the
// points level. UpdateMeshEditButtons then decides CurrentObjectOnly, which ShowCursorFields
// reads: while it is clear, the view centre just stored is replaced by the origin.
void CursorTab() {
    // Being on page 1 is not enough to return early: at another level the tab still has to bring
    // back the points level.
    if (MeshEditPick == 1 && SelectionLevel == 1) return;
    if (SelectionLevel != 1) SetMeshEditLevel(1, true);
    SwitchPage(1);
    UpdateMeshEditButtons();
    CursorOnViewCenter();
    ShowCursorFields(3);
    RedrawPlaneViewports();
    if (CurrentObjectOnly) SetPlaneViewportLinesVariant(true);
}

void MagnetTab() {
    if (MeshEditPick == 2) return;
    SwitchPage(2);
    // Settles MeshPointDragAllowed for the new page before the plane views are drawn.
    UpdateMeshEditButtons();
    MagnetOnViewCenter();
    RedrawPlaneViewports();
}

// The clamped value is written back to the field, so a typed 1200 is kept and shown as 999.99. The
// two decimals apply to the display; the stored value is not rounded.
void TypedExtrusion(int id) {
    double& value = id == 8 ? FacetExtrudeDepth : FacetExtrudeInset;
    value = std::clamp(FieldValue, -ExtrudeLimit, ExtrudeLimit);
    ShowField(id, MeshFieldText(value, 2));
}

// Held in -1..1 and never 0: a zero becomes the smallest step away from it in the direction
// the user went (the down arrow below zero, the up arrow or typing above it).
void TypedMagnet() {
    double v = std::clamp(FieldValue, -1.0, 1.0);
    if (v == 0) v = ControlPartHit == 0 ? -0.01 : 0.01;
    MagnetRadius = v;
    ShowField(20, MeshFieldText(v, 2));
    RedrawPlaneViewports();
}

// Commands 25, 28 and 31 stand for X, Y and Z. The axis number doubles as the argument of
// ShowCursorFields, so just the typed field is rewritten.
void TypedCursor(int id) {
    const double v = std::clamp<double>(FieldValue, -WorldLimit, WorldLimit);
    const int axis = id == 25 ? 0 : id == 28 ? 1 : 2;
    (axis == 0 ? Cursor3dX : axis == 1 ? Cursor3dY : Cursor3dZ) = v;
    ShowCursorFields(axis);
    RedrawPlaneViewports();
}

// Command 38 makes the selected facets flat, 39 smooth. The redraw is limited to viewports with
// Shading 4, and happens only while ObjectInterpolationOn is set; the undo step is recorded in
// either case.
void FlatOrSmooth(int id) {
    SetSelectedFacetsFlat(id == 38 ? 1 : 0);
    if (ObjectInterpolationOn)
        for (int s = 1; s <= ViewportCount; ++s) {
            const ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(s)];
            if (r.Shading != 4) continue;
            ViewportDirty[static_cast<std::size_t>(s)] = true;
            RedrawViewport(r.Window);
        }
    SceneModified = 1;
    PushUndoStep(CommonTextLine(id == 38 ? 37 : 38));
}

// The menu opens at the button's top right corner. Control positions are relative to the main
// window's client area, so they are converted to screen coordinates first.
void BooleanButton() {
    const int slot = Slot(40);
    if (slot <= 0) return;
    const auto s = static_cast<std::size_t>(slot);
    const plat::Point at = plat::ClientToScreen(MainWindow, {ControlRight[s], ControlTop[s]});
    ShowBooleanMenu(at.x, at.y, false);
}


bool CrossPointer() { return CurrentObjectOnly != 0 || SelectionExists == 1 || HasSubSelection == 1; }

}  // namespace

void RunMeshEditTool() {
    TextureMode = 0;
    SelectionExists = 0;
    SpecialCursorShown = 0;
    ObjectAxisEdit = 0;
    // Entering again from mode 7 keeps the earlier return mode; otherwise the editor would name
    // itself as the mode to go back to.
    if (PreviousToolMode != 7) ReturnToolMode = PreviousToolMode;
    // The tool works only at frame 0, so from another frame a frame command runs before the tool
    // state is restored and the panel is built. That step gets an undo entry of its own.
    if (CurrentFrame != 0) {
        RunFrameCommand(1195);
        SetAllViewportsDirty(true);
        PostPaintToDirtyViewports();
        SkipFirstRedraw = 1;
        PushUndoStep(CommonTextLine(71));
    }
    RestoreToolState();
    // The cursor page needs the points level. If another level is in force after the restore, page
    // 0 is taken instead, and this must be settled before BuildMeshEditPanel creates the current
    // page.
    if (MeshEditPick == 1 && SelectionLevel != 1) MeshEditPick = 0;
    MagnetOnViewCenter();
    BuildMeshEditPanel(1);
    RecomputeSelectionBox();
    // Lifts a suspension still in force at entry; all viewports are marked so that none keeps an
    // outdated picture.
    if (ViewportRedrawSuspended) {
        ViewportRedrawSuspended = false;
        SetAllViewportsDirty(true);
        PostPaintToDirtyViewports();
    }
    RunMeshEditToolLoop();
    BuildMeshEditPanel(0);
}

void RunMeshEditToolLoop() {
    ToolLoopSpec spec;
    spec.helpTopic = 59;
    spec.endCommand = 111;
    spec.undoBeforeRender = true;
    spec.crossPointer = CrossPointer;
    spec.firstTurn = UpdateMeshEditButtons;
    // Can be called at any time, since it returns at once while ToolStateDirty is 0.
    spec.refresh = UpdateMeshEditTool;
    spec.handler = HandleMeshEditCommand;
    RunToolLoop(spec);
}

// Acts only on a pending command, so a call made during another loop event changes nothing. Cases
// that end in CommonEnding redraw, set SceneModified and record the undo step there; the other
// cases do as much of this as they need themselves.
void HandleMeshEditCommand(int id) {
    if (ToolLoopEvent != DialogCommandPending) return;
    switch (id) {
        case 2:
        case 3:
        case 4:
            SetMeshEditLevel(id == 2 ? 0 : id == 3 ? 1 : 2, false);
            break;
        case 5:
            ExtrusionTab();
            break;
        case 30:
            CursorTab();
            break;
        case 7:
            MagnetTab();
            break;
        case 8:
        case 9:
            TypedExtrusion(id);
            break;
        case 12:
            DeleteSelectedPoints();
            AfterSelectionChange();
            CommonEnding(32);
            break;
        case 13:
            DeleteSelectedFacets();
            AfterSelectionChange();
            CommonEnding(33);
            break;
        case 15:
            // Subdividing changes the facet and point numbering, so the remembered picks are
            // dropped before it runs.
            LastPickedFacet = 0;
            LastPickedPoint = 0;
            SubdivideSelectedFacets();
            CommonEnding(31);
            break;
        case 16:
            DetachSelectedFacets();
            // The last object in the table becomes the single selected one, and the box and
            // buttons are then worked out for it.
            if (ObjectCount > 0) SelectSingleObject(ObjectCount);
            AfterSelectionChange();
            CommonEnding(35);
            break;
        case 19:
            FlipSelectedFacets();
            CommonEnding(36);
            break;
        case 20:
            TypedMagnet();
            break;
        case 24:
            ExtrudeSelectedFacets();
            RecomputeSelectionBox();
            CommonEnding(39);
            break;
        case 25:
        case 28:
        case 31:
            TypedCursor(id);
            break;
        case 33:
            InsertPointAtCursor();
            CommonEnding(40);
            break;
        case 34:
            RefineSelectedObjects();
            PushUndoStep(CommonTextLine(34));
            break;
        case 35:
            // MakeFacetFromSelectedPoints sets SceneModified and records its own undo step when it
            // adds a facet, so CommonEnding is not used; it would record a second step.
            MakeFacetFromSelectedPoints();
            AfterSelectionChange();
            SetAllViewportsDirty(true);
            RedrawAllViewports();
            break;
        case 36:
            // HasSubSelection serves as the result of the search. The points found have no facets,
            // so DeleteSelectedPoints marks no facet for them; a mesh that consists of loose
            // points alone is deleted whole.
            SelectUnusedPoints();
            if (HasSubSelection == 1)
                DeleteSelectedPoints();
            else
                ClearSubSelections(true);
            AfterSelectionChange();
            CommonEnding(32);
            break;
        case 38:
        case 39:
            FlatOrSmooth(id);
            break;
        case 40:
            BooleanButton();
            break;
        case 41:
        case 42:
        case 43:
            // Commands 41 to 43 give the lock modes 0 to 2. The second copy is the editor's own
            // saved lock.
            AxisLockMode = MeshEditSavedLock = static_cast<std::int16_t>(id - 41);
            break;
        case 111:
            ToolLoopEvent = 0;
            break;
        case 1196:
            LeaveMeshToolForAnimation(10);
            break;
        default:
            break;
    }
}

// Sub-selections are cleared while the old level is still set, and not at all when leaving the
// objects level. Choosing the level already in force does nothing, so the selection survives it.
void SetMeshEditLevel(int level, bool press) {
    if (level == SelectionLevel) return;
    if (SelectionLevel != 0) ClearSubSelections(true);
    SelectionLevel = static_cast<std::int16_t>(level);
    // Any non-zero value would do: UpdateMeshEditTool returns early on 0 and resets the flag when
    // it has finished.
    ToolStateDirty = 255;
    MarkNormalsViewportsDirty();
    UpdateMeshEditTool();
    if (AnyViewportDirty()) MarkAndRedrawPlaneViewports();
    // Needed when the level changes without a click on its button, as from CursorTab.
    if (press && level == 1 && Slot(3) > 0) SetOptionButton(Slot(3), 1);
}

// Refreshes from the selection outwards: box, buttons, magnet and cursor centres, then the plane
// views that show them. Both centres go back to the view centre, so a position dragged or typed
// earlier is given up.
void UpdateMeshEditTool() {
    if (!ToolStateDirty) return;
    RecomputeSelectionBox();
    UpdateMeshEditButtons();
    MagnetOnViewCenter();
    CursorOnViewCenter();
    RedrawCleanPlaneViewports();
    ToolStateDirty = 0;
}

void RecomputeSelectionBox() {
    SelectionExists = 0;
    if (ObjectCount > 0) ComputeSelectionBox();
}

void GetViewCenter(double& x, double& y, double& z) {
    x = ViewPanX;
    y = ViewPanY;
    z = ViewPanZ;
}
