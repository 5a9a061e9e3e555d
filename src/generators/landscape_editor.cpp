// The landscape editor's window, its fixed controls and its loop.
#include "generators/landscape_editor.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/tool_bars.h"
#include "desk/viewport_mouse.h"
#include "generators/generator_dialogs.h"
#include "generators/generator_settings.h"
#include "generators/height_brush.h"
#include "generators/landscape_generation.h"
#include "generators/landscape_library.h"
#include "generators/landscape_pages.h"
#include "generators/landscape_preview.h"
#include "generators/landscape_state.h"
#include "generators/landscape_undo.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "model/builtin_tables.h"
#include "model/object_naming.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "tools/tool_choices.h"
#include "tools/tool_services.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_primitives.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/standard_texts.h"
#include "ui/tooltips.h"
#include "ui/ui_hooks.h"
#include "ui/ui_palette.h"
#include "viewport/viewport_redraw.h"

namespace {

// Edge of the square preview in pixels. Both the column layout and the window size are built on
// it.
constexpr int kPreviewSize = 256;
constexpr int kThumb = 80, kThumbGap = 10, kThumbRows = 4, kThumbColumns = 3;
constexpr int kNewObjectText = 54;
// Character codes, not virtual keys: Ctrl with a letter arrives as the letter's place in the
// alphabet, so Z gives 26 and Y gives 25.
constexpr int kCtrlZ = 26, kCtrlY = 25, kEscape = 27;
// Indexed by page number: page 0 has command 1, page 1 command 2, page 2 command 35. The page
// buttons are created from this table and ShowLandscapePage finds them again through it.
constexpr int kPageCommands[3] = {1, 2, 35};

int ScrollWidth() { return plat::GetSystemMetric(plat::Metric::VScrollWidth); }

// The left edge of the middle and of the right column.
int MiddleLeft() { return 29 * CharWidth + 6; }
// With CharWidth 8 the middle column starts at 238 and the right one at 238 + 16 + 256 = 510.
int RightLeft() { return MiddleLeft() + 2 * CharWidth + kPreviewSize; }

plat::WindowId MakeFrame(const char* name, plat::Rect r, std::uint32_t color) {
    plat::ControlSpec spec;
    spec.parent = DialogWindowHandle;
    spec.rect = r;
    spec.name = name;
    return plat::CreateFrame(spec, color, true);
}

void CreatePreviewFrame(int x, int y) {
    FracRenderFrame = MakeFrame("FracRenderFrame", {x, y, x + kPreviewSize, y + kPreviewSize}, 0);
    // Without a frame the bindings and the Preview values are skipped. BrushTurn and
    // ShowLandscapePage test the handle for 0 before they use it.
    if (!FracRenderFrame) return;
    plat::Bind(FracRenderFrame, plat::EventKind::Paint, [](plat::Event&) { DrawLandscapePreview(false); });
    plat::Bind(FracRenderFrame, plat::EventKind::MouseDown,
               [](plat::Event& e) { FracRenderFrame_MouseDown(e.button, e.shift, e.x, e.y); });
    plat::Bind(FracRenderFrame, plat::EventKind::MouseMove,
               [](plat::Event& e) { FracRenderFrame_MouseMove(e.buttons, e.shift, e.x, e.y); });
    plat::Bind(FracRenderFrame, plat::EventKind::MouseUp,
               [](plat::Event& e) { FracRenderFrame_MouseUp(e.button, e.shift, e.x, e.y); });
    const plat::Rect client = plat::GetClientRect(FracRenderFrame);
    PreviewWindow = FracRenderFrame;
    // The size is read back from the client area, so the buffer, with three elements per pixel,
    // and the hit test in BrushTurn agree with what the frame really shows.
    PreviewWidth = client.right;
    PreviewHeight = client.bottom;
    PreviewBuffer.assign(static_cast<std::size_t>(PreviewWidth) * PreviewHeight * 3, 0);
    plat::SetWindowCursor(FracRenderFrame, LandscapePage == 2 ? plat::CursorShape::Cross : plat::CursorShape::Arrow);
}

// The undo box, the page buttons, the page area and Build.
void BuildLeftColumn(int bottomRow) {
    const plat::WindowId w = DialogWindowHandle;
    const int c = CharWidth, h = CharHeight;
    const int boxTop = h / 2;
    CreateGroupBox(w, c, boxTop, 28 * c, 20 + 12, "", 0, GroupBoxFrame);
    LandscapeUndoButton =
        CreateButton(w, 87, 2 * c, boxTop + 6, 22, 20, "", ButtonImage, 0, "UNDO1816.BMP", "DUNDO1816.BMP");
    LandscapeRedoButton =
        CreateButton(w, 88, 2 * c + 24, boxTop + 6, 22, 20, "", ButtonImage, 0, "REDO1816.BMP", "DREDO1816.BMP");
    ControlTooltip[LandscapeUndoButton] = LanguageLine[2];
    ControlTooltip[LandscapeRedoButton] = LanguageLine[3];
    const int markerWidth = ControlTextExtent(w, LanguageLine[4]).cx;
    // Aligned by its right edge: the box ends at 29c, so with c = 8 the text ends at 224, 8 pixels
    // inside the edge at 232, whatever the language's text width.
    LandscapeEditedMarker =
        CreateLabel(w, 29 * c - c / 2 - markerWidth - 4, boxTop + 6 + (20 - h) / 2, LanguageLine[4]);
    SetControlColors(LandscapeEditedMarker, RgbColor(255, 0, 0),
                     static_cast<std::int32_t>(RgbColor(UiFaceRgb.r, UiFaceRgb.g, UiFaceRgb.b)), false);
    // The label is created in either case and only hidden, so that ShowLandscapeEditedMarker can
    // reveal it later without building a control.
    if (LandscapeEdited == 0) HideControl(LandscapeEditedMarker);

    const int tabTop = boxTop + 32 + h / 2;
    // The three page buttons share this one option group. The button of the current page is
    // created switched on.
    const int group = NextOptionGroup(w);
    for (int p = 0; p < 3; ++p)
        CreateButton(w, kPageCommands[p], c + p * 8 * c, tabTop, 8 * c, h + 8, LanguageLine[5 + p],
                     ButtonOption | ButtonPageTab | (p == LandscapePage ? ButtonCreatedOn : 0), group, "", "");
    const int areaTop = tabTop + h + 8 + 2;
    // Has to be stored before a page is built, because the pages take their first row from it.
    // This is why BuildLandscapeEditorWindow calls BuildLandscapePage last.
    LandscapePageAreaTop = areaTop;
    const int buildTop = bottomRow;
    CreateGroupBox(w, c, areaTop, 28 * c, buildTop - areaTop - 4, "", 0, GroupBoxFrame);
    CreateButton(w, 6, c, buildTop, 28 * c, h + 8, LanguageLine[9], 0, 0, "", "");
}

// The preview, Close, the shading switch and the colour-map bar.
void BuildMiddleColumn(int bottomRow) {
    const plat::WindowId w = DialogWindowHandle;
    const int c = CharWidth, h = CharHeight;
    const int x = MiddleLeft() + c;
    const int top = h / 2 + 6;
    CreatePreviewFrame(x, top);
    int y = top + kPreviewSize + h / 2;
    LandscapeShadeCheck = CreateButton(w, 30, x, y, 0, h, LanguageLine[10],
                                       ButtonCheckBox | (LandscapePreviewShaded ? ButtonCreatedOn : 0), 0, "", "");
    y += h + h / 2;
    CreateLabel(w, x, y, LanguageLine[11]);
    y += h + 2;
    LandscapeColorMapBar = CreateButton(w, 31, x, y, kPreviewSize, h + 10, "", ButtonColorMap, 0, "", "");
    // The bar holds the address of the shared map, not a copy, so the map must outlive the
    // control.
    ControlDetailTable[static_cast<std::size_t>(LandscapeColorMapBar)].ColorMap = &LandscapeColorMap;
    ControlTooltip[LandscapeColorMapBar] = StandardButtonText5;
    // Command 5 is also what LandscapeTurn issues for Esc and the close box, so the three ways out
    // share one path.
    CreateButton(w, 5, MiddleLeft(), bottomRow, 2 * c + kPreviewSize, h + 8, LanguageLine[8], ButtonDefault, 0, "", "");
}

// The library column: its frame, scroll bar, folder buttons, subfolder list and commands.
void BuildRightColumn() {
    const plat::WindowId w = DialogWindowHandle;
    const int c = CharWidth, h = CharHeight;
    const int left = RightLeft();
    const int boxWidth = 3 * kThumb + 4 * kThumbGap + ScrollWidth() + 4;
    // One cell is a text line, the picture and 7 pixels: with CharHeight 16 that is 103, and four
    // rows plus 10 make the frame 422 high. LandscapeEditorWindowSize repeats this sum, so a
    // change here must be made there too.
    const int cellHeight = h + kThumb + 7;
    const int thumbsHeight = kThumbRows * cellHeight + 10;
    const int boxHeight = h + thumbsHeight + 2 * h + 4 + h / 2 + 1 + std::max(h, 28) + 2 * h + 12;
    CreateGroupBox(w, left, 2, boxWidth + 2 * c, boxHeight, "", 0, GroupBoxFrame);
    const int x = left + c, top = h;
    const int frameWidth = kThumbColumns * kThumb + (kThumbColumns + 1) * kThumbGap;
    dFracThumbFrame = MakeFrame("dFracThumbFrame", {x, top, x + frameWidth, top + thumbsHeight},
                                RgbColor(UiFaceLightRgb.r, UiFaceLightRgb.g, UiFaceLightRgb.b));
    plat::ControlSpec bar;
    bar.parent = w;
    bar.rect = {x + frameWidth, top, x + frameWidth + ScrollWidth(), top + thumbsHeight};
    bar.name = "dFracThumbScroll";
    // The bar starts hidden, but its width is reserved in the layout either way.
    bar.visible = false;
    dFracThumbScroll = plat::CreateScrollBar(bar, true);

    int y = top + thumbsHeight + h / 2;
    int b = CreateButton(w, 50, x, y, 28, 28, "", ButtonImage, 0, "b35.bmp", "db35.bmp");
    ControlTooltip[b] = LanguageLine[13];
    const int recent = CreateButton(w, 51, x + 29, y, 13, 28, "", ButtonImage, 0, "b41.bmp", "db41.bmp");
    ControlTooltip[recent] = LanguageLine[14];
    const int folderLabel = CreateDimLabel(w, x + 46, y + (28 - h) / 2, LandscapeLibraryFolder);
    // The label's right edge is moved to the right edge of the scroll bar, so its room doesn't
    // depend on the length of the folder text it was created with.
    ControlRight[folderLabel] = x + frameWidth + ScrollWidth();
    y += std::max(h, 28) + h / 2;
    const int sub = CreateDimLabel(w, x, y + 4, LanguageLine[15]);
    // The list starts one character after the translated label and takes the width that is left,
    // so a longer label makes a narrower list.
    const int listLeft = ControlRight[sub] + c;
    ComboLandscapeVBpath =
        CreateDropDownList(w, listLeft, y, x + frameWidth + ScrollWidth() - listLeft, "ComboLandscapeVBpath", 6);
    y += h + 8 + h / 2;
    // Three equal buttons with two gaps of 4: a 280 pixel frame and a 17 pixel bar give (297 - 8)
    // / 3 = 96, and the remaining pixel stays unused at the right.
    const int third = (frameWidth + ScrollWidth() - 2 * 4) / 3;
    for (int k = 0; k < 3; ++k)
        CreateButton(w, 84 + k, x + k * (third + 4), y, third, h + 8, LanguageLine[16 + k], 0, 0, "", "");
    AttachLandscapeLibrary(folderLabel, recent);
}

void ReleaseFrames() {
    for (plat::WindowId* f :
         {&FracRenderFrame, &dFracThumbFrame, &dFracThumbScroll, &ComboLandscapeVBpath, &dfracObParts}) {
        // A stored handle can outlast its window, so existence is checked before destroying. The
        // handle is zeroed in both cases.
        if (*f && plat::WindowExists(*f)) plat::DestroyWindow(*f);
        *f = 0;
    }
    PreviewWindow = 0;
    PreviewWidth = PreviewHeight = 0;
}

// Slots are numbers into shared control tables. Other code takes a value above 0 as a live
// control, so an old number kept after closing could address a different control.
void ForgetSlots() {
    LandscapeUndoButton = LandscapeRedoButton = 0;
    LandscapeCountsLabel = LandscapeEditedMarker = LandscapeColorMapBar = LandscapeShadeCheck = 0;
}

// The first turn: show the window, the counts, the library, the first generation of the run
// and the preview.
void FirstTurn() {
    // The window is shown and its events are handled before the terrain is generated, so it is
    // already on screen while that work runs.
    plat::ShowWindow(DialogWindowHandle, true);
    plat::DoEvents();
    ShowLandscapeCounts(LandscapeGridX, LandscapeGridZ);
    ShowLandscapeLibrary();
    // The flag isn't cleared on closing, so reopening the editor keeps the existing heights. The
    // push after the first generation gives the undo history its starting state.
    if (!LandscapeGenerated) {
        GenerateLandscapeHeights();
        LandscapeGenerated = 1;
        PushLandscapeUndo();
    }
    UpdateLandscapeUndoButtons();
    DrawLandscapePreview(true);
    if (dFracThumbFrame) plat::SetFocus(dFracThumbFrame);
}

// A change waits for the mouse button: then the grid follows, the terrain is generated, drawn
// and recorded once.
void RegenerateWhenReleased() {
    if (!PendingPreviewUpdate || plat::MouseButtons() != 0) return;
    // Cleared before the work starts, so a request raised during the generation would still be
    // there for the next turn.
    PendingPreviewUpdate = 0;
    // The grid has to have its new size before heights are generated into it.
    if (LandscapeGridChangePending) {
        ResizeLandscapeGrid();
        LandscapeGridChangePending = 0;
    }
    GenerateLandscapeHeights();
    DrawLandscapePreview(true);
    PushLandscapeUndo();
}

// The brush while the left button is held over the preview on the edit page; the stroke's
// undo step when the button is let go.
void BrushTurn() {
    if (LandscapePage != 2 || !LandscapeBrushActive) return;
    const int buttons = plat::MouseButtons();
    // Tests for the left button alone. If another button is held with it, neither branch runs:
    // painting pauses, but the stroke stays open until all buttons are up.
    if (buttons == plat::kLeftButton && FracRenderFrame) {
        const plat::Point p = plat::ScreenToClient(FracRenderFrame, plat::CursorPos());
        if (p.x > 0 && p.x < PreviewWidth && p.y > 0 && p.y < PreviewHeight) {
            ApplyHeightBrush(p.x, p.y);
            // The outline comes after the preview, which would otherwise be drawn over it.
            DrawLandscapePreview(true);
            DrawBrushOutline(p.x, p.y);
            ShowHeightUnderCursor(p.x, p.y, true);
        }
    } else if (buttons == 0) {
        LandscapeBrushActive = 0;
        // The whole stroke becomes one undo step, however many turns it lasted.
        PushLandscapeUndo();
    }
}

// Ctrl+Z and Ctrl+Y press Undo and Redo while they are enabled; F1 opens the help; other
// characters reach the controls. (Esc closes the editor, as its close box does.)
void KeysTurn() {
    // Undo can't step through the history in the middle of a stroke, whose own step is recorded
    // only on release. Esc is tested in LandscapeTurn and so still works.
    if (LandscapeBrushActive) return;
    if (KeyMessage == plat::kMsgChar && (KeyCode == kCtrlZ || KeyCode == kCtrlY)) {
        const int button = KeyCode == kCtrlZ ? LandscapeUndoButton : LandscapeRedoButton;
        // The slot is 0 when the button doesn't exist, so it is checked before it is used as an
        // index.
        if (button > 0 && ControlEnabled[button]) {
            FlashButton(button);
            StepLandscapeUndo(KeyCode == kCtrlZ ? -1 : 1);
        }
    }
    if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1 && UiHooks.ShowDialogHelp)
        UiHooks.ShowDialogHelp(LandscapeHelpTopic);
    if (KeyMessage == plat::kMsgChar) HandleControlKeys(DialogWindowHandle, DialogLoopState, DialogCommand);
}

