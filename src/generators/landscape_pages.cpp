// The three pages of the landscape editor: their controls, built from the top of the page area
// down, and removed again when another page takes their place.
#include "generators/landscape_pages.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "desk/dialog_windows.h"
#include "desk/tool_bars.h"
#include "generators/landscape_editor.h"
#include "generators/landscape_page_tables.h"
#include "generators/landscape_state.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/sliders.h"

namespace {

const LandscapeSliderRow kRows[] = {
    {0, 100, 101, nullptr, &LandscapeResolution, 25, 1000, 10, 1, 0, nullptr, nullptr, true, true, false},
    {0, 98, 99, &LandscapeScale, nullptr, 0.01, 1, 0.01, 2, 0, nullptr, nullptr, true, false, false},
    {0, 102, 103, nullptr, &LandscapeIteration, 1, 10, 1, 3, 0, nullptr, nullptr, true, false, false},
    {0, 104, 105, &LandscapeSmoothSlope, nullptr, 0.01, 1, 0.01, 4, 0, nullptr, nullptr, true, false, false},
    {0, 106, 107, &LandscapeRuggedness, nullptr, 0, 1, 0.01, 5, 0, nullptr, nullptr, true, false, false},
    {0, 109, 110, &LandscapeFlatBorderRatio, nullptr, 0.01, 1, 0.01, 6, 7, &LandscapeFlatBorder, &LandscapeFlatBorder,
     true, false, false},
    {0, 3, 108, &LandscapeNoiseInit, nullptr, 0.01, 1, 0.01, 7, 44, &LandscapeNoise, nullptr, true, false, false},
    {1, 111, 112, &LandscapePeakFilter, nullptr, 0.01, 1, 0.01, 1, 36, &LandscapePeak, &LandscapePeak, true, false,
     false},
    {1, 113, 114, &LandscapeDunesFilter, nullptr, 0.01, 1, 0.01, 2, 38, &LandscapeDunes, &LandscapeDunes, true, false,
     true},
    {1, 115, 116, nullptr, &LandscapeDunesRows, 1, 20, 1, 3, 0, nullptr, &LandscapeDunes, true, false, false},
    {1, 117, 118, &LandscapeDunesTurb, nullptr, 0, 1, 0.01, 4, 0, nullptr, &LandscapeDunes, true, false, false},
    {1, 119, 120, nullptr, &LandscapeCraterNo, 1, 1000, 10, 5, 45, &LandscapeCrater, &LandscapeCrater, true, false,
     true},
    {1, 121, 122, &LandscapeCraterSize, nullptr, 0.01, 1, 0.01, 6, 0, nullptr, &LandscapeCrater, true, false, false},
    {1, 123, 124, nullptr, &LandscapeCracksNo, 1, 200, 1, 7, 49, &LandscapeCracks, &LandscapeCracks, true, false, true},
    {1, 125, 126, &LandscapeCracksLength, nullptr, 0.01, 1, 0.01, 8, 0, nullptr, &LandscapeCracks, true, false, false},
    {1, 127, 128, nullptr, &LandscapeTerraceNo, 2, 100, 1, 9, 53, &LandscapeTerrace, &LandscapeTerrace, true, false,
     true},
    {1, 129, 130, &LandscapeTerraceRatio, nullptr, 0, 1, 0.01, 10, 0, nullptr, &LandscapeTerrace, true, false, false},
    {2, 131, 132, &LandscapeBrushRadius, nullptr, 0.01, 1, 0.01, 1, 0, nullptr, nullptr, false, false, false},
    {2, 133, 134, &LandscapeBrushStrength, nullptr, 0.01, 1, 0.01, 2, 0, nullptr, nullptr, false, false, false},
};

// The controls the page shown has made; removed with it.
std::vector<int> PageSlots;

// Passes the slot through, so a creation call can be wrapped and its result still used. Zero or
// less is not recorded, which keeps RemovePage from indexing with it.
int Remember(int slot) {
    if (slot > 0) PageSlots.push_back(slot);
    return slot;
}

// Equals the height SliderRow gives its sliders, so consecutive rows touch without overlapping.
int RowPitch() { return CharHeight + 4; }
int PageRight() { return 29 * CharWidth; }
int FirstRow() { return LandscapePageAreaTop + CharHeight; }

// Serves all three pages, because they share PageSlots: it removes whatever was recorded,
// whichever page made it. The slot's window is compared first, so a slot that no longer belongs to
// the dialog is left alone.
void RemovePage() {
    for (const int slot : PageSlots)
        if (ControlWindow(slot) == DialogWindowHandle) DestroyControl(slot);
    PageSlots.clear();
    // The parts list is a window of its own and not a control slot, so it is not in PageSlots and
    // has to be destroyed here.
    if (dfracObParts && plat::WindowExists(dfracObParts)) plat::DestroyWindow(dfracObParts);
    dfracObParts = 0;
    // The label's slot went with the page; zeroing it keeps the old number from being taken for a
    // live label.
    LandscapeCountsLabel = 0;
    // The page area is painted again; the rest of the window (the preview's legend) stays.
    if (DialogWindowHandle) {
        const plat::Rect area{CharWidth, LandscapePageAreaTop, PageRight(),
                              plat::GetClientRect(DialogWindowHandle).bottom};
        plat::InvalidateRect(DialogWindowHandle, &area);
    }
}

// Only the lowest bit of the switch decides the initial state: 1 and -1 create the box checked, 0
// and 2 unchecked.
int CheckBox(int command, int x, int y, const std::string& caption, std::int32_t on, int more = 0) {
    return Remember(CreateButton(DialogWindowHandle, command, x, y, 0, CharHeight, caption,
                                 ButtonCheckBox | more | ((on & 1) ? ButtonCreatedOn : 0), 0, "", ""));
}

// Moves y on by less than a row: with CharHeight 16 the line is drawn at y + 4 and the next row
// starts at y + 10.
void Separator(int& y) {
    Remember(CreateSeparator(DialogWindowHandle, 2 * CharWidth, y + CharHeight / 4, PageRight() - 3 * CharWidth));
    y += CharHeight / 2 + 2;
}

// Slider and field start from the same parameter, so they agree when the page opens. The language
// section must have been read already, as the caption is taken from LanguageLine, and a separator
// moves y before anything else in the row is placed.
void SliderRow(const LandscapeSliderRow& r, int& y) {
    const plat::WindowId w = DialogWindowHandle;
    const int c = CharWidth;
    if (r.separatorBefore) Separator(y);
    const std::string& caption = LanguageLine[static_cast<std::size_t>(r.line)];
    if (r.check)
        CheckBox(r.check, 2 * c, y + 2, caption, *r.checkValue);
    else
        Remember(CreateLabel(w, 2 * c, y + 2, caption));
    Remember(CreateSlider(w, r.slider, 11 * c, y, 11 * c, CharHeight + 4, r.lo, r.hi, LandscapeRowValue(r), r.step,
                          r.whole ? 0 : 1));
    // With CharWidth 8 the slider covers 88 to 176 and the field 180 to 228, half a character
    // short of the page's right edge at 232.
    const int fieldLeft = 22 * c + c / 2;
    Remember(CreateEditField(w, r.field, 0, 0, 10, 0, fieldLeft, PageRight() - c / 2 - fieldLeft, y, "",
                             LandscapeRowText(r), KindNumericField, 1));
    y += RowPitch();
}

// Table order becomes screen order, and y is left below the last row so that the caller can go on
// from there.
void PageSliderRows(int page, int& y) {
    for (const LandscapeSliderRow& r : kRows)
        if (r.page == page) SliderRow(r, y);
}

// A spin field across the page from x, its caption on its left.
void SpinRow(int command, int x, int y, const std::string& caption, double value, double step) {
    // The width is worked out from x so that the right edge lines up with the number fields of the
    // slider rows.
    Remember(CreateSpinFieldAt(DialogWindowHandle, command, 0, 9, x, y, PageRight() - CharWidth / 2 - x, caption,
                               LandscapeNumberText(value), step));
}

// Where a spin field starts right of the switch in its row.
int SpinLeftOf(int slot) { return std::max(11 * CharWidth, ControlRight[slot] + CharWidth / 2 + 1); }

// A spin field with a check box in its row, left of it.
void SwitchedSpinRow(int check, std::int32_t on, const std::string& checkCaption, int spin,
                     const std::string& spinCaption, double value, int y) {
    // The box has to exist first, because the spin field's left edge depends on where the box
    // ends. With CharWidth 8, a box ending at 60 leaves the spin field at 88, while one ending at
    // 100 pushes it to 105.
    const int box = CheckBox(check, 2 * CharWidth, y + 2, checkCaption, on, ButtonLabelBoxCaption);
    SpinRow(spin, SpinLeftOf(box), y, spinCaption, value, 10);
}

// Refers into the shared language table, so the text is that of the section read last; each page
// reads its own before calling this.
const std::string& Line(int k) { return LanguageLine[static_cast<std::size_t>(k)]; }

// Scene objects of kind 5: a plane is there already.
bool ScenePlaneExists() {
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectKind[n] == KindPlane) return true;
    return false;
}

