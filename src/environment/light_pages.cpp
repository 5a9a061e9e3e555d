// Building and removing the light editor's property pages.
#include "environment/light_pages.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "environment/fire_page.h"
#include "environment/lens_effect_page.h"
#include "environment/light_editor.h"
#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "environment/light_page_slots.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dials.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"

namespace {

// The builders below use line numbers up to 56, the last one read. A new caption needs PageLines
// raised with it.
constexpr int PageSection = 32, PageLines = 56;

// Every control the pages made, in order, and the ones with a command by their number.
std::vector<int> Made;
// Slot by command number, 0 for none. A control with a command of 130 or more would still be
// removed through Made but could not be found by its command.
std::array<int, 130> ByCommand{};

// Valid only after BuildLightPropertyPages has read the page section.
const std::string& Line(int n) { return LanguageLine[static_cast<std::size_t>(n)]; }

// Files a control for removal and lookup and hands the slot back unchanged, so calls can be nested
// around the creators. A slot of 0 or less is not recorded. If a command is used twice, the lookup
// finds the later control, while both are still removed.
int Keep(int command, int slot) {
    if (slot > 0) {
        Made.push_back(slot);
        if (command >= 0 && command < static_cast<int>(ByCommand.size()))
            ByCommand[static_cast<std::size_t>(command)] = slot;
    }
    return slot;
}

// Places controls row by row inside a column.
struct Builder {
    // Window, column edge and row pitch are set by BuildLightPropertyPages before a page is built.
    // Every method passes its new control through Keep; those giving -1 can be removed but not
    // reached by command.
    plat::WindowId w = 0;
    int x = 0;  // left edge of the column
    int pitch = 0;

