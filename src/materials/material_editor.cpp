// The material editor's window, its loop and its common commands.
#include "materials/material_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "desk/desk_hooks.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "desk/viewport_layout.h"
#include "generators/generator_services.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "materials/material_copy.h"
#include "materials/material_editor_state.h"
#include "materials/material_library.h"
#include "materials/material_preview.h"
#include "materials/material_references.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/mouse_state.h"
#include "ui/tooltips.h"
#include "ui/ui_hooks.h"
#include "ui/ui_palette.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

// Goes to both OpenDialogWindow and CloseDialogWindow in RunMaterialEditor, so opening and closing
// name the same slot.
constexpr int PositionSlot = 13;
constexpr int HelpTopic = 200;
constexpr int UndoTextEntry = 51;
// The highest line number handed to Line. A caption with a larger number needs this raised first,
// since RunMaterialEditor sizes Lines from it.
constexpr int SectionLines = 30;

// The lines of section 57, kept while the window is built (page builders read other sections).
std::vector<std::string> Lines;
// Has no range check. RunMaterialEditor resizes Lines to SectionLines + 1 entries before the
// window is built, so 0 to 30 are valid and a short language section gives empty texts.
const std::string& Line(int n) { return Lines[static_cast<std::size_t>(n)]; }

// The window toolkit's controls of the library strip.
plat::WindowId ThumbFrame = 0, ThumbScroll = 0, FolderCombo = 0;
int RecentRootsButton = 0;

int Metric(plat::Metric m) { return plat::GetSystemMetric(m); }
int Cw() { return CharWidth; }
int Ch() { return CharHeight; }
int K() { return CharHeight / 2; }

const ThumbnailGrid& Grid() { return MaterialGrid; }
// Thumbnails have gaps of 10 before, between and after them, hence Columns + 1 gaps. Three columns
// of 80 with a scroll bar of 17 give 240 + 40 + 17 + 4 = 301.
int StripWidth() {
    const ThumbnailGrid& g = Grid();
    return g.Columns * g.ThumbWidth + 10 * (g.Columns + 1) + Metric(plat::Metric::VScrollWidth) + 4;
}
// Measured from one character width in: the sum ends at 37 * Cw() + 240 + StripWidth(), which is
// the right edge of the library strip. The close button uses it to span the window, and
// RunMaterialEditor derives the window width from it.
int InnerWidth() { return 36 * Cw() + 244 + StripWidth() - 4; }

bool Geometric(int n) {
    const ObjectRecord& r = ObjectRecordTable[static_cast<std::size_t>(n)];
    return ObjectKind[static_cast<std::size_t>(n)] <= KindLastGeometric && !r.IsFire && !r.HelperObject;
}

// Slot 0 becomes a scratch object: a box of -50..50 with the material of a new object.
void MakeScratchObject() {
    // StoreObjectBoundingBox and InitNewObject take no object number, so ObjectCount is 0 while
    // they run and slot 0 gets filled. The count and NewObjectKind are put back afterwards; the
    // Box values are not.
    const int count = ObjectCount;
    const std::int16_t kind = NewObjectKind;
    ObjectCount = 0;
    NewObjectKind = KindMesh;
    BoxMinX = BoxMinY = BoxMinZ = -50;
    BoxMaxX = BoxMaxY = BoxMaxZ = 50;
    StoreObjectBoundingBox();
    // Copies the seven frame points of slot 0 into its base frame, so the scratch object has a
    // modelling state too.
    for (int p = 0; p < 7; ++p)
        for (int a = 0; a < 3; ++a) ObjectBaseFrame(0, p, a) = ObjectFrame(0, p, a);
    InitNewObject(NewObjectByReader);
    ObjectCount = count;
    NewObjectKind = kind;
}

// Repeats the vertical sums of BuildPreviewColumn down to the tree, so a changed row height there
// must be changed here too. With a character height of 16 the tree starts at 16 + 180 + 32 + 16 +
// 4 + 8 = 256.
int TakeButtonTop() {
    const int h = Ch(), k = K();
    const int treeTop = 2 * k + 180 + std::max(k + 22, 2 * h) + h + 4 + k;
    return treeTop + TreeFrameHeight + Metric(plat::Metric::HScrollHeight) + 2 + k;
}

