// The background editor's type panel, its sky page tabs and the switch of the background type.
#include "environment/background_type_panel.h"

#include <algorithm>
#include <vector>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/dialog_windows.h"
#include "environment/background_editor.h"
#include "environment/background_page_rules.h"
#include "environment/sky_pages.h"
#include "environment/sky_values.h"
#include "materials/color_range_editor.h"
#include "materials/material_editor_state.h"
#include "materials/picture_chooser.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/dials.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/standard_texts.h"

namespace {

constexpr int DialCommand = 9, AngleField = 11, PictureButton = 13, ColorMapButton = 33, LayerOnlyCheck = 57;
constexpr int PageCount = 7;
constexpr int BackgroundTrackMask = 8;
// The tab command of each page and the row that holds it (0 row A, 1 row B).
constexpr int TabCommand[PageCount] = {124, 125, 126, 127, 131, 205, 208};
// Pages 0, 2 and 4 stand in row A, pages 1, 3, 5 and 6 in row B. RowWidths must list one width
// fewer than each row has pages.
constexpr int TabRow[PageCount] = {0, 1, 0, 1, 0, 1, 1};

// The panel's controls (destroyed by mode 0) and the tabs by page.
std::vector<int> PanelSlots;
int TabSlots[PageCount] = {};
int PanelAngleField = 0, PanelDial = 0, PanelPictureButton = 0, PanelColorMapButton = 0;
// The type whose panel stands (mode 0 removes what was made for it); -1 none.
int BuiltType = -1;

int Cw() { return CharWidth; }
int Ch() { return CharHeight; }
int Hh() { return CharHeight / 2; }
bool IsSky(int type) { return type == 1 || type == 2; }

// Registers a slot for removal by mode 0 of BuildBackgroundTypePanel; a panel control made without
// it would be left standing.
int Keep(int slot) {
    PanelSlots.push_back(slot);
    return slot;
}

std::vector<std::string> ReadLines(int section, int count) {
    ReadLanguageSection(section, 1, count);
    return {LanguageLine.begin() + 1, LanguageLine.begin() + 1 + count};
}

// The width each tab's caption needs (its text and the slanted edges), measured when the
// panel is built; 0 before.
int TabNeed[PageCount] = {};

// The usual tab widths of a row in a place (front or behind), the last one left out.
std::vector<int> RowWidths(int row, bool front) {
    const int cw = Cw();
    if (row == 0) return front ? std::vector<int>{8 * cw, 8 * cw} : std::vector<int>{7 * cw, 7 * cw};
    if (front) return {7 * cw, 6 * cw, 9 * cw};
    // A row behind is narrower. With CharWidth 8 these tabs get 54, 46 and 70 pixels, against 56,
    // 48 and 72 in front.
    const int less = cw / 4;
    return {7 * cw - less, 6 * cw - less, 9 * cw - less};
}

// The widths of a row's tabs, the last one included, spanning `span` pixels with one pixel of
// overlap between neighbours: the usual widths, except that a tab whose caption does not fit
// takes what it lacks from the tabs with room to spare, the roomiest first.
std::vector<int> FittedRowWidths(int row, bool front, int span) {
    std::vector<int> widths = RowWidths(row, front);
    int used = 0;
    for (int w : widths) used += w - 1;
    // The last tab takes the rest of the span. For row A in front with CharWidth 8 the span is
    // 215: two tabs of 64 use 126 after overlap, which leaves 89.
    widths.push_back(span - used);
    std::vector<int> need;
    // Collected in page order, so need[i] and widths[i] speak of the same tab. Both lists must
    // have equal length.
    for (int p = 0; p < PageCount; ++p)
        if (TabRow[p] == row) need.push_back(TabNeed[p]);
    const auto spare = [&](std::size_t j) { return widths[j] - need[j]; };
    for (std::size_t i = 0; i < widths.size(); ++i) {
        int lack = need[i] - widths[i];
        // Widths 64, 64, 89 with needs 80, 50, 60: the first tab lacks 16, the third has 29 to
        // spare against 14, so the result is 80, 64, 73. The sum stays the same, so the row still
        // fills its span.
        while (lack > 0) {
            std::size_t donor = i;
            for (std::size_t j = 0; j < widths.size(); ++j)
                if (j != i && spare(j) > 0 && (donor == i || spare(j) > spare(donor))) donor = j;
            // No other tab has room, so this one stays too narrow. Without the break the tab would
            // be its own donor and the loop would not end.
            if (donor == i) break;
            // Capped by the donor's spare room, so a donor never falls below its own need; what is
            // still lacking is sought from the next roomiest tab.
            const int moved = std::min(lack, spare(donor));
            widths[donor] -= moved;
            widths[i] += moved;
            lack -= moved;
        }
    }
    return widths;
}

// A caption's width on a tab: its text without the accelerator mark and the tab's edges.
int TabCaptionNeed(plat::WindowId w, std::string caption) {
    caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
    return ControlTextExtent(w, caption).cx + 10;
}

void BuildColorRangePanel(plat::WindowId w) {
    const int cw = Cw(), ch = Ch(), h = Hh();
    const auto s38 = ReadLines(38, 2);
    const auto s39 = ReadLines(39, 1);
    const int fieldTop = 8 * ch + 3 * h;
    PanelAngleField = Keep(
        CreateSpinFieldAt(w, AngleField, 0, 6, 2 * cw, fieldTop, 23 * cw, s38[1], OneDecimalText(ColorRangeAngle), 1));
    // The dial starts at 4 * ch + 2 * h, so with this size it ends exactly at fieldTop: with
    // CharHeight 16, 80 + 72 = 152.
    const int size = 4 * ch + h;
    // The field is made before the dial, though it stands below it, because the dial is centred on
    // the field's value box.
    const int valueMiddle = (ControlValueLeft[PanelAngleField] + ControlValueRight[PanelAngleField]) / 2;
    PanelDial = Keep(CreateDial(w, DialCommand, valueMiddle - size / 2, 4 * ch + 2 * h, size, size, "",
                                OneDecimalText(ColorRangeAngle), 270, 0, 0));
    int y = fieldTop + ch + 2 * h;
    const int label = Keep(CreateDimLabel(w, 2 * cw, y, s39[0]));
    y = ControlBottom[label] + 4;
    PanelColorMapButton =
        Keep(CreateButton(w, ColorMapButton, 2 * cw, y, 25 * cw, ch + 10, "", ButtonColorMap, 0, "", ""));
    // The button refers to the background's own colour map, so after an edit ColorRangeCommand
    // only has to repaint it.
    ControlDetailTable[PanelColorMapButton].ColorMap = &BackgroundColorMap;
    ControlTooltip[PanelColorMapButton] = StandardButtonText5;
    Keep(CreateSeparator(w, 2 * cw, y + ch + 10 + h, 25 * cw));
}

void BuildSkyPanel(plat::WindowId w) {
    const int cw = Cw(), ch = Ch(), h = Hh();
    const auto s35 = ReadLines(35, 8);
    const int group = NextOptionGroup(w);
    // All captions are measured before the first tab is placed, since the place of a tab depends
    // on the needs of its whole row.
    for (int p = 0; p < PageCount; ++p) TabNeed[p] = TabCaptionNeed(w, s35[static_cast<std::size_t>(p)]);
    for (int p = 0; p < PageCount; ++p) {
        const SkyTabPlace r = SkyTabRect(p, SkyEditorPage);
        // The tabs share one option group, and only the current page's tab is created pressed.
        const int flags = ButtonOption | ButtonPageTab | (p == SkyEditorPage ? ButtonCreatedOn : 0);
        TabSlots[p] = Keep(CreateButton(w, TabCommand[p], r.left, r.top, r.width, r.height,
                                        s35[static_cast<std::size_t>(p)], flags, group, "", ""));
    }
    const BackgroundEditorLayout L = BackgroundLayout();
    const int top = 7 * ch + h + 10;
    Keep(CreateGroupBox(w, cw, top, 27 * cw, h + L.H - top, "", 0, GroupBoxFrame));
    const int x = L.previewLeft + cw;
    const int y = L.previewSeparator + h;
    // Its caption is the eighth text of the section, after the seven tab captions.
    Keep(CreateButton(w, LayerOnlyCheck, x, y, 0, ch + 2, s35[7],
                      ButtonCheckBox | (PreviewCurrentLayerOnly ? ButtonCreatedOn : 0), 0, "", ""));
    Keep(CreateSeparator(w, x, y + ch + 2 + h, 240));
    // The page's controls are not in PanelSlots; mode 0 removes them separately through
    // ShowSkyEditorPage(0).
    ShowSkyEditorPage(1);
}

void BuildPicturePanel(plat::WindowId w) {
    const int cw = Cw(), ch = Ch(), h = Hh();
    const auto s38 = ReadLines(38, 1);
    const int y0 = BackgroundLayout().typeComboTop + 2 * ch;
    const int label = Keep(CreateLabel(w, 2 * cw, y0, s38[0]));
    const int y = ControlBottom[label] + 4;
    PanelPictureButton = Keep(CreateButton(w, PictureButton, 2 * cw, y, 18 * cw, ch + 6,
                                           FitPictureCaption(BackgroundBitmapFile), 0, 0, "", ""));
    Keep(CreateSeparator(w, 2 * cw, y + ch + 6 + h, 25 * cw));
    const BackgroundEditorLayout L = BackgroundLayout();
    const plat::Rect column{Cw(), h, 28 * Cw(), h + L.H};
    if (plat::WindowExists(w)) plat::InvalidateRect(w, &column, true);
}

// Every tab at its place for the front page.
void PlaceTabs(int front) {
    for (int p = 0; p < PageCount; ++p) {
        if (!TabSlots[p]) continue;
        const SkyTabPlace r = SkyTabRect(p, front);
        // SetControlRect takes the last pixel inside the control, not a width, hence the - 1.
        SetControlRect(TabSlots[p], r.left, r.top, r.left + r.width - 1, r.top + r.height - 1);
    }
}

int PageOfTab(int command) {
    for (int p = 0; p < PageCount; ++p)
        if (TabCommand[p] == command) return p;
    return -1;
}

void ColorRangeCommand() {
    EnsureKeyRoomForObject(BackgroundObject, BackgroundTrackMask);
    // Room for the key is settled before the editor opens, so no colour range is edited that could
    // not be recorded.
    if (!KeyCapacityOk) return;
    bool changed = false;
    RunColorRangeEditor(DialogWindowHandle, BackgroundColorMap, changed);
    // Done before `changed` is tested, so the background editor becomes active again even when the
    // colour range was left as it was.
    if (DialogWindowHandle && plat::WindowExists(DialogWindowHandle)) plat::ActivateWindow(DialogWindowHandle);
    if (!changed) return;
    const int slot = BackgroundEditorSlot(ColorMapButton);
    if (slot) InvalidateControl(DialogWindowHandle, slot);
    SetKeyAtCurrentFrame(BackgroundObject, BackgroundTrackMask, true);
    SceneModified = 1;
    PendingPreviewUpdate = 1;
}

void PictureCommand() {
    std::string name;
    if (!ChoosePictureName(name, true)) return;
    BackgroundBitmapFile = name;
    if (PanelPictureButton) SetControlCaption(PanelPictureButton, FitPictureCaption(name));
    const int b = BackgroundObject;
    // The name is held twice, in BackgroundBitmapFile and in layer 0 of the background object, and
    // both must be set together. No key is recorded for it.
    if (b >= 1 && b <= ObjectCount) BitmapLayerFile(0, b) = name;
    PendingPreviewUpdate = 1;
    SceneModified = 1;
}

}  // namespace

