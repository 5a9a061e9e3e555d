// The background editor's window, its loop and its general commands.
#include "environment/background_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "desk/desk_hooks.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "desk/viewport_layout.h"
#include "environment/background_library.h"
#include "environment/background_page_rules.h"
#include "environment/background_type_panel.h"
#include "environment/environment_editors.h"
#include "environment/ground_plane.h"
#include "environment/sky_pages.h"
#include "environment/sky_values.h"
#include "generators/analytic_primitives.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/tree_order.h"
#include "project/undo_stack.h"
#include "render/render_window.h"
#include "shading/cloud_layers.h"
#include "tools/camera_drag.h"
#include "tools/camera_services.h"
#include "tools/tool_choices.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/ui_palette.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

// Used both to open and to close the window; the two calls must name the same slot.
constexpr int PositionSlot = 28;
constexpr int HelpTopic = 170;
constexpr int UndoTextEntry = 52;
constexpr int SectionLines = 28;
constexpr int CameraKeyMask = 11;  // tracks 0, 1 and 3
// The room MakeGroundPlane reserves for CreateGridPlane(7, 7): 7 x 7 = 49 points and 6 x 6 cells
// of two facets = 72. Change these together with that call.
constexpr int PlanePoints = 49, PlaneFacets = 72;

// Section 34, kept while the window is built.
std::vector<std::string> Lines;
// The index is not checked; RunBackgroundEditor sizes Lines to 29 entries, so 0..28 are valid.
const std::string& Line(int n) { return Lines[static_cast<std::size_t>(n)]; }

int SizeButton = 0;  // the slot of button 116

int Cw() { return CharWidth; }
int Ch() { return CharHeight; }
int Hh() { return CharHeight / 2; }
int Sb() { return plat::GetSystemMetric(plat::Metric::VScrollWidth); }
int LibraryWidth() { return 3 * 80 + 4 * 10 + Sb() + 4; }
int CommonHeight() { return 30 * Ch() + 9 * Hh() + 92; }
// Top of the controls under the preview. It always reckons with the full 180 pixels, so the
// controls stay in place when the small preview is chosen.
int PreviewRow() { return 2 * Hh() + 180 + Hh(); }

bool BackgroundVisible() {
    const int b = BackgroundObject;
    return b >= 1 && b <= ObjectCount && ObjectVisible(ObjectGroup, b) == 1;
}

bool ScenePlaneExists() {
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectKind[n] == KindPlane) return true;
    return false;
}

// A command without a control counts as unchecked, because BackgroundEditorSlot then returns slot
// 0.
bool Checked(int command) {
    const int slot = BackgroundEditorSlot(command);
    return slot && ControlValue[slot] != 0;
}

void RenderIfAuto() {
    if (AutoPreview) RenderBackgroundPreview();
}

plat::WindowId MakeFrame(const char* name, int left, int top, int width, int height, std::uint32_t color) {
    plat::ControlSpec spec;
    spec.parent = DialogWindowHandle;
    spec.rect = {left, top, left + width, top + height};
    spec.name = name;
    return plat::CreateFrame(spec, color, false);
}

void BuildPageColumn(plat::WindowId w) {
    const int cw = Cw(), h = Hh();
    CreateGroupBox(w, cw, h, 27 * cw, CommonHeight(), "", 0, GroupBoxFrame);
    CreateButton(w, 10, 2 * cw, 2 * h, 0, Ch() + 2, Line(10),
                 ButtonCheckBox | (BackgroundVisible() ? ButtonCreatedOn : 0), 0, "", "");
    // No entry is chosen while the list is filled; FirstTurn calls SelectBackgroundTypeEntry
    // before it shows the window.
    d28h1Combo = CreateDropDownList(w, 2 * cw, BackgroundLayout().typeComboTop, 19 * cw, "d28h1Combo", 3);
    for (int line = 11; line <= 13; ++line) plat::ListAddItem(d28h1Combo, Line(line));
    plat::Bind(d28h1Combo, plat::EventKind::Click, [](plat::Event&) { d28h1Combo_Click(); });
}