void BuildPreviewColumn(plat::WindowId w) {
    const int cw = Cw(), h = Ch(), k = K(), U = MaterialLeftColumnHeight();
    CreateGroupBox(w, cw, k, 2 * cw + 240, U, "", 0, GroupBoxFrame);
    CreateMaterialPreviewFrame();
    const int row = 2 * k + 180;
    ComboMatPrevMode = CreateDropDownList(w, 2 * cw, row, 142, "ComboMatPrevMode", 5);
    for (int line = 2; line <= 6; ++line) plat::ListAddItem(ComboMatPrevMode, Line(line));
    // List entries 0 to 4 are the preview modes themselves. The clamp keeps a stored value outside
    // that range from selecting nothing, and the handler is bound afterwards, so this first
    // selection does not reach it.
    plat::SetListIndex(ComboMatPrevMode, std::clamp<int>(PreviewObjectMode, 0, 4));
    plat::Bind(ComboMatPrevMode, plat::EventKind::Click, [](plat::Event&) { ComboMatPrevMode_Click(); });
    const int group = NextOptionGroup(w);
    for (int q = 0; q < 4; ++q) {
        const std::string name = "pmq" + std::to_string(q + 1) + ".bmp";
        const int flags = ButtonImage | ButtonOption | (q == PreviewQuality ? ButtonCreatedOn : 0);
        const int slot =
            CreateButton(w, 243 + q, 2 * cw + 144 + 24 * q, row, 24, 22, "", flags, group, name, "d" + name);
        ControlTooltip[static_cast<std::size_t>(slot)] = Line(7 + q);
    }
    // Equals PreviewFrameRight, so the four quality buttons end flush with the preview. With a
    // character width of 8 it is 255, which puts the size button at 234 to 254.
    const int lastRight = 2 * cw + 144 + 24 * 4 - 1;
    const char* lupe = PreviewSmall ? "lupep.bmp" : "lupen.bmp";
    MaterialEditorControls.sizeButton =
        CreateButton(w, 7, lastRight - 1 - 20, row + 22 + 3, 21, 21, "", ButtonImage, 0, lupe, std::string("d") + lupe);
    const int y2 = row + std::max(k + 22, 2 * h);
    MaterialEditorControls.renderButton = CreateButton(w, 88, 2 * cw, y2 - 2, 8 * cw, h + 4, Line(11), 0, 0, "", "");
    // Rendering by hand is offered only while automatic preview is off. Command 89 applies the
    // same rule when the check box changes.
    EnableControl(MaterialEditorControls.renderButton, AutoPreview == 0);
    CreateButton(w, 89, 12 * cw, y2, 0, h + 4, Line(12), ButtonCheckBox | (AutoPreview ? ButtonCreatedOn : 0), 0, "",
                 "");

    const int treeTop = y2 + h + 4 + k;
    const int V = Metric(plat::Metric::VScrollWidth), hh = Metric(plat::Metric::HScrollHeight);
    // TreeFrameWidth is 238 less the scroll bar, so the full width here comes to 240, the same as
    // the preview above it.
    CallDeskHook(DeskHooks.CreateTreeFrame, w, 2 * cw, treeTop, TreeFrameWidth + V + 2, TreeFrameHeight + hh + 2);
    UpdateTreeScrollBar(TreeVisibleRows, MaterialEditedObject());
    CallDeskHook(DeskHooks.MeasureTreeWidth);

    const int y4 = TakeButtonTop();
    MaterialEditorControls.takeButton = CreateButton(w, 50, 2 * cw, y4, 8 * cw, h + 4, Line(13), 0, 0, "", "");
    // The name box starts 2 pixels after the take button, which ends at 10 * cw, and stops at the
    // right edge of the tree.
    const int boxLeft = 10 * cw + 2, boxRight = 2 * cw + TreeFrameWidth + V + 2;
    MaterialEditorControls.sourceNameBox =
        CreateGroupBox(w, boxLeft, y4, boxRight - boxLeft, h + 4, "", 0, GroupBoxTextBlock);
    SetControlColors(MaterialEditorControls.sourceNameBox, UiColor(UiFaceLightRgb),
                     static_cast<std::int32_t>(UiColor(UiButtonTextRgb)), false);
}