std::string FitPictureCaption(const std::string& name) {
    if (name.size() <= 16) return name;
    // Three dots and 13 characters fill the limit of 16: "mountains_at_dawn.bmp" becomes
    // "...s_at_dawn.bmp".
    return "..." + name.substr(name.size() - 13);
}

SkyTabPlace SkyTabRect(int page, int front) {
    const int cw = Cw(), ch = Ch(), h = Hh();
    const int row = TabRow[std::clamp(page, 0, PageCount - 1)];
    const bool inFront = row == TabRow[std::clamp(front, 0, PageCount - 1)];
    // These are the values of the front row. Its tabs are ch + 5 high and so end at 7 * ch + h +
    // 10, the top of the group box.
    int x = cw, width = 27 * cw - 1, y = 6 * ch + h + 5;
    if (!inFront) {
        // The row behind ends where the front row begins: with CharHeight 16 it spans 88 to 109.
        // It is also indented, by a full character for row A and by half of one for row B.
        y = 5 * ch + h;
        x = row == 0 ? 2 * cw : cw + cw / 2;
        width = row == 0 ? 25 * cw : 26 * cw;
    }
    const std::vector<int> widths = FittedRowWidths(row, inFront, width);
    int index = 0;
    // Counts the earlier pages of the same row: for page 3 only page 1 qualifies, so its index is
    // 1.
    for (int p = 0; p < page; ++p) index += TabRow[p] == row;
    int left = x;
    // Neighbours share one pixel, matching the overlap FittedRowWidths allowed for.
    for (int i = 0; i < index; ++i) left += widths[static_cast<std::size_t>(i)] - 1;
    return {left, y, widths[static_cast<std::size_t>(index)], ch + 5};
}