void BuildPreviewColumn(plat::WindowId w) {
    const int cw = Cw(), ch = Ch(), h = Hh();
    const int x = 29 * cw;
    CreateGroupBox(w, x, h, 240 + 2 * cw, CommonHeight(), "", 0, GroupBoxFrame);
    CreateBackgroundPreviewFrame();
    const int left = 30 * cw, row = PreviewRow();
    ComboSkyPrevMode = CreateDropDownList(w, left, row, 142, "ComboSkyPrevMode", 6);
    for (int line = 14; line <= 19; ++line) plat::ListAddItem(ComboSkyPrevMode, Line(line));
    // The stored mode is clamped to the six entries and selected before the click handler is
    // bound, so this selection cannot run ComboSkyPrevMode_Click.
    plat::SetListIndex(ComboSkyPrevMode, std::clamp<int>(SkyPreviewMode, 0, 5));
    plat::Bind(ComboSkyPrevMode, plat::EventKind::Click, [](plat::Event&) { ComboSkyPrevMode_Click(); });
    const int group = NextOptionGroup(w);
    // The four option buttons share one group and carry commands 112..115, from which the handler
    // gets the quality back by subtracting 112. For q = 2 that is command 114, picture pmq3.bmp
    // and text 22.
    for (int q = 0; q < 4; ++q) {
        const std::string name = "pmq" + std::to_string(q + 1) + ".bmp";
        const int flags = ButtonImage | ButtonOption | (q == PreviewQuality ? ButtonCreatedOn : 0);
        const int slot = CreateButton(w, 112 + q, left + 144 + 24 * q, row, 24, 22, "", flags, group, name, "d" + name);
        ControlTooltip[slot] = Line(20 + q);
    }
    // Right edge of the fourth quality button; the 21 pixel wide size button starts 20 pixels
    // before it, so both end in the same column.
    const int lastRight = left + 144 + 24 * 4 - 1;
    const char* lupe = PreviewSmall ? "lupep.bmp" : "lupen.bmp";
    SizeButton =
        CreateButton(w, 116, lastRight - 20, row + 22 + 3, 21, 21, "", ButtonImage, 0, lupe, std::string("d") + lupe);
    int y = row + 22 + 3;
    const int render = CreateButton(w, 51, left, y, 8 * cw, ch + 4, Line(24), 0, 0, "", "");
    // Rendering by hand is offered only while automatic rendering is off; command 52 keeps the two
    // in step afterwards.
    EnableControl(render, AutoPreview == 0);
    CreateButton(w, 52, left + 10 * cw, y + 2, 0, ch + 2, Line(25),
                 ButtonCheckBox | (AutoPreview ? ButtonCreatedOn : 0), 0, "", "");
    // The render button and the 21 pixel high size button share this row, so the taller one
    // decides where the next row begins. BackgroundLayout repeats these steps for the separator.
    y += std::max(ch + 4, 21) + h;
    const int plane = CreateButton(w, 100, left, y, 14 * cw, ch + 4, Line(26), 0, 0, "", "");
    EnableControl(plane, !ScenePlaneExists());
    y += ch + 4 + 4;
    CreateButton(w, 101, left, y, 14 * cw, ch + 4, Line(27), 0, 0, "", "");
    CreateSeparator(w, left, BackgroundLayout().previewSeparator, 240);
}