void BuildTabs(plat::WindowId w) {
    struct Tab {
        int page, command, captionLine, tipLine;
    };
    static const Tab tabs[6] = {{0, 55, 14, 19}, {1, 56, 15, 20}, {4, 258, 16, 21},
                                {2, 57, 17, 22}, {5, 308, 18, 0}, {3, 58, 0, 23}};
    const int group = NextOptionGroup(w);
    for (const Tab& t : tabs) {
        const plat::Rect r = MaterialTabRect(t.page, MaterialPage);
        const std::string caption = t.captionLine ? Line(t.captionLine) : "&vrml";
        const int flags = ButtonOption | ButtonPageTab | (t.page == MaterialPage ? ButtonCreatedOn : 0);
        const int slot =
            CreateButton(w, t.command, r.left, r.top, r.Width(), r.Height(), caption, flags, group, "", "");
        if (t.tipLine) ControlTooltip[static_cast<std::size_t>(slot)] = Line(t.tipLine);
        // Indexed by page number, not by position in the row of tabs.
        MaterialEditorControls.tabs[t.page] = slot;
    }
}

void BuildLibraryStrip(plat::WindowId w) {
    const int cw = Cw(), h = Ch(), k = K(), U = MaterialLeftColumnHeight(), S = StripWidth();
    const int V = Metric(plat::Metric::VScrollWidth);
    const ThumbnailGrid& g = Grid();
    // The preview column ends at 3 * cw + 240, so 34 character widths stay free between it and the
    // strip.
    const int x = 37 * cw + 240;
    CreateGroupBox(w, x, k, S, U, "", 0, GroupBoxFrame);
    const int gridWidth = ThumbnailFrameWidth(g), gridHeight = ThumbnailFrameHeight(g);
    plat::ControlSpec spec;
    spec.parent = w;
    spec.rect = {x + 2, k + 4, x + 2 + gridWidth, k + 4 + gridHeight};
    spec.name = "dMatThumbFrame";
    ThumbFrame = plat::CreateFrame(spec, UiColor(UiFaceLightRgb), false);
    spec.rect = {x + 2 + gridWidth, k + 5, x + 2 + gridWidth + V + 2, k + 3 + gridHeight};
    spec.name = "dMatThumbScroll";
    // The bar starts hidden because the library is not scanned until FirstTurn, which then calls
    // UpdateMaterialThumbScroll.
    spec.visible = false;
    ThumbScroll = plat::CreateScrollBar(spec, true);
    int y = k + 4 + gridHeight + 4;
    int slot = CreateButton(w, 317, x + 2, y, 28, 28, "", ButtonImage, 0, "b35.bmp", "db35.bmp");
    ControlTooltip[static_cast<std::size_t>(slot)] = Line(24);
    RecentRootsButton = CreateButton(w, 318, x + 32, y, 13, 28, "", ButtonImage, 0, "b41.bmp", "db41.bmp");
    ControlTooltip[static_cast<std::size_t>(RecentRootsButton)] = Line(25);
    const int rootLabel = CreateDimLabel(w, x + 48, y + (28 - h) / 2, MaterialLibraryRoot);
    // Stretches the label to the right end of the scroll bar, whatever the length of the path it
    // was created with.
    ControlRight[static_cast<std::size_t>(rootLabel)] = x + 2 + gridWidth + V + 2;
    y += 28 + 4;
    const int subLabel = CreateLabel(w, x + cw, y + 3, Line(26));
    // The list takes what the label leaves, less a margin at the right. With S = 301, cw = 8 and a
    // label ending at x + 60, it starts at x + 68, is 225 wide and ends at x + 293.
    FolderCombo =
        CreateDropDownList(w, ControlRight[static_cast<std::size_t>(subLabel)] + cw, y,
                           S - 2 * cw - (ControlRight[static_cast<std::size_t>(subLabel)] - x), "ComboMatVBpath");
    y += 2 * h + 4;
    // Three buttons share the strip with four gaps. For S = 301 and cw = 8 each is (301 - 32) / 3
    // = 89 wide; the division can leave up to two pixels over at the right.
    const int bw = (S - 4 * cw) / 3;
    for (int i = 0; i < 3; ++i) {
        static const int commands[3] = {52, 53, 195};
        CreateButton(w, commands[i], x + cw + i * (bw + cw), y, bw, h + 4, Line(27 + i), 0, 0, "", "");
    }
    // Must come before FillMaterialFolderCombo, which is handed no control and so depends on the
    // ones attached here.
    AttachLibraryControls(MaterialLibrary, ThumbFrame, ThumbScroll, FolderCombo, rootLabel);
    FillMaterialFolderCombo();
}

