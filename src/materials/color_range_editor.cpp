// The colour-range editor's window, its loop and its commands.
#include "materials/color_range_editor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "desk/desk_state.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "materials/color_map_file.h"
#include "materials/color_range_state.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "platform/sys/paths.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/colormap_bar.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/tooltips.h"
#include "ui/ui_hooks.h"
#include "ui/ui_palette.h"

namespace {

// Opens the colour-range window, runs its loop and hands the edited map back to the caller.
// RunColorRangeEditor copies the map into shared working, original and drawn copies, builds the
// controls, and lets the loop turn mouse, keys and buttons into command numbers for
// HandleColorRangeCommand. The commands change ColorRangeWorkMap or the library grid, and the
// ruler code redraws from the same shared state. The language lines must be loaded before the
// window is opened, because its title and all captions come from them.
constexpr int PositionSlot = 54;
constexpr int HelpTopic = 99;
constexpr int Section = 260;
constexpr int SectionLines = 12;
// Marks a DialogPosition row without a remembered place; the window is then centred.
constexpr int NoPosition = -1111;

std::vector<std::string> Lines;
// No bounds check: RunColorRangeEditor resizes Lines to SectionLines + 1, so indexes 0 to 12 exist
// even when the language section came up short.
const std::string& Line(int n) { return Lines[static_cast<std::size_t>(n)]; }

plat::WindowId ThumbFrame = 0, ThumbScroll = 0, FolderCombo = 0;
int RecentButton = 0;
std::int16_t EditorState = 0;

int Vs() { return plat::GetSystemMetric(plat::Metric::VScrollWidth); }
// Shared by both group boxes and by the window height, so the two sides end level and the button
// row below them fits.
int BoxHeight() { return 8 * CharHeight + CharHeight / 2 + 171 + std::max(CharHeight, 28); }

void Tip(int slot, int line) {
    if (slot > 0) ControlTooltip[static_cast<std::size_t>(slot)] = Line(line);
}

void BuildEditorSide(plat::WindowId w) {
    // The number after the window in each CreateButton call is the command that
    // HandleColorRangeCommand switches on, so the two must be changed together.
    const int cw = CharWidth, ch = CharHeight, H = BoxHeight();
    CreateGroupBox(w, cw, ch / 2, 7 * cw + 300, H, Line(2), 0, GroupBoxFrame);
    ColorRangeBar = CreateColorMapBar(w, 3 * cw, ch / 2 + 2 * ch, 300, 24, &ColorRangeWorkMap);
    const auto bar = static_cast<std::size_t>(ColorRangeBar);
    ColorRangePositionLabel = CreateLabel(w, ControlRight[bar] + cw, 2 * ch + 12, "0.00");
    const int y1 = ch / 2 + 3 * ch + 45;
    ColorRangeActionLabel = CreateLabel(w, 3 * cw, y1, Line(3));
    ColorRangeSwatchButton = CreateButton(w, 4, 3 * cw, y1 + ch, 8 * cw, ch + 8, "", ButtonColorSwatch, 0, "", "");
    Tip(ColorRangeSwatchButton, 3);
    const int swatchRight = ControlRight[static_cast<std::size_t>(ColorRangeSwatchButton)];
    ColorRangeDeleteButton =
        CreateButton(w, 6, swatchRight + 4 * cw, y1 + ch + 1, 10 * cw, ch + 6, Line(4), 0, 0, "", "");
    // Starts disabled because the cursor opens on entry 1, which cannot be deleted. ShowReadouts
    // enables the button once the cursor sits on entry 2 or later.
    EnableControl(ColorRangeDeleteButton, false);
    const int rowY = ch / 2 + H + ch / 2 + 2;
    CreateButton(w, 10, 2 * cw, rowY, 2 * cw + 150, ch + 8, Line(5), 0, 0, "", "");
    CreateButton(w, 11, 5 * cw + 150, rowY, 2 * cw + 150, ch + 8, Line(6), ButtonDefault, 0, "", "");
}

void BuildLibrarySide(plat::WindowId w) {
    const int cw = CharWidth, ch = CharHeight, H = BoxHeight(), vs = Vs();
    // The left box begins at cw and is 7 * cw + 300 wide; one more cw is the gap between the
    // boxes.
    const int x = cw + 7 * cw + 300 + cw, top = ch / 2, width = 344 + vs;
    CreateGroupBox(w, x, top, width, H, "", 0, GroupBoxFrame);
    const ThumbnailGrid& g = ColorMapGrid;
    const int frameW = ThumbnailFrameWidth(g), frameH = ThumbnailFrameHeight(g);
    plat::ControlSpec spec;
    spec.parent = w;
    spec.rect = {x, top, x + frameW, top + frameH};
    spec.name = "ColRangeThumbFrame";
    ThumbFrame = plat::CreateFrame(spec, UiColor(UiFaceLightRgb), false);
    spec.rect = {x + width - vs - 2, top + 1, x + width, top + frameH - 1};
    spec.name = "dColRangeThumbScroll";
    // Stays hidden until FirstTurn has listed the files and called UpdateColorMapScroll.
    spec.visible = false;
    ThumbScroll = plat::CreateScrollBar(spec, true);
    int y = top + frameH + 4;
    Tip(CreateButton(w, 16, x + 2, y, 28, 28, "", ButtonImage, 0, "b35.bmp", "db35.bmp"), 7);
    RecentButton = CreateButton(w, 17, x + 32, y, 13, 28, "", ButtonImage, 0, "b41.bmp", "db41.bmp");
    Tip(RecentButton, 8);
    const int rootLabel = CreateDimLabel(w, x + 48, y + (28 - ch) / 2, ColorMapLibraryRoot);
    ControlRight[static_cast<std::size_t>(rootLabel)] = x + width - 2;
    y += 28 + 4;
    const int folderLabel = CreateDimLabel(w, x + cw, y + 3, Line(9));
    // The list starts where the caption ends, so a longer translation narrows the list instead of
    // running under it.
    const int comboLeft = ControlRight[static_cast<std::size_t>(folderLabel)] + cw;
    FolderCombo = CreateDropDownList(w, comboLeft, y, x + width - 2 - comboLeft, "ComboColRangeVBpath", 8);
    // Three buttons and four gaps of cw share the box. With cw = 8 and a scroll bar of 17, bw is
    // (361 - 32) / 3 = 109, which fills 359 of the 361 pixels.
    const int bw = (344 + vs - 4 * cw) / 3, by = top + H - ch - 10;
    for (int i = 0; i < 3; ++i)
        CreateButton(w, 13 + i, x + cw + i * (bw + cw), by, bw, ch + 4, Line(10 + i), 0, 0, "", "");
    // From here the library code works on these windows, so they must be detached before they are
    // destroyed.
    AttachLibraryControls(ColorMapLibrary, ThumbFrame, ThumbScroll, FolderCombo, rootLabel);
}

void DestroyToolkitControls() {
    for (plat::WindowId* c : {&ThumbFrame, &ThumbScroll, &FolderCombo}) {
        // A window may already be gone, so it is tested first; the handle is cleared either way,
        // which makes a second call harmless.
        if (*c && plat::WindowExists(*c)) plat::DestroyWindow(*c);
        *c = 0;
    }
}

void FirstTurn(plat::WindowId w) {
    // The window was created hidden and appears only now, with all its controls in place. The list
    // is filled before the scroll bar and the grid, which both depend on it.
    plat::ShowWindow(w, true);
    ListColorMapFiles();
    UpdateColorMapScroll();
    DrawThumbnailGrid(ColorMapGrid, ColorMapLibrary);
    DrawColorRange();
    if (ThumbFrame) plat::InvalidateRect(ThumbFrame, nullptr, true);
}

// Command 13: the saved name is selected and scrolled into view.
void SaveToLibrary() {
    bool saved = false;
    SaveColorMapToLibrary(saved);
    if (!saved) return;
    // Listed again before the search, because the new file may shift the index of the others.
    ListColorMapFiles();
    ThumbnailGrid& g = ColorMapGrid;
    // The comparison is exact, so the name is brought to lower case first. When no item matches,
    // the old selection stays.
    const std::string wanted = LowerAscii(ColorMapLibraryName);
    for (int i = 1; i <= g.ItemCount; ++i)
        if (ColorMapFileList[static_cast<std::size_t>(i - 1)] == wanted) {
            g.SelectedItem = i;
            break;
        }
    // Puts the selected row last in view, or stays at the top when it fits there. With 3 columns
    // and 4 visible rows, item 14 is in row (14 + 2) / 3 = 5, so TopRow becomes 1.
    g.TopRow = std::max(0, (g.SelectedItem + g.Columns - 1) / g.Columns - g.VisibleRows);
    UpdateColorMapScroll();
    DrawThumbnailGrid(g, ColorMapLibrary);
}

// Command 15: asks first; the selection moves to the previous map.
void DeleteFromLibrary() {
    const std::string path = SelectedColorMapPath();
    if (!path.empty() && plat::IsRegularFile(path)) {
        const std::string name = ColorMapFileList[static_cast<std::size_t>(ColorMapGrid.SelectedItem - 1)] + ".qvc";
        if (!ConfirmLibraryFileDelete(Win8Handle, name)) return;
        plat::DeleteFile(path);
        // Held at 1, so deleting the first map selects the one that takes its place. The lists are
        // read again even when the file had already gone.
        ColorMapGrid.SelectedItem = std::max(ColorMapGrid.SelectedItem - 1, 1);
    }
    ListColorMapFiles();
    UpdateColorMapScroll();
    DrawThumbnailGrid(ColorMapGrid, ColorMapLibrary);
}

void Reset() {
    // Only the map goes back; the cursor keeps its position, and the redraw works out anew which
    // entry lies under it.
    ColorRangeWorkMap = ColorRangeOriginalMap;
    DrawColorRange();
    if (ColorRangeBar > 0) {
        InvalidateControl(Win8Handle, ColorRangeBar);
        plat::UpdateWindow(Win8Handle);
    }
}

plat::WindowId OpenEditorWindow(plat::WindowId owner) {
    const int cw = CharWidth, ch = CharHeight;
    const int width = 10 * cw + 650 + Vs();
    // The button row ends ch / 2 + 2 above this client height, after rowY and a button height of
    // ch + 8.
    const int height = DialogOuterHeight(ch / 2 + BoxHeight() + 2 * ch + 12);
    int left = static_cast<int>(std::lround((ScreenWidth - width) / 2.0));
    int top = static_cast<int>(std::lround((ScreenHeight - height) / 2.0));
    // The table's size is tested before the slot is read, so an empty or shorter table leaves the
    // centred position.
    if (!DialogPosition.Empty() && PositionSlot <= DialogPosition.Upper(0) &&
        DialogPosition(PositionSlot, 0) != NoPosition) {
        left = DialogPosition(PositionSlot, 0);
        top = DialogPosition(PositionSlot, 1);
    }
    plat::WindowParams p;
    p.owner = owner;
    p.style = plat::kStyleDialog;
    p.rect = {left, top, left + width, top + height};
    p.title = Line(1);
    p.visible = false;
    p.background = plat::GetSysColor(plat::SysColor::ButtonFace);
    return OpenSharedDialogWindow(Win8Number, p);
}

}  // namespace