    int Group(int left, int top, int width, int height, const std::string& title) {
        return Keep(-1, CreateGroupBox(w, left, top, width, height, title, 0, GroupBoxFrame));
    }
    int Spin(int command, int left, int top, int width, const std::string& caption, const std::string& text,
             double step, int digits = 6) {
        return Keep(command, CreateSpinFieldAt(w, command, 0, digits, left, top, width, caption, text, step));
    }
    int Check(int command, int left, int top, const std::string& caption, int on = 0) {
        return Keep(command, CreateButton(w, command, left, top, 0, CharHeight + 2, caption,
                                          ButtonCheckBox | (on ? ButtonCreatedOn : 0), 0, "", ""));
    }
    int Push(int command, int left, int top, int width, const std::string& caption) {
        return Keep(command, CreateButton(w, command, left, top, width, CharHeight + 4, caption, 0, 0, "", ""));
    }
    int Dim(int left, int top, const std::string& text) { return Keep(-1, CreateDimLabel(w, left, top, text)); }
    int Label(int left, int top, const std::string& text) { return Keep(-1, CreateLabel(w, left, top, text)); }
    int Dial(int command, int left, int top, const std::string& caption, const std::string& text, int mode) {
        return Keep(command,
                    CreateDial(w, command, left, top, 11 * CharWidth, 5 * CharHeight, caption, text, 0, mode, 0));
    }
    int Separator(int left, int top, int width) { return Keep(-1, CreateSeparator(w, left, top, width)); }
};

LightRecord& Record(int n) { return LightRecordTable[static_cast<std::size_t>(n)]; }
BitmapLayerRecord& Map(int n) { return BitmapLayerTable(0, n); }

// The dials of the direction (and the spot's cone) with their spin fields in a frame below;
// returns the y below them.
int DirectionRow(Builder& b, int n, int top, bool spot) {
    // The row is 33 characters wide, in three columns of 11. Each dial and the spin field below it
    // show the same value under different commands: 90 with 61, 91 with 63, 92 with 65.
    const int cw = CharWidth, ch = CharHeight;
    const std::string a1 = LightOneDecimal(LightDirectionAngle1[static_cast<std::size_t>(n)]);
    const std::string a2 = LightOneDecimal(LightDirectionAngle2[static_cast<std::size_t>(n)]);
    b.Dial(90, b.x, top, Line(spot ? 30 : 3), a1, 0);
    b.Dial(91, b.x + 11 * cw, top, Line(spot ? 31 : 4), a2, 0);
    // A light without a cone gets an empty frame in the third column, so the row keeps its full
    // width.
    if (spot)
        b.Dial(92, b.x + 22 * cw, top, Line(32), LightOneDecimal(SpotAngle[static_cast<std::size_t>(n)]), 1);
    else
        b.Group(b.x + 22 * cw, top, 11 * cw, 5 * ch, "");
    const int frameTop = top + 5 * ch + 2;
    b.Group(b.x, frameTop, 33 * cw, ch + 10, "");
    const int y = frameTop + 4;
    b.Spin(61, b.x + cw / 2, y, 10 * cw, " ", a1, 1);
    b.Spin(63, b.x + 11 * cw + cw / 2, y, 10 * cw, " ", a2, 1);
    if (spot)
        b.Spin(65, b.x + 22 * cw + cw / 2, y, 10 * cw, " ", LightOneDecimal(SpotAngle[static_cast<std::size_t>(n)]), 1);
    // Adds the frame's height and a quarter line of space. With a character height of 16 and top
    // 100, the frame starts at 182 and the result is 212.
    return frameTop + ch + 10 + CharHeight / 4;
}

void AmbientPage(Builder& b) {
    const int photonBottom = LightPageHeight;
    b.Group(b.x, LightPageTop, 33 * CharWidth, photonBottom - LightPageTop, Line(1));
    b.Dim(b.x + CharWidth, LightPageTop + CharHeight + 4, Line(2));
}

int ParallelPage(Builder& b, int n) {
    const int cw = CharWidth, ch = CharHeight;
    const LightRecord& r = Record(n);
    const int top = DirectionRow(b, n, LightPageTop, false);
    // One title line, three rows, three tighter text lines beside the sun switch and a margin of
    // 4. With a character height of 16 and a pitch of 21 that is 16 + 63 + 42 + 4 = 125. Adding a
    // row means changing this sum, as the light map page starts below it.
    const int boxHeight = ch + 3 * b.pitch + 3 * (ch - 2) + 4;
    b.Group(b.x, top, 33 * cw, boxHeight, Line(5));
    int y = top + ch + 2;
    b.Spin(23, b.x + 2 * cw, y, 29 * cw, Line(6), LightWhole(r.Radius), 1);
    y += b.pitch;
    b.Spin(123, b.x + 2 * cw, y, 29 * cw, Line(7), LightWhole(r.ShadowFeeler), 1);
    y += b.pitch;
    b.Check(3, b.x + 2 * cw, y, Line(8), r.NoShadow);
    y += b.pitch;
    b.Check(14, b.x + 2 * cw, y, Line(9), r.IsSun);
    for (int i = 0; i < 3; ++i) b.Dim(b.x + 14 * cw, y + i * (ch - 2), Line(10 + i));
    return top + boxHeight + ch / 4;
}

void LampPage(Builder& b, int n) {
    const int cw = CharWidth, ch = CharHeight;
    const LightRecord& r = Record(n);
    const ObjectRecord& o = ObjectRecordTable[static_cast<std::size_t>(n)];
    // True for a geometric object that emits light; it shares this page with the lamps but shows
    // different fields.
    const bool area = o.AreaLight != 0 && ObjectKind[static_cast<std::size_t>(n)] != KindLight;
    // The area light title wins over the fire lamp title when both flags are set.
    const int title = area ? 15 : o.FireChild ? 14 : 13;
    b.Group(b.x, LightPageTop, 33 * cw, LightPageHeight - LightPageTop, Line(title));
    int y = LightPageTop + ch + 2;
    b.Spin(52, b.x + 2 * cw, y, 29 * cw, Line(16), LightWhole(r.MaxDistance), 10);
    y += b.pitch;
    // An area light has no radius field, and the rows below move up to close the gap.
    if (!area) {
        b.Spin(23, b.x + 2 * cw, y, 29 * cw, Line(17), LightWhole(r.Radius), 1);
        y += b.pitch;
    }
    // For an area light the feeler field shows the object's point count, at most 200, and is
    // disabled; 350 points show as 200. For a lamp it shows the editable ShadowFeeler.
    const int points = ObjectPointCount[static_cast<std::size_t>(n)];
    const int feeler =
        b.Spin(123, b.x + 2 * cw, y, 29 * cw, Line(18), LightWhole(area ? std::min(points, 200) : r.ShadowFeeler), 1);
    if (area) EnableControl(feeler, false);
    y += b.pitch;
    b.Check(3, b.x + 2 * cw, y, Line(19), r.NoShadow);
    if (o.FireChild) BuildFireSection(b.x + 2 * cw, y + b.pitch, 29 * cw);
}

int SpotPage(Builder& b, int n) {
    const int cw = CharWidth, ch = CharHeight;
    const LightRecord& r = Record(n);
    const int top = DirectionRow(b, n, LightPageTop, true);
    // The title line and five rows; the two switches share the last row.
    const int boxHeight = ch + 5 * b.pitch + 2;
    b.Group(b.x, top, 33 * cw, boxHeight, Line(33));
    int y = top + ch + 2;
    b.Spin(52, b.x + 2 * cw, y, 29 * cw, Line(34), LightWhole(r.MaxDistance), 10);
    y += b.pitch;
    b.Spin(67, b.x + 2 * cw, y, 29 * cw, Line(35), LightTwoDecimals(r.SpotInterpolation), 0.01);
    y += b.pitch;
    b.Spin(23, b.x + 2 * cw, y, 29 * cw, Line(36), LightWhole(r.Radius), 1);
    y += b.pitch;
    b.Spin(123, b.x + 2 * cw, y, 29 * cw, Line(37), LightWhole(r.ShadowFeeler), 1);
    y += b.pitch;
    const int shadow = b.Check(3, b.x + 2 * cw, y, Line(38), r.NoShadow);
    // Placed from the right edge of the shadow switch, whose width is not fixed here, so the gap
    // holds for captions of any length.
    b.Check(5, ControlRight[static_cast<std::size_t>(shadow)] + 2 * cw, y, Line(39), r.Volumetric);
    return top + boxHeight + ch / 4;
}

// Fills the rest of the column from top down to LightPageHeight. The projection switch, distance
// field and fit button appear only for a spot.
void LightMapPage(Builder& b, int n, int top, bool spot) {
    const int cw = CharWidth, ch = CharHeight;
    const BitmapLayerRecord& m = Map(n);
    b.Group(b.x, top, 33 * cw, LightPageHeight - top, Line(40));
    int y = top + ch + 2;
    b.Check(31, b.x + cw, y, Line(41), m.On);
    b.Check(13, b.x + 11 * cw, y, Line(47), m.BilinearOn);
    if (spot) b.Check(26, b.x + 21 * cw, y, Line(46), m.Projection == 1);
    y += b.pitch;
    b.Dim(b.x + cw, y + 3, Line(42));
    b.Push(35, b.x + 13 * cw, y, 19 * cw, LightMapButtonText(BitmapLayerFile(0, n)));
    y += b.pitch + 2;
    // For a parallel light the switch is shown ticked and disabled whatever the record holds; the
    // record itself is not changed.
    const int tile = b.Check(32, b.x + cw, y, Line(44), spot ? m.TileOn : 1);
    if (!spot) EnableControl(tile, false);
    if (!spot) return;
    y += b.pitch;
    b.Spin(34, b.x + cw, y, 16 * cw, Line(43), LightDistanceText(m.ScaleX), 1, 4);
    b.Push(37, b.x + 19 * cw, y - 1, 12 * cw, Line(45));
}

void PhotonPage(Builder& b, int n, bool area) {
    const int cw = CharWidth, ch = CharHeight;
    // The frame is not built here; it only supplies the bounds, and without it the page is left
    // out.
    const int frame = LightEditorControls.photonFrame;
    if (frame <= 0) return;
    const int left = ControlLeft[static_cast<std::size_t>(frame)];
    // The right edge is inclusive, hence the + 1. A frame from 400 to 719 with characters 8 wide
    // gives 320 - 32 = 288, which leaves 16 on each side.
    const int width = ControlRight[static_cast<std::size_t>(frame)] - left + 1 - 4 * cw;
    const int x = left + 2 * cw;
    const LightRecord& r = Record(n);
    int y = ControlTop[static_cast<std::size_t>(frame)] + ch + 2;
    // The two-sided switch exists only for area lights and pushes all later rows down by one.
    if (area) {
        b.Check(124, x, y, Line(48), ObjectRecordTable[static_cast<std::size_t>(n)].AreaLightTwoSided);
        y += b.pitch;
    }
    b.Spin(119, x, y, width, Line(49), LightWhole(r.PhotonCount), 5000, 8);
    y += b.pitch;
    b.Spin(120, x, y, width, Line(50), LightTwoDecimals(r.PhotonEnergyCorrection), 0.01, 8);
    y += b.pitch;
    b.Separator(x, y + 2, width);
    // A separator takes half a line instead of a full row.
    y += ch / 2 + 2;
    const int caustic = b.Check(121, x, y, Line(51), r.CausticPhotons);
    b.Dim(ControlRight[static_cast<std::size_t>(caustic)] + cw, y + 2, Line(52));
    y += b.pitch;
    b.Spin(122, x, y, width, Line(53), LightWhole(r.CausticPhotonFactor), 1, 8);
    y += b.pitch;
    b.Spin(28, x, y, width, Line(54), LightTwoDecimals(r.CausticEnergyCorrection), 0.01, 8);
    y += b.pitch;
    b.Separator(x, y + 2, width);
    y += ch / 2 + 2;
    const int none = b.Check(117, x, y, Line(55), r.NoPhotonMap);
    b.Dim(ControlRight[static_cast<std::size_t>(none)] + cw, y + 2, Line(56));
}

}  // namespace