// An id may be 0 or its window already gone, so both are tested before destroying. Zeroing the ids
// matters because they outlive the window, and CreateMaterialPreviewFrame tests PreviewWindow the
// next time the editor opens.
void DestroyToolkitControls() {
    for (plat::WindowId* c : {&ThumbFrame, &ThumbScroll, &FolderCombo, &ComboMatPrevMode, &PreviewWindow}) {
        if (*c && plat::WindowExists(*c)) plat::DestroyWindow(*c);
        *c = 0;
    }
    CallDeskHook(DeskHooks.DestroyTreeFrame);
}

void RedrawViewportsAtClose() {
    if (!DialogModified && !ShadedViewRedraw && !SmoothViewRedraw) return;
    bool any = false;
    for (int v = 1; v <= ViewportCount && v < static_cast<int>(ViewportRecordTable.size()); ++v) {
        const ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(v)];
        if (r.Shading <= 1 || (r.Window && plat::IsMinimized(r.Window))) continue;
        // A change in the dialog redraws views of shading 2 and up, ShadedViewRedraw those above
        // 2, and SmoothViewRedraw just shading 4 while interpolation is on. A view of shading 3 is
        // thus left alone when only the smooth flag is set.
        const bool redraw = DialogModified || (ShadedViewRedraw && r.Shading > 2) ||
                            (SmoothViewRedraw && r.Shading == 4 && ObjectInterpolationOn);
        if (!redraw) continue;
        if (static_cast<std::size_t>(v) < ViewportDirty.size()) ViewportDirty[static_cast<std::size_t>(v)] = true;
        any = true;
    }
    // Views are first marked dirty and the paint is posted once for them together.
    if (any) PostPaintToDirtyViewports();
}

// Step 6 of a turn: Shift, F1, the characters of the controls.
void HandleKeys(plat::WindowId w) {
    if (KeyMessage == plat::kMsgKeyDown || KeyMessage == plat::kMsgSysKeyDown) {
        if (KeyCode == plat::vk::Shift) SelectionModifier = static_cast<std::int16_t>(SelectionModifier | 1);
        if (KeyCode == plat::vk::F1) ShowHelpTopic(1, HelpTopic);
    } else if (KeyMessage == plat::kMsgKeyUp || KeyMessage == plat::kMsgSysKeyUp) {
        // The release of any key clears the whole modifier, not just that of Shift.
        SelectionModifier = 0;
    } else if (KeyMessage == plat::kMsgChar) {
        HandleControlKeys(w, MaterialEditorEvent, DialogCommand);
    }
}

void RenamePending() {
    if (!TreeRenamePending) return;
    const int line = TreeClickedRow;
    // Looked up before the rename and the redraw of the tree, while the row still belongs to the
    // clicked object. A row outside the table gives -1, which leaves the name box untouched.
    const int object = line >= 0 && static_cast<std::size_t>(line) < TreeScreenRow.size()
                           ? TreeScreenRow[static_cast<std::size_t>(line)][TreeColObject]
                           : -1;
    CallDeskHook(DeskHooks.RenameObjectFromTree, line);
    TreeRenamePending = 0;
    CallDeskHook(DeskHooks.DrawObjectTree);
    const int box = MaterialEditorControls.sourceNameBox;
    // The box shows the name of the material source, so its caption goes stale only when that very
    // object was renamed.
    if (object > 0 && object == MaterialSourceObject && box > 0) {
        SetControlCaption(box, ObjectName[static_cast<std::size_t>(object)]);
        InvalidateControl(DialogWindowHandle, box);
    }
}

void FirstTurn(plat::WindowId w) {
    EnableControl(MaterialEditorControls.takeButton, false);
    RefreshMaterialPage();
    plat::ShowWindow(w, true);
    // Lets the new window paint before the library scan, which may take a while. The scan in turn
    // must precede the scroll bar update and the drawing of the grid.
    plat::DoEvents();
    ScanMaterialLibrary();
    UpdateMaterialThumbScroll();
    DrawThumbnailGrid(MaterialGrid, MaterialLibrary);
    if (AutoPreview) RenderMaterialPreview();
    if (AusBoxVScroll && plat::IsVisible(AusBoxVScroll)) CallDeskHook(DeskHooks.DrawObjectTree);
}

}  // namespace