void CreateBasicPage() {
    const plat::WindowId w = DialogWindowHandle;
    const int c = CharWidth, h = CharHeight;
    // Must come before the first caption is used, by the table rows as well as by Line.
    ReadLanguageSection(256, 1, 22);
    int y = FirstRow();
    LandscapeCountsLabel = Remember(CreateLabel(w, 2 * c, y, "0"));
    y += RowPitch();
    PageSliderRows(0, y);
    SpinRow(10, 2 * c, y, Line(8), LandscapeWidth, 1);
    y += RowPitch();
    SpinRow(12, 2 * c, y, Line(9), LandscapeDepth, 1);
    y += RowPitch();
    SpinRow(15, 2 * c, y, Line(10), LandscapeHeight, 10);
    y += RowPitch();
    SpinRow(21, 2 * c, y, Line(11), LandscapeGroundLevel, 10);
    y += RowPitch();
    SwitchedSpinRow(33, LandscapePlateau, Line(13), 34, Line(12), LandscapePlateauHeight, y);
    y += RowPitch();
    SwitchedSpinRow(23, LandscapeClip, Line(15), 22, Line(14), LandscapeClipHeight, y);
    y += RowPitch();
    Separator(y);

    // A fresh group ties the two formation buttons to each other and to no other option buttons in
    // the window.
    const int group = NextOptionGroup(w);
    for (int f = 0; f < 2; ++f) {
        Remember(CreateButton(w, 135 + f, 2 * c, y, 0, h, Line(16 + f),
                              ButtonOption | (LandscapeFormation == f ? ButtonCreatedOn : 0), group, "", ""));
        y += h + 2;
    }
    const int indent = 2 * c + h + c;
    // Set anew each time the page is built, so an earlier choice is not kept: on when the scene
    // has no plane, off and disabled when it has one.
    LandscapeAddPlane = 1;
    const bool plane = ScenePlaneExists();
    if (plane) LandscapeAddPlane = 0;
    const int addPlane = CheckBox(80, indent, y, Line(18), LandscapeAddPlane);
    if (plane) EnableControl(addPlane, false);
    y += h + 2;
    CheckBox(20, indent, y, Line(19), LandscapePlaceCamera);
    y += h + 2;
    const int pedestal = CheckBox(8, indent, y, Line(20), LandscapePedestal);
    // The pedestal box is disabled while clipping is on, but LandscapePedestal keeps its value.
    if (LandscapeClip & 1) EnableControl(pedestal, false);
    y += h + 4;

    const int before = Remember(CreateLabel(w, 2 * c, y + 4, Line(21)));
    // The list sits between two labels, so its position follows from the width of the translated
    // text before it.
    const int listLeft = ControlRight[before] + c / 2;
    // Returns a window and not a slot, hence no Remember; RemovePage finds it through
    // dfracObParts.
    dfracObParts = CreateDropDownList(w, listLeft, y, 5 * c, "dfracObParts", 6);
    if (dfracObParts) plat::Bind(dfracObParts, plat::EventKind::Click, [](plat::Event&) { dfracObParts_Click(); });
    FillLandscapePartsCombo();
    Remember(CreateLabel(w, listLeft + 5 * c + c / 2, y + 4, Line(22)));
    // Comes after LandscapeCountsLabel has been set; until then the label reads "0".
    ShowLandscapeCounts(LandscapeGridX, LandscapeGridZ);
}