SkyPageText SkyPageLanguageStart(int page) {
    static const SkyPageText starts[PageCount] = {{40, 1}, {36, 1}, {36, 25}, {36, 36}, {36, 60}, {36, 67}, {48, 1}};
    return starts[std::clamp(page, 0, PageCount - 1)];
}

void ShowSkyEditorPage(int mode) {
    if (mode == 0) {
        RemoveSkyEditorPage();
        return;
    }
    const SkyPageText start = SkyPageLanguageStart(SkyEditorPage);
    // If the language text does not open, no page is built and there is nothing to close.
    if (!OpenLanguageText()) return;
    SeekLanguageSection(start.section);
    if (SkyEditorPage == 2) {
        // The atmosphere page takes its texts from slots 1 to 11.
        ReadLanguageLines(1, 24);
        ReadLanguageLines(1, 11);
    } else {
        for (int i = 1; i < start.line; ++i) ReadLanguageLine();
    }
    // Runs while the language text is still open, so the page's builder can read on from the line
    // reached above.
    BuildSkyEditorPageContent(SkyEditorPage);
    CloseLanguageText();
}

void BuildBackgroundTypePanel(int mode) {
    const plat::WindowId w = DialogWindowHandle;
    if (mode == 0) {
        // Decided by BuiltType and not by BackgroundType, which may have changed since the panel
        // was built.
        if (IsSky(BuiltType)) ShowSkyEditorPage(0);
        for (int slot : PanelSlots)
            if (ValidControlSlot(slot) && ControlSlotUsed[slot]) DestroyControl(slot);
        PanelSlots.clear();
        // Zeroed slots tell PlaceTabs and the other handlers that the control is gone; slot
        // numbers kept here could later belong to another control.
        std::fill(std::begin(TabSlots), std::end(TabSlots), 0);
        PanelAngleField = PanelDial = PanelPictureButton = PanelColorMapButton = 0;
        BuiltType = -1;
        return;
    }
    if (!w) return;
    // Set only when a window exists. It stays -1 otherwise, which FollowLoadedBackgroundType reads
    // as no panel standing.
    BuiltType = BackgroundType;
    if (BackgroundType == 0)
        BuildColorRangePanel(w);
    else if (IsSky(BackgroundType))
        BuildSkyPanel(w);
    else if (BackgroundType == 5)
        BuildPicturePanel(w);
}