bool LandscapeTurn(bool first) {
    // One turn of the loop: pending generation, brush, keys and then at most one command. The
    // result tells the loop whether to go on, and a DialogLoopState of 0 ends it.
    BeginDialogTurn(DialogWindowHandle, first, true, DialogLoopState);
    if (first) FirstTurn();
    RegenerateWhenReleased();
    BrushTurn();
    KeysTurn();
    if (KeyMessage == plat::kMsgChar && KeyCode == kEscape) DialogCloseRequested = 255;
    // A close request is turned into a pending command 5, replacing any command already waiting in
    // this turn.
    if (DialogCloseRequested) {
        DialogCloseRequested = 0;
        DialogLoopState = DialogCommandPending;
        DialogCommand = 5;
    }
    if (DialogLoopState != DialogCommandPending) return true;
    // The common handler runs first, and LandscapePage is read only afterwards. If the handler
    // switches the page, the same command goes on to the new page's handler.
    HandleLandscapeCommonCommand();
    switch (LandscapePage) {
        case 0:
            HandleLandscapeBasicCommand();
            break;
        case 1:
            HandleLandscapeEffectsCommand();
            break;
        default:
            HandleLandscapeEditCommand();
            break;
    }
    return DialogLoopState != 0;
}

}  // namespace

std::string LandscapeNumberText(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    // Only text with a decimal point is trimmed, or "100" would shrink to "1". The point also
    // stops the loop. For example, 2.50 becomes "2.5", 3.00 becomes "3", and -0.001 passes through
    // "-0.00" and "-0" to "0".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

int LandscapeControl(int command) {
    // Slots count from 1, which leaves 0 free to mean not found. The window is compared as well
    // because the registry also holds the controls of other windows.
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& r = ControlRegistry[e];
        if (r[RegistryWindow] == DialogWindowHandle && r[RegistryCommand] == command) return r[RegistrySlot];
    }
    return 0;
}