// The page consists of table rows alone, so a new effect parameter needs a row in kRows and a
// caption within the lines read here.
void CreateEffectsPage() {
    ReadLanguageSection(257, 1, 10);
    int y = FirstRow();
    PageSliderRows(1, y);
}

// The brush limits always enclose the terrain when the page opens; a target outside an
// active limit moves to the middle of the two.
void FitEditLimits() {
    // The limits are only ever widened: a maximum of 100 with a terrain height of 150 becomes 150,
    // while a maximum of 300 stays.
    LandscapeEditYMax = std::max({LandscapeEditYMax, LandscapeHeight, LandscapeMaxY});
    LandscapeEditYMin = std::min({LandscapeEditYMin, LandscapeGroundLevel, LandscapeMinY});
    // With both limits active at 0 and 150, a target of 200 becomes 75. A target equal to a limit
    // stays, and a limit that is switched off is not checked.
    const double t = LandscapeBrushTargetHeight;
    if (((LandscapeEditLimitYMax & 1) && t > LandscapeEditYMax) ||
        ((LandscapeEditLimitYMin & 1) && t < LandscapeEditYMin))
        LandscapeBrushTargetHeight = (LandscapeEditYMax + LandscapeEditYMin) / 2;
}

// Pairs a button's command with the brush setting it stands for, and its normal image with the one
// for the disabled state.
struct ImageOption {
    int command, value;
    const char* image;
    const char* disabled;
};
const ImageOption kProfiles[] = {{72, 1, "FRACFS.BMP", "DFRACFS.BMP"},
                                 {73, 2, "FRACFSIN.BMP", "DFRACFSIN.BMP"},
                                 {74, 3, "FRACFL.BMP", "DFRACFL.BMP"},
                                 {75, 4, "FRACFK.BMP", "DFRACFK.BMP"}};