void BuildLibraryColumn(plat::WindowId w) {
    const int cw = Cw(), ch = Ch(), h = Hh(), L = LibraryWidth(), H = CommonHeight();
    const int x = 32 * cw + 240;
    CreateGroupBox(w, x, h, L, H, "", 0, GroupBoxFrame);
    ThumbnailGrid& g = BackgroundGrid;
    // Rows that fit above the controls below the grid, at least one. With a character height of 16
    // the column is 644 high: (644 - 28 - 88 - 10) / 83 gives 6 rows. It is set before g goes to
    // the frame size functions.
    g.VisibleRows = std::max(1, (H - std::max(ch, 28) - (4 * ch + 2 * h + 8) - 10) / (60 + ch + 7));
    const int frameWidth = ThumbnailFrameWidth(g), frameHeight = ThumbnailFrameHeight(g);
    const int top = h + 4;
    BackgroundThumbFrame = MakeFrame("ThumbFrame", x + 2, top, frameWidth, frameHeight, UiColor(UiFaceLightRgb));
    plat::ControlSpec bar;
    bar.parent = w;
    bar.rect = {x + 2 + frameWidth, top + 1, x + 2 + frameWidth + Sb() + 2, top + frameHeight - 1};
    bar.name = "dThumbScroll";
    bar.visible = false;
    BackgroundThumbScroll = plat::CreateScrollBar(bar, true);
    int y = top + frameHeight + 4;
    int slot = CreateButton(w, 180, x + 2, y, 28, 28, "", ButtonImage, 0, "b35.bmp", "db35.bmp");
    ControlTooltip[slot] = Line(2);
    const int recent = CreateButton(w, 181, x + 32, y, 13, 28, "", ButtonImage, 0, "b41.bmp", "db41.bmp");
    ControlTooltip[recent] = Line(3);
    const int rootLabel = CreateDimLabel(w, x + 48, y + (28 - ch) / 2, BackgroundLibraryRoot);
    ControlRight[rootLabel] = x + L - 4;
    y += 28 + 4;
    const int caption = CreateLabel(w, x + cw, y + 3, Line(4));
    // The caption's width depends on the language, so the list starts one character after its
    // actual right edge and takes the rest of the column.
    const int listLeft = ControlRight[caption] + cw;
    ComboBkgVBpath = CreateDropDownList(w, listLeft, y, x + L - cw - listLeft, "ComboBkgVBpath", 8);
    y += 2 * ch + 4;
    // Three equal buttons with four gaps of one character, two of them at the column's edges; the
    // division may leave up to two pixels at the right.
    const int bw = (L - 4 * cw) / 3;
    static const int commands[3] = {65, 66, 67};
    for (int i = 0; i < 3; ++i)
        CreateButton(w, commands[i], x + cw + i * (bw + cw), y, bw, ch + 4, Line(5 + i), 0, 0, "", "");
    y += ch + 4 + h;
    CreateButton(w, 69, x + cw, y, 0, ch + 2, Line(8), ButtonCheckBox | (BackgroundLoadSunsOn ? ButtonCreatedOn : 0), 0,
                 "", "");
    y += ch + 4;
    CreateButton(w, 24, x + cw, y, 0, ch + 2, Line(9),
                 ButtonCheckBox | (BackgroundSaveAnimationOn ? ButtonCreatedOn : 0), 0, "", "");
    AttachBackgroundLibrary(rootLabel, recent);
}

// Runs once, in the loop's first turn. The window is shown and its waiting events are handled
// before the library is read and the preview rendered, so the user does not wait for those with no
// window on the screen.
void FirstTurn(plat::WindowId w) {
    SelectBackgroundTypeEntry();
    plat::ShowWindow(w, true);
    plat::DoEvents();
    RefreshBackgroundLibrary();
    RenderIfAuto();
    if (BackgroundThumbFrame && plat::WindowExists(BackgroundThumbFrame))
        plat::InvalidateRect(BackgroundThumbFrame, nullptr, true);
}

void HandleKeys(plat::WindowId w) {
    // Help reacts to the key-down message because F1 produces no character message; the other keys
    // go to the controls as characters.
    if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1) ShowHelpTopic(1, HelpTopic);
    if (KeyMessage == plat::kMsgChar) HandleControlKeys(w, BackgroundEditorEvent, DialogCommand);
}