void BuildColorRangeEditor() {
    const plat::WindowId w = Win8Handle;
    BuildEditorSide(w);
    BuildLibrarySide(w);
    FillColorMapFolderCombo();
}

void HandleColorRangeCommand(std::int16_t& state) {
    if (state != DialogCommandPending) return;
    switch (DialogCommand) {
        case 4:
            // DrawMarkers sets this on each redraw, so it tells whether the cursor stood on an
            // entry when the window was last drawn.
            if (ColorRangeCursorEntry)
                ChangeColorMapEntryColor();
            else
                AddColorMapEntry();
            break;
        case 6:
            DeleteColorMapEntry();
            break;
        case 10:
            Reset();
            break;
        case 11:
            // The one command that clears the state, which the loop takes as its sign to end.
            state = 0;
            break;
        case 13:
            SaveToLibrary();
            break;
        case 14:
            LoadColorMapFile();
            break;
        case 15:
            DeleteFromLibrary();
            break;
        case 16:
            ChooseColorMapLibraryRoot();
            break;
        case 17:
            ShowRecentFoldersMenu(ColorMapLibrary, RecentButton);
            break;
        default:
            break;
    }
}

void RunColorRangeEditorLoop() {
    const plat::WindowId w = Win8Handle;
    bool first = true;
    for (;;) {
        if (!BeginDialogTurn(w, first, true, EditorState)) break;
        if (first) FirstTurn(w);
        first = false;
        TrackColorRangeMouse();
        if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1) ShowHelpTopic(1, HelpTopic);
        if (KeyMessage == plat::kMsgChar) HandleControlKeys(w, EditorState, DialogCommand);
        // A request to close the window is turned into command 11, the same path as the close
        // button. It replaces whatever command was waiting in this turn.
        if (DialogCloseRequested) {
            DialogCloseRequested = 0;
            EditorState = DialogCommandPending;
            DialogCommand = 11;
        }
        // A state of 0 has two meanings here: before the handler it is an idle turn, after the
        // handler it means that command 11 ran.
        if (EditorState == 0) continue;
        HandleColorRangeCommand(EditorState);
        if (EditorState == 0) break;
    }
}