int KeepLightPageControl(int command, int slot) { return Keep(command, slot); }

int LightPageSlot(int command) {
    // Guards the table against foreign numbers, which callers may therefore pass freely.
    if (command < 0 || command >= static_cast<int>(ByCommand.size())) return 0;
    return ByCommand[static_cast<std::size_t>(command)];
}

bool LightPageAlive(int command) {
    const int slot = LightPageSlot(command);
    // A remembered slot may have lost its control since the build, so it must also be valid and in
    // use. The range test comes before the table is indexed.
    return slot > 0 && ValidControlSlot(slot) && ControlSlotUsed[static_cast<std::size_t>(slot)];
}

// Does nothing for a control the current page lacks, so the command handlers need not know which
// page is built. Commands 90 to 92 are dials and take their text by another call than the fields.
void ShowLightPageText(int command, const std::string& text) {
    if (!LightPageAlive(command)) return;
    const int slot = LightPageSlot(command);
    if (command >= 90 && command <= 92)
        SetDialText(slot, text);
    else
        SetFieldText(slot, text);
}

void ShowLightPageSwitch(int command, int on) {
    if (LightPageAlive(command)) SetButtonState(LightPageSlot(command), on ? 1 : 0, 1);
}

std::string LightOneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}
std::string LightTwoDecimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}
std::string LightWhole(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}
// 12 shows as "12" and 12.5 as "12.5".
std::string LightDistanceText(double v) { return v == std::floor(v) ? LightWhole(v) : LightOneDecimal(v); }