LandscapeEditorSize LandscapeEditorWindowSize() {
    const int c = CharWidth, h = CharHeight;
    LandscapeEditorSize s;
    // The three terms are the columns as the builders place them; the first two add up to
    // RightLeft(). With c = 8 and a 17 pixel scroll bar the width is 238 + 272 + 325 = 835.
    s.width = (29 * c + 6) + (2 * c + kPreviewSize) + (3 * c + 3 * kThumb + 4 * kThumbGap + ScrollWidth() + 4);
    const int left =
        std::max(3 * h + kPreviewSize, 10 * h + 22 + (2 * h + 5) + 12 * h + (h + h / 2) + 16 + (h + 2) + h);
    const int right = h + kThumbRows * (h + kThumb + 7) + 10 + 2 * h + 4 + h / 2 + 1 + std::max(h, 28);
    // The taller column decides. With h = 16 the left candidates are 304 and 485 and the right
    // column needs 511, so the client height is 511 + 32 + 12 + 8 = 563. The bottom row then
    // starts at 523 and its buttons end at 547.
    s.contentHeight = std::max(left, right);
    s.clientHeight = s.contentHeight + 2 * h + 12 + h / 2;
    return s;
}

void ShowLandscapeEditedMarker() {
    const int m = LandscapeEditedMarker;
    // Does nothing without a live label. The Hidden test below avoids showing it again on every
    // brush turn or other call.
    if (m <= 0 || ControlWindow(m) == -1) return;
    if (ControlDetailTable[static_cast<std::size_t>(m)].Hidden) ShowControl(m);
}