void DeferredWork() {
    // Nothing is rebuilt while a mouse button is down, so a drag that raises these flags many
    // times costs one rebuild at its end.
    if (plat::MouseButtons() != 0) return;
    // The cloud tables come first, so that a preview rendered in the same turn already uses the
    // new ones.
    if (CloudTablesDirty) {
        BuildCloudDensityTables();
        CloudTablesDirty = 0;
    }
    if (PendingPreviewUpdate) {
        // Cleared before rendering, so a request raised during the render is kept for a later
        // turn. It is also dropped when the background is hidden or automatic rendering is off.
        PendingPreviewUpdate = 0;
        if (BackgroundVisible() && AutoPreview) RenderBackgroundPreview();
    }
}

void ToggleVisibility() {
    const int b = BackgroundObject;
    // The check box already holds its new state when the command arrives; it is copied to the
    // object for the current group only.
    if (b >= 1 && b <= ObjectCount) ObjectVisible(ObjectGroup, b) = Checked(10) ? 1 : 0;
    SceneModified = 1;
    RenderIfAuto();
}

void TogglePreviewSize() {
    PreviewBuffer.clear();
    PreviewBuffer.shrink_to_fit();
    if (BackgroundRenderFrame && plat::WindowExists(BackgroundRenderFrame)) plat::DestroyWindow(BackgroundRenderFrame);
    // Both variables hold the same window. They are cleared after it is destroyed, and the size is
    // switched before CreateBackgroundPreviewFrame, which reads PreviewSmall.
    BackgroundRenderFrame = PreviewWindow = 0;
    PreviewSmall = PreviewSmall ? 0 : 1;
    CreateBackgroundPreviewFrame();
    if (SizeButton) {
        // The button's pictures are given at its creation, so it is made anew with the other pair.
        // Its place must be read before DestroyControl.
        const int left = ControlLeft[SizeButton], top = ControlTop[SizeButton];
        DestroyControl(SizeButton);
        const char* lupe = PreviewSmall ? "lupep.bmp" : "lupen.bmp";
        SizeButton =
            CreateButton(DialogWindowHandle, 116, left, top, 21, 21, "", ButtonImage, 0, lupe, std::string("d") + lupe);
    }
    // The full 240 x 180 area is repainted, because the small preview leaves a border around
    // itself. The stored right and bottom are inclusive, hence the + 1.
    const plat::Rect frame{PreviewFrameLeft, PreviewFrameTop, PreviewFrameRight + 1, PreviewFrameBottom + 1};
    if (plat::WindowExists(DialogWindowHandle)) plat::InvalidateRect(DialogWindowHandle, &frame, true);
    CallDeskHook(DeskHooks.SaveSettingsFile, 0);
    RenderIfAuto();
}

void MakeGroundPlane() {
    // Room for the object and its mesh is checked before anything changes, so a refusal leaves the
    // scene as it was.
    if (ObjectCount >= MaxObjects || !EnsureMeshCapacity(PlanePoints, PlaneFacets)) {
        QueueOutOfMemoryMessage();
        MessageState = 0;
        return;
    }
    const int before = ObjectCount;
    GroundPlaneHeight = 0;
    // Naming is held back during creation, as the plane gets its own name below; both ways out
    // after this point must clear the flag again.
    SkipObjectNaming = 1;
    CreateGridPlane(7, 7);
    // An unchanged object count is how a failed creation is recognised.
    if (ObjectCount == before) {
        SkipObjectNaming = 0;
        return;
    }
    if (CurrentFrame == 0) StoreAnimationBase(ObjectCount);
    ObjectName[ObjectCount] = UniqueObjectName("PLANE");
    SkipObjectNaming = 0;
    // The scene now has a plane, and the button is meant for scenes without one, as in
    // BuildPreviewColumn.
    EnableControl(BackgroundEditorSlot(100), false);
    SceneModified = 1;
    RenderIfAuto();
    ShadedViewRedraw = 1;
}