void SwitchSkyEditorPage(int command) {
    const int page = PageOfTab(command);
    if (page < 0 || page == SkyEditorPage) return;
    // Within one row the tabs stay where they are; only a page from the other row moves all seven.
    if (TabRow[page] != TabRow[SkyEditorPage]) {
        PlaceTabs(page);
        const int cw = Cw(), ch = Ch(), h = Hh();
        // Covers both rows of tabs and reaches just past the top line of the group box at 7 * ch +
        // h + 10.
        const plat::Rect both{cw, 5 * ch + h, 28 * cw, 7 * ch + h + 11};
        if (DialogWindowHandle && plat::WindowExists(DialogWindowHandle))
            plat::InvalidateRect(DialogWindowHandle, &both, true);
    }
    // The old page goes while SkyEditorPage still names it. The new number must then be set before
    // ShowSkyEditorPage(1), which builds whatever page it names.
    ShowSkyEditorPage(0);
    SkyEditorPage = static_cast<std::int16_t>(page);
    if (TabSlots[page]) SetOptionButton(TabSlots[page], 1);
    ShowSkyEditorPage(1);
}

void SelectBackgroundTypeEntry() {
    if (!d28h1Combo) return;
    plat::SetListIndex(d28h1Combo, BackgroundType == 0 ? 0 : BackgroundType == 5 ? 2 : 1);
}

