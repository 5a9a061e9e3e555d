// The light editor's window, its loop and what happens when it closes.
#include "environment/light_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "desk/viewport_layout.h"
#include "environment/environment_editors.h"
#include "environment/fire_page.h"
#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "environment/light_pages.h"
#include "environment/light_preview.h"
#include "materials/library_settings.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "tools/tool_choices.h"
#include "tools/tool_services.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "ui/standard_texts.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr int PositionSlot = 9;
constexpr int HelpTopic = 160;
constexpr int UndoTextEntry = 55;  // "Light editor"
constexpr int SectionLines = 23;

// The lines of section 31, kept while the window is built (the pages read section 32).
std::vector<std::string> Lines;
const std::string& Line(int n) { return Lines[static_cast<std::size_t>(n)]; }

int Cw() { return CharWidth; }
int Ch() { return CharHeight; }
int H() { return CharHeight / 2; }

// The columns: the left 33 cw wide, the middle as wide as the preview frame, the right 26 cw.
int LeftX() { return Cw(); }
int MiddleX() { return 35 * Cw(); }
// For a character width of 8 the columns start at 8, 280 and 544, and the right one ends at 752;
// the client width of 766 then leaves a margin.
int RightX() { return MiddleX() + 2 * Cw() + 240 + Cw(); }
int ClientWidth() { return 65 * Cw() + 246; }

// Height shared by the columns, without the close button. With a character height of 16 this is
// 368 + 112 + 70 + 21 = 571.
int PageHeight() { return 23 * Ch() + 14 * H() + 70 + std::max(Ch(), 21); }

void BuildLightListColumn(plat::WindowId w) {
    const int cw = Cw(), ch = Ch(), h = H(), x = LeftX();
    const int listTop = h + ch;
    const int listHeight = 6 * ch + 4;
    CreateGroupBox(w, x, h, 33 * cw, listTop + listHeight, Line(2), 0, GroupBoxFrame);
    plat::ControlSpec spec;
    spec.parent = w;
    spec.rect = {x + cw, listTop, x + 16 * cw, listTop + listHeight};
    spec.name = "d9listbox";
    d9listbox = plat::CreateListBox(spec);
    plat::Bind(d9listbox, plat::EventKind::Click, [](plat::Event&) { d9listbox_Click(); });
    plat::Bind(d9listbox, plat::EventKind::KeyPress, ComboBkgVBpath_KeyPress);

    const int bx = x + 17 * cw;
    LightEditorControls.onOff = CreateButton(w, 0, bx, listTop, 0, ch + 2, Line(3), ButtonCheckBox, 0, "", "");
    CreateDimLabel(w, bx, listTop + ch + h, Line(4));
    // Two buttons and the 4 pixel gap fill 15 character widths: at 8 pixels a character, each
    // button is 58 wide and 58 + 4 + 58 = 120.
    const int bw = 15 * cw / 2 - 2, row1 = listTop + 2 * ch + h + 2, row2 = row1 + ch + 6;
    static const int commands[4] = {8, 9, 10, 16};
    for (int i = 0; i < 4; ++i) {
        const int bxi = bx + (i % 2) * (bw + 4), byi = i < 2 ? row1 : row2;
        LightEditorControls.newLight[static_cast<std::size_t>(i)] =
            CreateButton(w, commands[i], bxi, byi, bw, ch + 4, Line(5 + i), 0, 0, "", "");
    }

    const int colourTop = listTop + listHeight + h + h / 2;
    CreateGroupBox(w, x, colourTop, 33 * cw, ch + 2 * h + 4, "", 0, GroupBoxFrame);
    // With a character height of 16, the list box ends at 124, the colour box runs from 136 to
    // 172, and the page space starts at 176.
    LightPageTop = colourTop + ch + 2 * h + 4 + h / 2;
    const int y = colourTop + h + 1;
    CreateLabel(w, x + cw, y + 1, Line(9));
    LightEditorControls.lightSwatch =
        CreateButton(w, 41, x + 10 * cw, y - 1, 5 * cw, ch + 2, "", ButtonColorSwatch, 0, "", "");
    ControlTooltip[static_cast<std::size_t>(LightEditorControls.lightSwatch)] = StandardButtonText4;
    CreateLabel(w, x + 17 * cw, y + 1, Line(10));
    LightEditorControls.haloSwatch =
        CreateButton(w, 42, x + 27 * cw, y - 1, 5 * cw, ch + 2, "", ButtonColorSwatch, 0, "", "");
    ControlTooltip[static_cast<std::size_t>(LightEditorControls.haloSwatch)] = StandardButtonText4;
}