void PutCameraIntoSkyView() {
    // Set to 0 while the keys are made and put back at the end, whether or not there was room for
    // them.
    const std::int16_t forced = ForceTrackTree;
    ForceTrackTree = 0;
    // The result comes back in KeyCapacityOk. Room is asked for under the same track mask that is
    // used for the keys below, and without it the camera is not touched.
    EnsureKeyRoomForObject(CameraObject, CameraKeyMask);
    if (KeyCapacityOk) {
        CameraPositionX = SkyCameraPosition[0];
        CameraPositionY = SkyCameraPosition[1];
        CameraPositionZ = SkyCameraPosition[2];
        CameraAngleX = SkyCameraAngles[0];
        CameraAngleY = SkyCameraAngles[1];
        CameraAngleZ = SkyCameraAngles[2];
        CameraFocus = SkyCameraFocus;
        // Needs the new position and angles, so it follows the assignments; the move that ends the
        // sequence comes after the matrices and the track mask are set.
        BuildCameraAxisMatrices();
        SetCameraFrameFromAngles();
        KeyTrackMask = CameraKeyMask;
        MoveCameraToPoint();
        EnableControl(BackgroundEditorSlot(101), false);
        ShadedViewRedraw = 1;
        SceneModified = 1;
        // Of the preview modes 0..5 only 3, 4 and 5 are rendered again after the camera has moved.
        if (SkyPreviewMode > 2 && AutoPreview) RenderBackgroundPreview();
    }
    ForceTrackTree = forced;
}

void SaveToLibrary() {
    bool saved = false;
    SaveBackgroundToLibrary(saved);
    if (!saved) return;
    ListBackgroundFiles();
    ThumbnailGrid& g = BackgroundGrid;
    // The comparison is exact, so it relies on the listed names being in lower case. If none
    // matches, the earlier selection stays.
    const std::string wanted = LowerAscii(BackgroundLibraryName);
    for (int i = 1; i <= g.ItemCount && static_cast<std::size_t>(i) <= LibraryFileList.size(); ++i)
        if (LibraryFileList[static_cast<std::size_t>(i - 1)] == wanted) {
            g.SelectedItem = i;
            break;
        }
    // Three items stand in a row, so item 20 is in row (20 + 2) / 3 = 7. With 6 visible rows
    // TopRow becomes 1, which puts the saved file's row last in the frame; a low row gives 0.
    g.TopRow = std::max(0, (g.SelectedItem + 2) / 3 - g.VisibleRows);
    UpdateBackgroundScroll();
    DrawThumbnailGrid(g, BackgroundLibrary);
}

// Two grades of redraw: a new plane or a moved camera affects every viewport, while other changes
// made in the window affect only the views that pass the shading test below.
void RedrawViewportsAtClose() {
    if (ShadedViewRedraw) {
        SetAllViewportsDirty(true);
        ToolStateDirty = 1;
        SceneChanged = 1;
        PostPaintToDirtyViewports();
        return;
    }
    if (!DialogModified) return;
    bool any = false;
    for (int v = 1; v <= ViewportCount && v < static_cast<int>(ViewportRecordTable.size()); ++v) {
        const ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(v)];
        // Views with Shading 2 or less and minimised windows keep their picture; the others are
        // marked and repainted.
        if (r.Shading <= 2 || (r.Window && plat::IsMinimized(r.Window))) continue;
        if (static_cast<std::size_t>(v) < ViewportDirty.size()) ViewportDirty[static_cast<std::size_t>(v)] = true;
        any = true;
    }
    if (any) PostPaintToDirtyViewports();
}

// Each handle is cleared even if its window is already gone, so that no later call uses a stale
// one. PreviewWindow is only a second name for the render frame and is not destroyed again.
void DestroyToolkitControls() {
    for (plat::WindowId* c : {&BackgroundRenderFrame, &BackgroundThumbFrame, &BackgroundThumbScroll, &ComboBkgVBpath,
                              &d28h1Combo, &ComboSkyPrevMode, &ComboCloudLayer, &ComboFogAnim}) {
        if (*c && plat::WindowExists(*c)) plat::DestroyWindow(*c);
        *c = 0;
    }
    PreviewWindow = 0;
}

}  // namespace