std::string LightMapButtonText(const std::string& name) {
    if (name.size() <= 19) return name;
    // Three dots and the last 16 characters make 19 again, the longest name shown whole. The end
    // is kept, so the file extension stays visible.
    return "..." + name.substr(name.size() - 16);
}

void RemoveLightPropertyPages() {
    // Goes from the last control made back to the first and skips slots no longer in use, which
    // may have been destroyed in the meantime.
    for (auto it = Made.rbegin(); it != Made.rend(); ++it)
        if (ValidControlSlot(*it) && ControlSlotUsed[static_cast<std::size_t>(*it)]) DestroyControl(*it);
    // Both lists are emptied together, so no command finds a removed control and a second call has
    // nothing to destroy.
    Made.clear();
    ByCommand.fill(0);
    LightPageShown = LightPageMemory{};
}

void BuildLightPropertyPages(int rebuild) {
    // With rebuild 0 nothing is taken away first, and the new controls are added to those already
    // recorded.
    if (rebuild) RemoveLightPropertyPages();
    // Comes before the check of the light, so the colours are refreshed even when no page can be
    // built.
    ShowLightColours();
    const int n = EditedLight;
    if (n < 1 || n > ObjectCount || !IsLightEntry(n)) return;
    // Has to precede the builders, which take their captions through Line.
    ReadLanguageSection(PageSection, 1, PageLines);
    Builder b;
    b.w = DialogWindowHandle;
    b.x = CharWidth;
    b.pitch = CharHeight + 5;
    const bool lightObject = ObjectKind[static_cast<std::size_t>(n)] == KindLight;
    // A geometric object with an area light is treated as a lamp; its LightKind is not read.
    const int kind = lightObject ? LightKind[static_cast<std::size_t>(n)] : 2;
    const bool area = !lightObject;
    switch (kind) {
        case 0:
            AmbientPage(b);
            break;
        case 1:
            // ParallelPage runs first as an argument, and the y it returns is where the light map
            // page starts. The spot case works the same way.
            LightMapPage(b, n, ParallelPage(b, n), false);
            break;
        case 3:
            LightMapPage(b, n, SpotPage(b, n), true);
            break;
        default:
            LampPage(b, n);
            break;
    }
    // An ambient light gets no photon settings.
    if (kind >= 1) PhotonPage(b, n, area);
    BuildLensEffectPage();
    // Recorded once everything stands, so built is true only after a complete build.
    LightPageShown.kind = static_cast<std::int16_t>(kind);
    LightPageShown.fireChild = ObjectRecordTable[static_cast<std::size_t>(n)].FireChild;
    LightPageShown.areaLight = area ? 1 : 0;
    LightPageShown.built = true;
}