void d28h1Combo_Click() {
    const int stored = BackgroundType == 0 ? 0 : BackgroundType == 5 ? 2 : 1;
    if (ComboClickRefused(d28h1Combo, stored)) return;
    const int entry = plat::GetListIndex(d28h1Combo);
    if (entry < 0) return;
    // The single sky entry stands for two types: 2 when SkyCloudsOn is set, otherwise 1. Choosing
    // it again while type 2 stands and clouds are on changes nothing.
    const int type = entry == 0 ? 0 : entry == 1 ? (SkyCloudsOn ? 2 : 1) : 5;
    if (type == BackgroundType) return;
    // The old panel is removed before BackgroundType changes, and the new one is built from the
    // new value.
    BuildBackgroundTypePanel(0);
    BackgroundType = static_cast<std::int16_t>(type);
    BuildBackgroundTypePanel(1);
    const int b = BackgroundObject;
    // Layer 0 of the background object carries the picture, so it is on for type 5 only.
    if (b >= 1 && b <= ObjectCount) BitmapLayerTable(0, b).On = type == 5 ? 1 : 0;
    SceneModified = 1;
    PendingPreviewUpdate = 1;
}

bool HandleBackgroundTypePanelCommand(int command) {
    switch (command) {
        case LayerOnlyCheck: {
            const int slot = BackgroundEditorSlot(LayerOnlyCheck);
            // Without a slot for the check box the setting counts as off.
            PreviewCurrentLayerOnly = slot && ControlValue[slot] ? 1 : 0;
            // While CloudLayerLast is 0 the choice is only remembered and no new preview is asked
            // for.
            if (CloudLayerLast > 0) PendingPreviewUpdate = 1;
            return true;
        }
        case DialCommand:
        case AngleField:
            // Dial and field share this path, both bringing the angle in FieldValue. The command
            // counts as handled even if the angle did not change.
            if (AngleChanged(ColorRangeAngle, FieldValue, PanelDial, PanelAngleField, ControlPartHit)) {
                PendingPreviewUpdate = 1;
                SceneModified = 1;
            }
            return true;
        case ColorMapButton:
            ColorRangeCommand();
            return true;
        case PictureButton:
            PictureCommand();
            return true;
        default:
            break;
    }
    // The tab commands are looked up in TabCommand, so a new tab needs no case in the switch
    // above.
    if (PageOfTab(command) >= 0) {
        SwitchSkyEditorPage(command);
        return true;
    }
    return false;
}

void FollowLoadedBackgroundType(int typeBefore, int modeBefore) {
    const std::int16_t loadedType = BackgroundType, loadedMode = ColorRangeMode;
    // With no window or no panel standing, the loaded values simply stay in force for the next
    // build.
    if (!DialogWindowHandle || BuiltType < 0) return;
    // The values from before the load are put back while the old panel is removed, so removal sees
    // the state it was built under. The loaded ones must return before the rebuild, which reads
    // BackgroundType.
    BackgroundType = static_cast<std::int16_t>(typeBefore);
    ColorRangeMode = static_cast<std::int16_t>(modeBefore);
    BuildBackgroundTypePanel(0);
    BackgroundType = loadedType;
    ColorRangeMode = loadedMode;
    BuildBackgroundTypePanel(1);
    SelectBackgroundTypeEntry();
}