void RunColorRangeEditor(plat::WindowId owner, ColorMapRecord& map, bool& changed) {
    changed = false;
    // The editor runs nested in another dialog: that dialog's loop state comes back afterwards.
    const auto callerState = DialogLoopState;
    const auto callerCommand = DialogCommand;
    const auto callerOwnerId = Win8DialogId;
    Win8DialogId = OwnerColorRangeEditor;
    ReadLanguageSection(Section, 1, SectionLines);
    Lines.assign(LanguageLine.begin(),
                 LanguageLine.begin() + std::min<std::size_t>(LanguageLine.size(), SectionLines + 1));
    Lines.resize(SectionLines + 1);
    // Shared with the ruler code, which puts this text back on the label when no entry lies under
    // the cursor.
    ColorRangeActionText = Line(3);
    const plat::WindowId w = OpenEditorWindow(owner);
    if (!w) {
        Win8DialogId = callerOwnerId;
        return;
    }
    Win8DialogId = OwnerColorRangeEditor;
    const bool ownerShown = owner && plat::WindowExists(owner);
    if (ownerShown) plat::EnableWindow(owner, false);

    // Three copies are kept: the working map is edited, the original serves Reset, and the drawn
    // one tells the ruler which markers to erase.
    ColorRangeWorkMap = ColorRangeOriginalMap = ColorRangeDrawnMap = map;
    // Nothing is on the screen yet, so the first draw must not erase old marks.
    ColorRangeDrawn = 0;
    ColorRangeCursor = 0;
    ColorRangeCursorEntry = 1;
    ColorRangeDraggedEntry = 0;
    ColorRangeCursorZoneLit = ColorRangeEntryZoneLit = 0;
    ColorRangePressStarted = ColorRangeCursorDrag = ColorRangeEntryDrag = 0;
    // No client point inside the zones has these coordinates, so the first press counts as a
    // movement even if the mouse then stays still.
    ColorRangeLastMouseX = ColorRangeLastMouseY = -1;
    BuildColorRangeEditor();

    DialogCloseRequested = 0;
    RunColorRangeEditorLoop();
    DialogCloseRequested = 0;

    if (ownerShown) {
        // The owner is enabled while the editor still exists; a window system of the Win32 kind
        // would otherwise activate some other window when the editor closes.
        plat::EnableWindow(owner, true);
        plat::BringToTop(owner);
    }
    if (plat::WindowExists(w)) DestroyWindowControls(w);
    // Must come before the copy below, which makes both maps equal. It compares the bytes of
    // unused entries too, and a colour changed and then changed back counts as no change.
    changed = std::memcmp(&map, &ColorRangeWorkMap, sizeof(ColorMapRecord)) != 0;
    map = ColorRangeWorkMap;
    DetachLibraryControls(ColorMapLibrary);
    // With the bar's slot at 0 the ruler's drawing and mouse tracking return at once, so a late
    // paint does not touch controls that are gone.
    ColorRangeBar = ColorRangePositionLabel = ColorRangeActionLabel = 0;
    ColorRangeSwatchButton = ColorRangeDeleteButton = RecentButton = 0;
    DestroyToolkitControls();
    CloseDialogWindow(Win8Number, PositionSlot);
    Win8Handle = 0;
    Win8DialogId = 0;
    DialogLoopState = callerState;
    DialogCommand = callerCommand;
}