void BuildLandscapeEditorWindow(int contentHeight) {
    // Build and Close share the bottom row, under the content.
    const int bottomRow = contentHeight + CharHeight / 2 + 4;
    BuildLeftColumn(bottomRow);
    BuildMiddleColumn(bottomRow);
    BuildRightColumn();
    BuildLandscapePage(1);
}

void BuildLandscapePage(int mode) {
    switch (LandscapePage) {
        case 0:
            BuildLandscapeBasicPage(mode);
            break;
        case 1:
            BuildLandscapeEffectsPage(mode);
            break;
        default:
            BuildLandscapeEditPage(mode);
            break;
    }
}

void ShowLandscapePage(int page) {
    if (page == LandscapePage) return;
    // The order matters: BuildLandscapePage works on LandscapePage, so the old page is removed
    // before the number changes and the new one is created after it.
    BuildLandscapePage(0);
    LandscapePage = static_cast<std::int16_t>(page);
    BuildLandscapePage(1);
    // Here page is used as an index into the three commands, so it must be 0, 1 or 2. The button
    // is set only if it isn't on yet, as it may be after a click.
    const int tab = LandscapeControl(kPageCommands[page]);
    if (tab > 0 && ControlValue[tab] != 1) SetOptionButton(tab, 1);
    if (FracRenderFrame)
        plat::SetWindowCursor(FracRenderFrame, page == 2 ? plat::CursorShape::Cross : plat::CursorShape::Arrow);
}