// Also sets the shared frame rectangle before CreateLightRenderFrame reads it, and needs
// LightPageHeight, down to which the photon frame reaches.
void BuildPreviewColumn(plat::WindowId w) {
    const int cw = Cw(), ch = Ch(), h = H(), x = MiddleX();
    const int row = 2 * h + 180 + h / 2;
    const int y2 = row + std::max(h + 22, 2 * ch);
    const int groupBottom = y2 + ch + 4 + h / 2;
    CreateGroupBox(w, x, h, 2 * cw + 240, groupBottom - h, "", 0, GroupBoxFrame);
    PreviewFrameLeft = x + cw;
    PreviewFrameTop = 2 * h;
    // Right and bottom are the last pixels inside the frame, so the area is 240 by 180; code
    // building a rectangle from them adds 1.
    PreviewFrameRight = PreviewFrameLeft + 239;
    PreviewFrameBottom = PreviewFrameTop + 179;
    CreateLightRenderFrame();

    ComboLgtPrevMode = CreateDropDownList(w, x + cw, row, 142, "ComboLgtPrevMode", 4);
    for (int line = 11; line <= 14; ++line) plat::ListAddItem(ComboLgtPrevMode, Line(line));
    // The clamp keeps a stored mode outside 0 to 3 from selecting a line the list does not have.
    plat::SetListIndex(ComboLgtPrevMode, std::clamp<int>(LightPreviewMode, 0, 3));
    plat::Bind(ComboLgtPrevMode, plat::EventKind::Click, [](plat::Event&) { ComboLgtPrevMode_Click(); });
    const int group = NextOptionGroup(w);
    for (int q = 0; q < 4; ++q) {
        const std::string name = "pmq" + std::to_string(q + 1) + ".bmp";
        // The command is 93 + q, and the handler subtracts 93 again, so the loop order defines the
        // PreviewQuality values 0 to 3.
        const int flags = ButtonImage | ButtonOption | (q == PreviewQuality ? ButtonCreatedOn : 0);
        const int slot =
            CreateButton(w, 93 + q, x + cw + 144 + 24 * q, row, 24, 22, "", flags, group, name, "d" + name);
        ControlTooltip[static_cast<std::size_t>(slot)] = Line(15 + q);
    }
    const int lastRight = x + cw + 144 + 24 * 4 - 1;
    const char* lupe = PreviewSmall ? "lupep.bmp" : "lupen.bmp";
    LightEditorControls.sizeButton = CreateButton(w, 62, lastRight - 1 - 20, row + 22 + 3, 21, 21, "", ButtonImage, 0,
                                                  lupe, std::string("d") + lupe);
    LightEditorControls.renderButton = CreateButton(w, 21, x + cw, y2 - 2, 8 * cw, ch + 4, Line(19), 0, 0, "", "");
    // Rendering by hand is offered just while automatic preview is off; AutoPreviewCommand keeps
    // this in step.
    EnableControl(LightEditorControls.renderButton, AutoPreview == 0);
    LightEditorControls.autoButton = CreateButton(w, 22, x + 10 * cw, y2, 0, ch + 4, Line(20),
                                                  ButtonCheckBox | (AutoPreview ? ButtonCreatedOn : 0), 0, "", "");

    const int photonTop = groupBottom + h / 2;
    LightEditorControls.photonFrame =
        CreateGroupBox(w, x, photonTop, 2 * cw + 240, LightPageHeight - photonTop, Line(21), 0, GroupBoxFrame);
}