BackgroundEditorLayout BackgroundLayout() {
    BackgroundEditorLayout l;
    const int ch = Ch(), h = Hh();
    l.H = CommonHeight();
    l.typeComboTop = 2 * h + ch + ch / 2;
    l.previewLeft = 29 * Cw();
    const int row = PreviewRow();
    // Must follow the steps of BuildPreviewColumn. With a character height of 16: 204 + 25 + 21 +
    // 8 + 40 + 4 + 8 = 310.
    l.previewSeparator = row + 22 + 3 + std::max(ch + 4, 21) + h + 2 * (ch + 4) + 4 + h;
    return l;
}

// Finds a control by its command number among those of this window. The answer is 0 when there is
// none or when Win4DialogId names another dialog, so callers that read or change a control must
// allow for 0.
int BackgroundEditorSlot(int command) {
    const plat::WindowId w = DialogWindowHandle;
    if (!w || Win4DialogId != OwnerBackgroundEditor) return 0;
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& r = ControlRegistry[static_cast<std::size_t>(e)];
        if (r[RegistryWindow] == static_cast<std::int32_t>(w) && r[RegistryCommand] == command) return r[RegistrySlot];
    }
    return 0;
}

void ShowBackgroundVisibleButton() {
    const int slot = BackgroundEditorSlot(10);
    if (slot && ControlValue[slot] == 0) SetButtonState(slot, 1, 1);
}

void CreateBackgroundPreviewFrame() {
    const int cw = Cw(), h = Hh();
    if (BackgroundRenderFrame && plat::WindowExists(BackgroundRenderFrame)) plat::DestroyWindow(BackgroundRenderFrame);
    PreviewFrameLeft = 30 * cw;
    PreviewFrameTop = 2 * h;
    PreviewFrameRight = PreviewFrameLeft + 239;
    PreviewFrameBottom = PreviewFrameTop + 179;
    const int width = PreviewSmall ? 160 : 240, height = PreviewSmall ? 120 : 180;
    // The small preview is centred in the full area: (240 - 160) / 2 = 40 and (180 - 120) / 2 =
    // 30.
    const int left = PreviewFrameLeft + (PreviewSmall ? 40 : 0), top = PreviewFrameTop + (PreviewSmall ? 30 : 0);
    BackgroundRenderFrame = MakeFrame("RenderFrame", left, top, width, height, plat::Rgb(0, 0, 0));
    PreviewWindow = BackgroundRenderFrame;
    PreviewWidth = width;
    PreviewHeight = height;
    if (BackgroundRenderFrame) {
        // The drawing area can differ from the size asked for, so the client size, where it is not
        // empty, decides the picture size and with it the buffer below.
        const plat::Rect client = plat::GetClientRect(BackgroundRenderFrame);
        if (client.Width() > 0 && client.Height() > 0) {
            PreviewWidth = client.Width();
            PreviewHeight = client.Height();
        }
        plat::Bind(BackgroundRenderFrame, plat::EventKind::Paint, [](plat::Event&) { MaterialRenderFrame_Paint(); });
    }
    // Three bytes per pixel, all black: 240 x 180 needs 129600 bytes. Every change of size must
    // come through here to keep buffer and frame alike.
    PreviewBuffer.assign(static_cast<std::size_t>(PreviewWidth) * PreviewHeight * 3, 0);
    if (DialogWindowHandle && plat::WindowExists(DialogWindowHandle))
        plat::InvalidateRect(DialogWindowHandle, nullptr, false);
}

void BuildBackgroundEditorWindow() {
    const plat::WindowId w = DialogWindowHandle;
    BuildPageColumn(w);
    BuildPreviewColumn(w);
    BuildLibraryColumn(w);
    const int cw = Cw();
    // Reaches from the left edge of the first column to the right edge of the library column.
    CreateButton(w, 50, cw, CommonHeight() + 2 * Hh(), 31 * cw + 240 + LibraryWidth(), Ch() + 6, Line(28),
                 ButtonDefault, 0, "", "");
    BuildBackgroundTypePanel(1);
}