const ImageOption kShapes[] = {{78, 1, "FRACFBCIRC.BMP", "DFRACBCIRC.BMP"}, {79, 2, "FRACBREC.BMP", "DFRACBREC.BMP"}};

// A label centred on a row max(h, 20) high, then image option buttons of a new group from x.
int ImageOptionRow(int y, const std::string& caption, const ImageOption* options, int count, int width, int pitch,
                   int x, std::int32_t value, int firstTip) {
    const plat::WindowId w = DialogWindowHandle;
    // The buttons are 20 high, so the row never gets lower than that. The smaller of text and
    // button is centred: with CharHeight 16 the label moves down 2, with 24 the buttons do.
    const int rowHeight = std::max(CharHeight, 20);
    const int label = Remember(CreateLabel(w, 2 * CharWidth, y + (rowHeight - CharHeight) / 2, caption));
    // An x of 0 means directly after the caption. The result is returned so that a following row
    // can start its buttons in the same column.
    if (x == 0) x = ControlRight[label] + 2 * CharWidth;
    const int group = NextOptionGroup(w);
    for (int k = 0; k < count; ++k) {
        const ImageOption& o = options[k];
        const int b = Remember(CreateButton(w, o.command, x + k * pitch, y + (rowHeight - 20) / 2, width, 20, "",
                                            ButtonImage | ButtonOption | (value == o.value ? ButtonCreatedOn : 0),
                                            group, o.image, o.disabled));
        ControlTooltip[b] = Line(firstTip + k);
    }
    return x;
}