// Handles are zeroed after destruction so that later checks, such as those in FillLightList, see
// no control; PreviewWindow is cleared too because it holds the LightRenderFrame handle.
void DestroyToolkitControls() {
    for (plat::WindowId* c : {&d9listbox, &ComboLgtPrevMode, &LightRenderFrame}) {
        if (*c && plat::WindowExists(*c)) plat::DestroyWindow(*c);
        *c = 0;
    }
    PreviewWindow = 0;
}

void HandleKeys(plat::WindowId w) {
    if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1) {
        ShowHelpTopic(1, HelpTopic);
    } else if (KeyMessage == plat::kMsgChar) {
        HandleControlKeys(w, LightEditorEvent, DialogCommand);
    }
}

// Contents are filled in before the window is shown, and waiting messages are handled before the
// first preview, so the window can appear ahead of a possibly long render.
void FirstTurn(plat::WindowId w) {
    if (EditedLight > 0) BuildLightPropertyPages(0);
    FillLightList();
    ShowLightColours();
    ShowLightOnState();
    plat::ShowWindow(w, true);
    plat::DoEvents();
    if (AutoPreview) UpdateLightPreview();
}

// The row after c's row, one level deeper, holding the lamp of fire object c; 0 when none.
int LampOfFire(int c) {
    // The last row is rejected because no row follows it.
    const int row = TreeRowOfObject(c);
    if (row <= 0 || row >= ObjectCount) return 0;
    const int lamp = TreeObjectAt[static_cast<std::size_t>(row + 1)];
    if (lamp <= 0 || lamp > ObjectCount) return 0;
    // Equal or lesser depth means the next row is a sibling or belongs elsewhere: a fire at depth
    // 1 needs its lamp at depth 2.
    if (TreeRowState[static_cast<std::size_t>(row + 1)].depth != TreeRowState[static_cast<std::size_t>(row)].depth + 1)
        return 0;
    const bool light = ObjectKind[static_cast<std::size_t>(lamp)] == KindLight;
    return light && ObjectRecordTable[static_cast<std::size_t>(lamp)].FireChild ? lamp : 0;
}

int CountLightEntries() {
    int count = 0;
    for (int n = 1; n <= ObjectCount; ++n) count += IsLightEntry(n) ? 1 : 0;
    return count;
}

// The light the editor opens on. A current light (or the lamp of a current fire object) wins;
// otherwise the entry at the remembered position (the last when fewer). EditedLight always ends
// as an entry of the scene, or 0 when there is none.
void ChooseStartLight() {
    const int c = CurrentObject[static_cast<std::size_t>(ObjectGroup)];
    int shown = 0;
    if (c >= 1 && c <= ObjectCount) {
        if (IsLightEntry(c))
            shown = c;
        else if (ObjectRecordTable[static_cast<std::size_t>(c)].IsFire)
            shown = LampOfFire(c);
    }
    LightEntryCount = CountLightEntries();
    if (shown) {
        EditedLight = static_cast<std::int16_t>(shown);
        LightEntryPosition = static_cast<std::int16_t>(LightEntryPositionOf(shown));
        return;
    }
    // With 0 here ValidLight fails, so the colour and on/off commands do nothing until a light is
    // chosen.
    if (LightEntryCount == 0) {
        EditedLight = 0;
        LightEntryPosition = 0;
        return;
    }
    int p = LightEntryPosition;
    if (p <= 0) {
        // Kept when it is still an entry (the deleted or borrowed slot of a light is not).
        const int kept = EditedLight >= 1 && EditedLight <= ObjectCount ? LightEntryPositionOf(EditedLight) : 0;
        p = kept > 0 ? kept : 1;
    }
    // A remembered position 5 in a scene with 3 entries gives 3, so LightEntryAt finds an object.
    p = std::min<int>(p, LightEntryCount);
    LightEntryPosition = static_cast<std::int16_t>(p);
    EditedLight = static_cast<std::int16_t>(LightEntryAt(p));
}