void ComboSkyPrevMode_Click() {
    if (ComboClickRefused(ComboSkyPrevMode, SkyPreviewMode)) return;
    const int entry = plat::GetListIndex(ComboSkyPrevMode);
    // A list without a selection gives a negative index; choosing the current mode again is
    // ignored, which saves a render.
    if (entry < 0 || entry == SkyPreviewMode) return;
    SkyPreviewMode = static_cast<std::int16_t>(entry);
    RenderIfAuto();
}

void ComboCloudLayer_Click() {
    if (ComboClickRefused(ComboCloudLayer, CurrentCloudLayer)) return;
    const int entry = plat::GetListIndex(ComboCloudLayer);
    if (entry < 0 || entry == CurrentCloudLayer) return;
    CurrentCloudLayer = static_cast<std::int16_t>(entry);
    // The panel is removed with 0 and built again with 1, so that its controls are made for the
    // new layer.
    BuildBackgroundTypePanel(0);
    BuildBackgroundTypePanel(1);
    // With all layers in the preview the choice of layer does not alter the picture, so no render
    // is asked for.
    if (PreviewCurrentLayerOnly) PendingPreviewUpdate = 1;
}

void ComboBkgVBpath_Click() {
    LibraryMember& m = LibraryMemberOf(BackgroundLibrary);
    if (ComboClickRefused(ComboBkgVBpath, m.folderPlace)) return;
    LibraryFolderComboClick(BackgroundLibrary);
}

void ComboFogAnim_Click() {
    if (ComboClickRefused(ComboFogAnim, GroundFogAnimMode)) return;
    const int entry = plat::GetListIndex(ComboFogAnim);
    if (entry < 0 || entry == GroundFogAnimMode) return;
    GroundFogAnimMode = static_cast<std::int16_t>(entry);
    SceneModified = 1;
    // The mode matters to the picture only while volumetric ground fog is on; the scene counts as
    // changed either way.
    if (GroundFogOn && GroundFogVolumetricOn) PendingPreviewUpdate = 1;
}

void HandleBackgroundEditorCommand() {
    if (BackgroundEditorEvent != DialogCommandPending) return;
    const int command = DialogCommand;
    switch (command) {
        case 50:
            // An event of 0 after the command has been handled is what ends
            // RunBackgroundEditorLoop.
            BackgroundEditorEvent = 0;
            break;
        case 51:
            RenderBackgroundPreview();
            break;
        case 52:
            AutoPreview = Checked(52) ? 1 : 0;
            // The render is left to DeferredWork, which waits until the mouse button is up.
            if (AutoPreview) PendingPreviewUpdate = 1;
            EnableControl(BackgroundEditorSlot(51), AutoPreview == 0);
            CallDeskHook(DeskHooks.SaveSettingsFile, 0);
            break;
        case 10:
            ToggleVisibility();
            break;
        case 112:
        case 113:
        case 114:
        case 115:
            PreviewQuality = static_cast<std::int16_t>(command - 112);
            CallDeskHook(DeskHooks.SaveSettingsFile, 0);
            RenderIfAuto();
            break;
        case 116:
            TogglePreviewSize();
            break;
        case 100:
            MakeGroundPlane();
            break;
        case 101:
            PutCameraIntoSkyView();
            break;
        case 180:
            ChooseBackgroundLibraryRoot();
            break;
        case 181:
            ShowRecentBackgroundFolders();
            break;
        case 65:
            SaveToLibrary();
            break;
        case 66:
            LoadBackgroundFile();
            RenderIfAuto();
            break;
        case 67:
            DeleteBackgroundLibraryFile();
            break;
        case 69:
            BackgroundLoadSunsOn = Checked(69) ? 1 : 0;
            break;
        case 24:
            BackgroundSaveAnimationOn = Checked(24) ? 1 : 0;
            break;
        default:
            // The type panel gets only what the sky pages did not take. A panel command must not
            // reuse a number handled above, or it would never arrive here.
            if (!HandleSkyPageCommand(command)) HandleBackgroundTypePanelCommand(command);
            break;
    }
}