// Reads the texts, then fits the limits, then builds from the top down; the brush shapes reuse the
// left edge found for the profiles.
void CreateEditPage() {
    const plat::WindowId w = DialogWindowHandle;
    const int c = CharWidth, h = CharHeight;
    ReadLanguageSection(258, 1, 20);
    // Has to run before the spin fields are made, since they show the limits and the target it may
    // change.
    FitEditLimits();
    int y = FirstRow();
    PageSliderRows(2, y);
    const int rowHeight = std::max(h, 20);
    const int profileLeft = ImageOptionRow(y, Line(3), kProfiles, 4, 29, 29, 0, LandscapeBrushProfile, 4);
    y += rowHeight + 4;
    ImageOptionRow(y, Line(8), kShapes, 2, 20, 22, profileLeft, LandscapeBrushShape, 9);
    y += rowHeight + 4;
    SwitchedSpinRow(64, LandscapeEditLimitYMax, Line(12), 63, Line(11), LandscapeEditYMax, y);
    y += RowPitch();
    SwitchedSpinRow(66, LandscapeEditLimitYMin, Line(14), 65, Line(13), LandscapeEditYMin, y);
    y += RowPitch();
    Separator(y);
    const int group = NextOptionGroup(w);
    // Captures y by reference, so each button lands at the y current at its call. All five modes
    // share one group, and the one equal to LandscapeBrushMode starts selected.
    const auto option = [&](int command, int value, int line, int flags = 0) {
        return Remember(CreateButton(w, command, 2 * c, y, 0, h, Line(line),
                                     ButtonOption | flags | (LandscapeBrushMode == value ? ButtonCreatedOn : 0), group,
                                     "", ""));
    };
    option(61, 1, 15);
    y += h + 4;
    option(62, 2, 16);
    y += h + 4;
    // The third mode shares its row with the target height, so its button is made first and the
    // spin field placed by its right edge.
    const int towards = option(68, 3, 18, ButtonLabelBoxCaption);
    SpinRow(67, SpinLeftOf(towards), y, Line(17), LandscapeBrushTargetHeight, 10);
    y += RowPitch();
    option(69, 4, 19);
    y += h + 4;
    option(70, 5, 20);
}

}  // namespace

// The pointer refers to the constant table itself, so it stays valid and the caller frees nothing.
const LandscapeSliderRow* LandscapeSliderRows(int& count) {
    count = static_cast<int>(std::size(kRows));
    return kRows;
}

// Check box commands are not matched: 109 and 110 both find the flat border row, but its check box
// 7 gives nullptr.
const LandscapeSliderRow* LandscapeSliderRowOf(int command) {
    for (const LandscapeSliderRow& r : kRows)
        if (r.slider == command || r.field == command) return &r;
    return nullptr;
}

double LandscapeRowValue(const LandscapeSliderRow& r) { return r.real ? *r.real : static_cast<double>(*r.whole); }

// Whole numbers are written without decimals; reals go through the same formatting as the spin
// fields.
std::string LandscapeRowText(const LandscapeSliderRow& r) {
    return r.whole ? std::to_string(*r.whole) : LandscapeNumberText(*r.real);
}

// The entry's position, not its text, is what LandscapeDivision holds, and the splitting code
// turns it into a grid. Entry 3 is 16 for a flat landscape, cut 4 by 4, and 18 for a planet, cut
// into 3 by 3 by 2 boxes. Both lists must therefore stay in step with SplitLandscapeIntoParts and
// SplitPlanetIntoParts.
void FillLandscapePartsCombo() {
    if (!dfracObParts) return;
    static const char* const kFlat[] = {"1", "4", "9", "16", "25"};
    static const char* const kPlanet[] = {"1", "4", "8", "18", "27"};
    // Emptied first because the list may already hold the entries of the other formation.
    plat::ListClear(dfracObParts);
    for (const char* entry : (LandscapeFormation == 0 ? kFlat : kPlanet)) plat::ListAddItem(dfracObParts, entry);
    // An index out of range is clamped, as it is when splitting, so 7 selects the last entry.
    plat::SetListIndex(dfracObParts, std::clamp(LandscapeDivision, 0, 4));
}

// Any mode but 0 creates. Creating does not remove the page already there, so the caller must
// first remove that one with mode 0, or both sets of controls would lie on top of each other.
void BuildLandscapeBasicPage(int mode) {
    if (mode == 0)
        RemovePage();
    else
        CreateBasicPage();
}

void BuildLandscapeEffectsPage(int mode) {
    if (mode == 0)
        RemovePage();
    else
        CreateEffectsPage();
}

// Creating this page can also change the stored limits and target height, through FitEditLimits.
void BuildLandscapeEditPage(int mode) {
    if (mode == 0)
        RemovePage();
    else
        CreateEditPage();
}