void MarkAllViewports() {
    SetAllViewportsDirty(true);
    ToolStateDirty = 1;
    SceneChanged = 1;
    PostPaintToDirtyViewports();
}

// Picks the smallest redraw that covers the changes. A last object that is a new light of kind 2
// or above is selected and redraws everything; otherwise DialogModified redraws everything;
// otherwise ShadedViewRedraw marks just the shaded viewports.
void RedrawAtClose(int objectsAtOpening) {
    const int newest = ObjectCount;
    if (newest > objectsAtOpening && ObjectKind[static_cast<std::size_t>(newest)] == KindLight &&
        LightKind[static_cast<std::size_t>(newest)] >= 2) {
        // A lamp directly after its fire gives way to the fire: with 7 objects at opening, a fire
        // 8 and its lamp 9 lead to 8 being selected.
        int chosen = newest;
        if (ObjectRecordTable[static_cast<std::size_t>(newest)].FireChild && newest > 1 &&
            ObjectRecordTable[static_cast<std::size_t>(newest - 1)].IsFire)
            chosen = newest - 1;
        SelectSingleObject(chosen);
        MarkAllViewports();
        return;
    }
    if (DialogModified) {
        MarkAllViewports();
        return;
    }
    if (!ShadedViewRedraw) return;
    bool any = false;
    for (int v = 1; v <= ViewportCount && v < static_cast<int>(ViewportRecordTable.size()); ++v) {
        const ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(v)];
        if (r.Shading <= 2 || !r.Window || plat::IsMinimized(r.Window)) continue;
        if (static_cast<std::size_t>(v) < ViewportDirty.size()) ViewportDirty[static_cast<std::size_t>(v)] = true;
        any = true;
    }
    if (any) PostPaintToDirtyViewports();
}

}  // namespace

void CreateLightRenderFrame() {
    // Called again when the preview size changes, so an earlier frame has to go first.
    if (LightRenderFrame && plat::WindowExists(LightRenderFrame)) plat::DestroyWindow(LightRenderFrame);
    const int width = PreviewSmall ? 160 : 240, height = PreviewSmall ? 120 : 180;
    // The small frame is centred: 40 + 160 + 40 = 240 across and 30 + 120 + 30 = 180 down.
    const int left = PreviewFrameLeft + (PreviewSmall ? 40 : 0), top = PreviewFrameTop + (PreviewSmall ? 30 : 0);
    plat::ControlSpec spec;
    spec.parent = DialogWindowHandle;
    spec.rect = {left, top, left + width, top + height};
    spec.name = "LightRenderFrame";
    LightRenderFrame = plat::CreateFrame(spec, plat::Rgb(0, 0, 0), false);
    PreviewWindow = LightRenderFrame;
    PreviewWidth = width;
    PreviewHeight = height;
    // Three entries per pixel, 129600 for the large frame and 57600 for the small; the buffer size
    // must match PreviewWidth and PreviewHeight.
    PreviewBuffer.assign(static_cast<std::size_t>(width) * height * 3, 0);
    if (LightRenderFrame)
        plat::Bind(LightRenderFrame, plat::EventKind::Paint, [](plat::Event&) { MaterialRenderFrame_Paint(); });
}