void RunBackgroundEditorLoop() {
    const plat::WindowId w = DialogWindowHandle;
    CloudTablesDirty = 0;
    bool first = true;
    for (;;) {
        if (!BeginDialogTurn(w, first, true, BackgroundEditorEvent)) break;
        if (first) FirstTurn(w);
        first = false;
        DeferredWork();
        HandleKeys(w);
        // A request to close the window becomes command 50, so it leaves by the same path as the
        // button. It replaces a command waiting in the same turn.
        if (DialogCloseRequested) {
            DialogCloseRequested = 0;
            BackgroundEditorEvent = DialogCommandPending;
            DialogCommand = 50;
        }
        // Before handling, 0 means that nothing happened and the loop goes on; after handling, the
        // same value means that the window closes.
        if (BackgroundEditorEvent == 0) continue;
        DialogLoopState = BackgroundEditorEvent;
        HandleBackgroundEditorCommand();
        HandleSkyEffectCommands();
        if (BackgroundEditorEvent == 0) break;
    }
}

void RunBackgroundEditor() {
    // SceneModified is cleared so that at the end it tells whether this window changed the scene;
    // the earlier value is put back if it did not or if the window fails to open.
    const std::uint8_t modifiedBefore = SceneModified;
    SceneModified = 0;
    Win4DialogId = OwnerBackgroundEditor;
    CurrentCloudLayer = std::min(CurrentCloudLayer, CloudLayerLast);
    ReadLanguageSection(34, 1, SectionLines);
    Lines.assign(LanguageLine.begin(),
                 LanguageLine.begin() + std::min<std::size_t>(LanguageLine.size(), SectionLines + 1));
    // A shorter language section is filled up with empty texts, so that every index up to 28 stays
    // valid.
    Lines.resize(SectionLines + 1);

    // Repeats the column widths: 32 * Cw() + 240 up to the library column, 284 + Sb() for it and a
    // margin of one character, plus 6 pixels. A change to LibraryWidth must be made here too.
    const int outerWidth = 33 * Cw() + 530 + Sb();
    const int clientHeight = CommonHeight() + Hh() + 2 * Ch() + 12;
    const plat::WindowId w = OpenDialogWindow(4, Line(1), outerWidth, clientHeight, PositionSlot);
    if (!w) {
        Win4DialogId = 0;
        SceneModified = modifiedBefore;
        return;
    }
    // BackgroundEditorSlot finds nothing unless this is set, so it has to hold before the controls
    // are built and used.
    Win4DialogId = OwnerBackgroundEditor;
    DialogModified = 0;
    ShadedViewRedraw = 0;
    BackgroundGrid.AtlasPixels.clear();
    BuildBackgroundEditorWindow();
    DialogCloseRequested = 0;
    RunBackgroundEditorLoop();

    ReleaseMainWindow();
    // The type panel is taken down while the window and its controls still exist, and the library
    // is detached before its list and frames are destroyed.
    BuildBackgroundTypePanel(0);
    if (plat::WindowExists(w)) DestroyWindowControls(w);
    SizeButton = 0;
    PreviewBuffer.clear();
    PreviewBuffer.shrink_to_fit();
    DetachBackgroundLibrary();
    DestroyToolkitControls();
    CloseDialogWindow(4, PositionSlot);
    Win4DialogId = OwnerBackgroundEditor;
    RedrawViewportsAtClose();
    Win4DialogId = 0;
    // The whole visit makes one undo step, however many values were changed, and none if nothing
    // was.
    if (SceneModified) {
        PushUndoStep(CommonText.size() > UndoTextEntry ? CommonText[UndoTextEntry] : std::string());
    } else if (modifiedBefore) {
        SceneModified = 1;
    }
}