// Uses TreeFrameHeight, so RunMaterialEditor must set that first. With a character height of 16,
// an arrow height of 17 and a tree of 294 this is 64 + 32 + 190 + 17 + 294 = 597.
int MaterialLeftColumnHeight() {
    const int h = Ch(), k = K();
    return 4 * h + 4 * k + 190 + Metric(plat::Metric::VScrollArrowHeight) + TreeFrameHeight;
}

int MaterialEditorStartObject() {
    // Objects outnumber lights by exactly two, as with 12 objects and 10 lights: there is nothing
    // to edit, and the 0 makes RunMaterialEditor set up the scratch object.
    if (ObjectCount == LightCount + 2) return 0;
    // Candidates are tried in order: the current object of the group, the object edited last, then
    // object 1. If the one found is not geometric, the first geometric object is taken, and 0 is
    // returned when there is none.
    int start = CurrentObject[static_cast<std::size_t>(ObjectGroup)];
    if (start < 1 || start > ObjectCount) start = MaterialEditorObject;
    if (start < 1 || start > ObjectCount) start = 1;
    if (Geometric(start)) return start;
    for (int n = 1; n <= ObjectCount; ++n)
        if (Geometric(n)) return n;
    return 0;
}

// Also serves a change of size: an existing frame is destroyed first, and the window,
// PreviewWidth, PreviewHeight and the buffer are renewed together so that they agree.
void CreateMaterialPreviewFrame() {
    const int cw = Cw(), k = K();
    if (PreviewWindow && plat::WindowExists(PreviewWindow)) plat::DestroyWindow(PreviewWindow);
    PreviewFrameLeft = 2 * cw;
    PreviewFrameTop = 2 * k;
    // Right and bottom are the last pixels inside, so code that builds a rectangle from them adds
    // 1.
    PreviewFrameRight = 2 * cw + 239;
    PreviewFrameBottom = 2 * k + 179;
    const int width = PreviewSmall ? 160 : 240, height = PreviewSmall ? 120 : 180;
    // Centres the small picture in the 240 x 180 area: (240 - 160) / 2 = 40 and (180 - 120) / 2 =
    // 30.
    const int left = PreviewFrameLeft + (PreviewSmall ? 40 : 0), top = PreviewFrameTop + (PreviewSmall ? 30 : 0);
    plat::ControlSpec spec;
    spec.parent = DialogWindowHandle;
    spec.rect = {left, top, left + width, top + height};
    spec.name = "MaterialRenderFrame";
    PreviewWindow = plat::CreateFrame(spec, plat::Rgb(0, 0, 0), false);
    PreviewWidth = width;
    PreviewHeight = height;
    // Three bytes per pixel, zeroed to black: 129600 bytes for the large picture, 57600 for the
    // small one.
    PreviewBuffer.assign(static_cast<std::size_t>(width) * height * 3, 0);
    if (PreviewWindow)
        plat::Bind(PreviewWindow, plat::EventKind::Paint, [](plat::Event&) { MaterialRenderFrame_Paint(); });
}

void BuildMaterialEditorWindow() {
    const plat::WindowId w = DialogWindowHandle;
    BuildPreviewColumn(w);
    BuildTabs(w);
    BuildLibraryStrip(w);
    const int k = K();
    CreateButton(w, 54, Cw(), k + MaterialLeftColumnHeight() + k + 2, InnerWidth(), Ch() + 6, Line(30), ButtonDefault,
                 0, "", "");
}

void MaterialRenderFrame_Paint() {
    // The old value is put back rather than 0, so a paint that arrives while the flag is already
    // set does not clear it.
    const std::uint8_t saved = EditorPreviewRender;
    EditorPreviewRender = 1;
    DrawRenderImage(-1);
    EditorPreviewRender = saved;
}

void ComboMatPrevMode_Click() {
    // While a preview is being rendered the choice is refused and the list returns to the mode in
    // use.
    if (EditorPreviewRender) {
        plat::SetListIndex(ComboMatPrevMode, PreviewObjectMode);
        return;
    }
    const int chosen = plat::GetListIndex(ComboMatPrevMode);
    if (chosen < 0 || chosen == PreviewObjectMode) return;
    PreviewObjectMode = static_cast<std::int16_t>(chosen);
    // Only a request: RunMaterialEditorLoop renders in a later turn, once no mouse button is down.
    PendingPreviewUpdate = 1;
}