void BuildLightEditorWindow(int pageHeight) {
    const plat::WindowId w = DialogWindowHandle;
    // Set before the columns are built, because BuildPreviewColumn takes the photon frame's height
    // from it.
    LightPageHeight = pageHeight;
    LightEditorControls = LightEditorSlots{};
    BuildLightListColumn(w);
    BuildPreviewColumn(w);
    const int h = H();
    LightEditorControls.lensFrame =
        CreateGroupBox(w, RightX(), h, 26 * Cw(), pageHeight - h, Line(22), 0, GroupBoxFrame);
    CreateButton(w, 100, LeftX(), pageHeight + h, RightX() + 26 * Cw() - LeftX(), Ch() + 6, Line(23), ButtonDefault, 0,
                 "", "");
}

// One turn fetches an event, runs a due preview, translates keys, then offers the event to the
// handlers. LightEditorEvent carries the event between these steps, and a value of 0 after a
// command ends the loop.
void RunLightEditorLoop() {
    const plat::WindowId w = DialogWindowHandle;
    bool first = true;
    for (;;) {
        if (!BeginDialogTurn(w, first, true, LightEditorEvent)) break;
        if (first) FirstTurn(w);
        first = false;
        // Holding the preview back until the mouse buttons are up joins the changes of a drag into
        // one render. The request is dropped while AutoPreview is off.
        if (PendingPreviewUpdate && plat::MouseButtons() == 0) {
            PendingPreviewUpdate = 0;
            if (AutoPreview) UpdateLightPreview();
        }
        HandleKeys(w);
        // A close request becomes command 100, so it leaves by the same path as the close button.
        if (DialogCloseRequested) {
            DialogCloseRequested = 0;
            LightEditorEvent = DialogCommandPending;
            DialogCommand = 100;
        }
        if (LightEditorEvent == 0) continue;
        DialogLoopState = LightEditorEvent;
        bool handled = true;
        HandleLightEditorCommand(handled);
        // A handler clears `handled` for a command it does not know, which passes it on; the
        // photon commands come last and have no further fallback.
        if (!handled) HandleFirePageCommand(handled);
        if (!handled) HandlePhotonCommand();
        if (LightEditorEvent == 0) break;
    }
}

// Runs the whole session: open the window, choose a light, build, loop, tear down, redraw.
// SceneModified is borrowed as a change flag for the session; it leads to one undo step or gets
// its earlier value back.
void RunLightEditor() {
    Win4DialogId = OwnerLightEditor;
    ReadLanguageSection(31, 1, SectionLines);
    Lines.assign(LanguageLine.begin(), LanguageLine.begin() + SectionLines + 1);

    const int clientHeight = PageHeight() + 2 * Ch() + H() + 10;
    const int outerWidth = ClientWidth() + 2 * plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
    const plat::WindowId w = OpenDialogWindow(4, Line(1), outerWidth, clientHeight, PositionSlot);
    if (!w) {
        Win4DialogId = 0;
        return;
    }
    Win4DialogId = OwnerLightEditor;
    DialogModified = 0;
    ShadedViewRedraw = 0;
    const std::uint8_t modifiedBefore = SceneModified;
    SceneModified = 0;
    const int objectsAtOpening = ObjectCount;

    ChooseStartLight();
    LightPageShown = LightPageMemory{};
    BuildLightEditorWindow(PageHeight());
    DialogCloseRequested = 0;
    RunLightEditorLoop();

    ReleaseMainWindow();
    RemoveLightPropertyPages();
    if (plat::WindowExists(w)) DestroyWindowControls(w);
    LightEditorControls = LightEditorSlots{};
    PreviewBuffer.clear();
    PreviewBuffer.shrink_to_fit();
    DestroyToolkitControls();
    CloseDialogWindow(4, PositionSlot);
    Win4DialogId = OwnerLightEditor;
    RedrawAtClose(objectsAtOpening);
    Win4DialogId = 0;

    if (SceneModified) {
        // A text table too short for the undo entry gives an unnamed step.
        PushUndoStep(CommonText.size() > UndoTextEntry ? CommonText[UndoTextEntry] : std::string());
    } else {
        SceneModified = modifiedBefore;
    }
}