void dfracObParts_Click() {
    // No list or no selection leaves the division unchanged. Entries 0 to 4 are stored as they
    // are.
    const int k = dfracObParts ? plat::GetListIndex(dfracObParts) : -1;
    if (k >= 0 && k <= 4) LandscapeDivision = k;
}

void RunLandscapeEditorLoop() {
    bool first = true;
    while (LandscapeTurn(first)) first = false;
}

void RunLandscapeEditor() {
    Win4DialogId = LandscapeEditorId;
    ForgetLandscapeThumbnails();
    // Loads the texts into LanguageLine[1] to [18]. It must come before the window is opened,
    // which uses entry 1 as its title, and before the columns are built from the others.
    ReadLanguageSection(255, 1, 18);
    const LandscapeEditorSize size = LandscapeEditorWindowSize();
    const plat::WindowId w =
        OpenDialogWindow(DialogWindowNumbers[0], LanguageLine[1], size.width, size.clientHeight, LandscapeEditorId);
    if (w == 0) {
        Win4DialogId = 0;
        return;
    }
    Win4DialogId = LandscapeEditorId;
    // Cleared here and tested after the loop: a nonzero value then means that the scene was
    // changed.
    DialogModified = 0;
    LandscapeImage.assign(static_cast<std::size_t>(LandscapeGridX) * LandscapeGridZ * 3, 0);
    BuildLandscapeEditorWindow(size.contentHeight);
    // A request left over from before would end the loop in its very first turn.
    DialogCloseRequested = 0;
    RunLandscapeEditorLoop();

    ReleaseMainWindow();
    // The controls go first, then the buffers and frames, and only then are the slots forgotten
    // and the window closed.
    DestroyWindowControls(w);
    LandscapeImage.clear();
    PreviewBuffer.clear();
    ForgetLandscapeThumbnails();
    ReleaseFrames();
    ForgetSlots();
    CloseDialogWindow(DialogWindowNumbers[0], LandscapeEditorId);
    Win4DialogId = 0;

    // Closing without a change to the scene ends here, so no viewport is redrawn and no scene undo
    // step is made.
    if (!DialogModified) return;
    SetAllViewportsDirty(true);
    PostPaintToDirtyViewports();
    ToolStateDirty = 1;
    SceneChanged = 1;
    PushUndoStep(CommonText[kNewObjectText] + UndoCaption);
}