// Handles the common commands; others fall through the default and are left to
// HandleMaterialPageCommand, which the loop calls next.
void HandleMaterialEditorCommand() {
    if (MaterialEditorEvent != DialogCommandPending) return;
    const int command = DialogCommand;
    switch (command) {
        case 7: {
            const int slot = MaterialEditorControls.sizeButton;
            // The position is read before DestroyControl, because the button is made anew at the
            // same place with the other picture.
            const plat::Rect at{ControlLeft[static_cast<std::size_t>(slot)], ControlTop[static_cast<std::size_t>(slot)],
                                0, 0};
            PreviewBuffer.clear();
            PreviewSmall = PreviewSmall ? 0 : 1;
            CreateMaterialPreviewFrame();
            DestroyControl(slot);
            const char* lupe = PreviewSmall ? "lupep.bmp" : "lupen.bmp";
            MaterialEditorControls.sizeButton = CreateButton(DialogWindowHandle, 7, at.left, at.top, 21, 21, "",
                                                             ButtonImage, 0, lupe, std::string("d") + lupe);
            // Covers the full 240 x 180 area, since a small picture leaves margins of 40 and 30
            // pixels in which the large one would remain visible.
            const plat::Rect frame{PreviewFrameLeft, PreviewFrameTop, PreviewFrameRight + 1, PreviewFrameBottom + 1};
            plat::InvalidateRect(DialogWindowHandle, &frame, true);
            CallDeskHook(DeskHooks.SaveSettingsFile, 0);
            PendingPreviewUpdate = 1;
            break;
        }
        case 50:
            TakeMaterial();
            break;
        case 52:
        case 53:
        case 195:
            RunMaterialLibraryCommand(command);
            break;
        case 317:
            ChooseMaterialLibraryRoot();
            break;
        case 318:
            ShowRecentFoldersMenu(MaterialLibrary, RecentRootsButton);
            break;
        case 54:
            // An event of 0 after the handlers ends RunMaterialEditorLoop.
            MaterialEditorEvent = 0;
            break;
        case 55:
            ShowMaterialPage(0);
            break;
        case 56:
            ShowMaterialPage(1);
            break;
        case 258:
            ShowMaterialPage(4);
            break;
        case 57:
            ShowMaterialPage(2);
            break;
        case 308:
            ShowMaterialPage(5);
            break;
        case 58:
            ShowMaterialPage(3);
            break;
        case 88:
            RenderMaterialPreview();
            break;
        case 89: {
            // BuildPreviewColumn does not keep the slot of the check box, so it is found in the
            // registry by window and command. If none is found, automatic preview is switched off.
            int box = 0;
            for (int e = 1; e <= ControlCount; ++e) {
                const auto& r = ControlRegistry[static_cast<std::size_t>(e)];
                if (r[RegistryWindow] == static_cast<std::int32_t>(DialogWindowHandle) && r[RegistryCommand] == 89)
                    box = r[RegistrySlot];
            }
            AutoPreview = static_cast<std::int16_t>(box > 0 && ControlValue[static_cast<std::size_t>(box)] != 0);
            if (AutoPreview) PendingPreviewUpdate = 1;
            EnableControl(MaterialEditorControls.renderButton, AutoPreview == 0);
            CallDeskHook(DeskHooks.SaveSettingsFile, 0);
            break;
        }
        case 243:
        case 244:
        case 245:
        case 246:
            PreviewQuality = static_cast<std::int16_t>(command - 243);
            CallDeskHook(DeskHooks.SaveSettingsFile, 0);
            PendingPreviewUpdate = 1;
            break;
        case 252:
            UnlinkMaterialReference();
            // Makes RunMaterialEditor push an undo step at closing.
            SceneModified = 1;
            if (PreviewObjectMode == 4) PendingPreviewUpdate = 1;
            break;
        default:
            break;
    }
}

void RunMaterialEditorLoop() {
    const plat::WindowId w = DialogWindowHandle;
    bool first = true;
    for (;;) {
        if (!BeginDialogTurn(w, first, true, MaterialEditorEvent)) break;
        if (first) FirstTurn(w);
        first = false;
        // Waiting for the mouse buttons to be released keeps a drag from starting a render at
        // every step; several requests merge into one. The flag is cleared before rendering, so a
        // request raised meanwhile survives to the next turn. With automatic preview off the
        // request is dropped.
        if (PendingPreviewUpdate && plat::MouseButtons() == 0) {
            PendingPreviewUpdate = 0;
            if (AutoPreview) RenderMaterialPreview();
        }
        HandleKeys(w);
        RenamePending();
        // A request to close the window is turned into command 54, so it takes the same way out as
        // the close button.
        if (DialogCloseRequested) {
            DialogCloseRequested = 0;
            MaterialEditorEvent = DialogCommandPending;
            DialogCommand = 54;
        }
        // Here 0 means that the turn brought no command; after the handlers below, 0 means that
        // the editor is to close.
        if (MaterialEditorEvent == 0) continue;
        DialogLoopState = MaterialEditorEvent;
        HandleMaterialEditorCommand();
        HandleMaterialPageCommand();
        if (MaterialEditorEvent == 0) break;
    }
}

void RunMaterialEditor() {
    // The flag is cleared so that at closing it tells whether this session changed the scene. If
    // not, the earlier value comes back, and changes made before the editor opened are not
    // forgotten.
    const std::uint8_t modifiedBefore = SceneModified;
    SceneModified = 0;
    Win4DialogId = OwnerMaterialEditor;
    TreeVisibleRows = 18;
    TreeFrameWidth = static_cast<std::int16_t>(238 - Metric(plat::Metric::VScrollWidth));
    // The 18 is TreeVisibleRows, and the two must change together. Rows are at least 16 high: 18 *
    // 16 + 6 = 294. The tree sizes have to be set before the heights below are computed.
    TreeFrameHeight = static_cast<std::int16_t>(18 * std::max(CharHeight, 16) + 6);

    ReadLanguageSection(57, 1, SectionLines);
    Lines.assign(LanguageLine.begin(),
                 LanguageLine.begin() + std::min<std::size_t>(LanguageLine.size(), SectionLines + 1));
    Lines.resize(SectionLines + 1);

    const int k = K();
    const int outerWidth = InnerWidth() + 2 * Cw() + 2 * Metric(plat::Metric::FixedFrameWidth);
    // The close button ends at the column height + 2 * k + Ch() + 8, which leaves k + 2 pixels
    // beneath it.
    const int clientHeight = MaterialLeftColumnHeight() + Ch() + 3 * k + 10;
    const plat::WindowId w = OpenDialogWindow(4, Line(1), outerWidth, clientHeight, PositionSlot);
    if (!w) {
        Win4DialogId = 0;
        SceneModified = modifiedBefore;
        return;
    }
    Win4DialogId = OwnerMaterialEditor;

    ListIndexWork = MaterialEditorStartObject();
    if (ListIndexWork == 0) MakeScratchObject();

    BuildMaterialEditorWindow();
    if (IsMaterialReference(ListIndexWork))
        BuildMaterialReferencePage();
    else
        BuildMaterialPage();

    // Cleared after the window is built, so that only what happens in the loop can cause a redraw
    // at closing.
    DialogModified = ShadedViewRedraw = SmoothViewRedraw = 0;
    DialogCloseRequested = 0;
    RunMaterialEditorLoop();

    ReleaseMainWindow();
    // Both pages are torn down, as command 252 can unlink the reference while the editor is open.
    DestroyMaterialPage();
    DestroyMaterialReferencePage();
    if (plat::WindowExists(w)) DestroyWindowControls(w);
    MaterialEditorControls = MaterialEditorSlots{};
    PreviewBuffer.clear();
    PreviewBuffer.shrink_to_fit();

    // Remembered as the second candidate of MaterialEditorStartObject. After a scratch object it
    // is 0, which that function passes over.
    MaterialEditorObject = static_cast<std::int16_t>(ListIndexWork);
    CurrentBitmapLayer = 0;
    // Objects that refer to the edited one get its new material here, before
    // RedrawViewportsAtClose marks the views.
    SyncReferencedMaterials();

    // The library lets go of its controls before they are destroyed.
    DetachLibraryControls(MaterialLibrary);
    RecentRootsButton = 0;
    DestroyToolkitControls();
    CloseDialogWindow(4, PositionSlot);
    Win4DialogId = OwnerMaterialEditor;
    RedrawViewportsAtClose();
    Win4DialogId = 0;
    SelectionModifier = 0;

    if (SceneModified) {
        PushUndoStep(CommonText.size() > UndoTextEntry ? CommonText[UndoTextEntry] : std::string());
    } else {
        SceneModified = modifiedBefore;
    }
}
