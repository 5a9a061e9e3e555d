// The lens-effect page of the light editor and its commands.
#include "environment/lens_effect_page.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "environment/light_page_slots.h"
#include "materials/material_editor_state.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/program_windows.h"
#include "ui/vector_angles.h"

namespace {

constexpr int PageSection = 33, PageLines = 20;
// The track in which the page's keyed values are recorded; the check for room and the key itself
// must name the same one.
constexpr int LightTrack = 8;

const std::string& Line(int n) { return LanguageLine[static_cast<std::size_t>(n)]; }
int Edited() { return EditedLight; }
// Indexes the table without a check. HandleLensEffectCommand calls HasLensPage first, which keeps
// EditedLight in range for the command functions.
LightRecord& Record() { return LightRecordTable[static_cast<std::size_t>(Edited())]; }
bool IsOn() { return ObjectVisible(ObjectGroup, Edited()) != 0; }
// For values stored as whole hundredths: 75 is shown as 0.75.
std::string Hundredths(int v) { return LightTwoDecimals(v / 100.0); }

// A light with lens effects: a light object that is not ambient.
bool HasLensPage(int n) {
    if (n < 1 || n > ObjectCount) return false;
    return ObjectKind[static_cast<std::size_t>(n)] == KindLight && LightKind[static_cast<std::size_t>(n)] != 0;
}

// ---- Building ----------------------------------------------------------------------------------

struct PageBuilder {
    // Holds the page's column and a running y, the top of the next row. Check and Image leave y
    // alone so that they can share a row, while Spin and Separator move it on.
    plat::WindowId w = 0;
    int x = 0, width = 0, y = 0, pitch = 0;

    void Check(int command, const std::string& caption, int on) {
        KeepLightPageControl(command, CreateButton(w, command, x, y, 0, CharHeight + 2, caption,
                                                   ButtonCheckBox | (on ? ButtonCreatedOn : 0), 0, "", ""));
    }
    // An image option button at the right end of the current row.
    void Image(int command, int size, int right, int group, const char* picture, int on) {
        // `right` is the button's right edge, so buttons of different sizes can be aligned to the
        // column. The second picture's name is the first one's with a d in front.
        KeepLightPageControl(command, CreateButton(w, command, right - size, y, size, size, "",
                                                   ButtonImage | ButtonOption | (on ? ButtonCreatedOn : 0), group,
                                                   picture, std::string("d") + picture));
    }
    void Spin(int command, const std::string& caption, const std::string& text, double step, int digits = 6) {
        KeepLightPageControl(command, CreateSpinFieldAt(w, command, 0, digits, x, y, width, caption, text, step));
        y += pitch;
    }
    void Separator() {
        y += CharHeight / 4;
        KeepLightPageControl(-1, CreateSeparator(w, x, y, width));
        y += CharHeight / 2;
    }
};

void GlowBlock(PageBuilder& b, const LightRecord& r) {
    b.Check(38, Line(1), r.Visible);
    // Shares the row with the check box above, so y is moved on after both. The button gets an
    // option group of its own, and RainbowCommand has to switch it off.
    b.Image(128, 20, b.x + b.width, NextOptionGroup(b.w), "rainbow.bmp", r.HaloColorType);
    b.y += b.pitch;
    b.Spin(24, Line(2), LightWhole(r.HaloRadius), 1, 4);
    b.Spin(56, Line(3), Hundredths(r.LensFlareIntensity), 0.01);
    b.Check(84, Line(4), r.VisibleBehindObject);
    b.y += b.pitch;
}

void RingBlock(PageBuilder& b, const LightRecord& r) {
    b.Check(44, Line(5), r.RingOn);
    b.Image(129, 20, b.x + b.width, NextOptionGroup(b.w), "rainbow.bmp", r.RingColorType);
    b.y += b.pitch;
    b.Spin(46, Line(6), LightWhole(r.RingRadius), 1);
    b.Spin(49, Line(7), LightWhole(r.RingWidth), 1);
}

void StarBlock(PageBuilder& b, const LightRecord& r) {
    b.Check(40, Line(8), r.StarOn);
    b.y += b.pitch;
    b.Spin(12, Line(9), LightWhole(r.StarCount), 1);
    b.Spin(15, Line(10), LightWhole(r.StarIterations), 1);
    b.Spin(18, Line(11), LightWhole(r.StarSize), 1);
    b.Spin(33, Line(12), Hundredths(r.StarWidth), 0.01);
    b.Spin(27, Line(14), LightWhole(r.StarAngle), 1);
    // Spin moves y past the row, so its top is remembered to put the check box on the same line.
    // The field has a blank caption to leave room for it.
    const int seedTop = b.y;
    b.Spin(30, " ", Hundredths(r.StarRandomSeed), 0.01);
    // The random switch lies over the seed field's caption.
    const int keep = b.y;
    b.y = seedTop;
    b.Check(29, Line(13), r.StarRandomOn != 0 ? 1 : 0);
    b.y = keep;
}

void SpotBlock(PageBuilder& b, int n, const LightRecord& r) {
    b.Check(71, Line(15), LightSpots(n, 0));
    const int group = NextOptionGroup(b.w);
    static const char* const pictures[3] = {"bl1.bmp", "bl2.bmp", "bl3.bmp"};
    // The three buttons end at the right edge, 24 wide in steps of 26. They share one group, so
    // one type is chosen at a time, and button 125 + t stands for type t.
    for (int t = 0; t < 3; ++t)
        b.Image(125 + t, 24, b.x + b.width - (2 - t) * 26, group, pictures[t], r.SpotsType == t ? 1 : 0);
    // These picture buttons are larger than the others on the page, so the row gets four pixels
    // more.
    b.y += b.pitch + 4;
    b.Spin(73, Line(16), LightWhole(LightSpots(n, 1)), 1);
    b.Spin(76, Line(17), LightWhole(r.SpotsSize), 1);
    // The fields do not follow the column order of LightSpots: command 79 edits column 3 and
    // command 82 column 2. ValueCommand uses the same pairing.
    b.Spin(79, Line(18), Hundredths(LightSpots(n, 3)), 0.01);
    b.Spin(82, Line(19), Hundredths(LightSpots(n, 2)), 0.01);
}

// ---- Commands ----------------------------------------------------------------------------------

bool KeyRoom() {
    // EnsureKeyRoomForObject reports through this global, so it is set to 1 first; a refusal left
    // from an earlier call would otherwise count again.
    KeyCapacityOk = 1;
    EnsureKeyRoomForObject(Edited(), LightTrack);
    return KeyCapacityOk != 0;
}
// Takes no value, so the record must hold the new one before the call.
void RecordKey() { SetKeyAtCurrentFrame(Edited(), LightTrack, true); }

// Returns 1 for a control that is switched on, and 0 when it is off or not on the page. The slot
// is used as an index after LightPageAlive has confirmed the command.
int SwitchState(int command) {
    const int slot = LightPageSlot(command);
    return LightPageAlive(command) && ControlValue[static_cast<std::size_t>(slot)] != 0 ? 1 : 0;
}
// Rounds before clamping, so 0.4 with a lower bound of 1 gives 1. The bounds the callers pass also
// keep the result within the narrow record fields.
long Whole(double lo, double hi) { return std::clamp(std::lround(FieldValue), std::lround(lo), std::lround(hi)); }
// A fraction typed with two decimals, kept in hundredths 1..100.
long TypedHundredths() { return std::clamp(std::lround(FieldValue * 100), 1L, 100L); }

// `when` says whether the changed value affects the picture, such as a star value while the star
// is on. A light that is switched off asks for no preview.
void AskPreview(bool when) {
    if (when && IsOn()) PendingPreviewUpdate = 1;
}

// A value that takes a key: stored (with the key) only when it differs and there is room;
// `show` always shows the stored value again. Returns whether it was stored.
template <class T>
bool StoreKeyed(T& field, long value) {
    // Equality is tested first, so entering the same value again neither asks for key room nor
    // sets a key. Callers pass values already clamped to the field's range, as the cast does not
    // check.
    if (value == static_cast<long>(field) || !KeyRoom()) return false;
    field = static_cast<T>(value);
    RecordKey();
    SceneModified = 1;
    return true;
}
// The counterpart for values that take no key, such as the star count and the random seed; it can
// therefore not fail for lack of room.
template <class T>
bool StorePlain(T& field, long value) {
    if (value == static_cast<long>(field)) return false;
    field = static_cast<T>(value);
    SceneModified = 1;
    return true;
}

// The one-button rainbow groups 128 and 129: on, then off again.
void RainbowCommand(int command, std::uint8_t& type) {
    // The button is alone in its option group, so no other button can release it. A second click
    // therefore has to clear both the stored type and the button's own state.
    if (type != 0) {
        type = 0;
        if (LightPageAlive(command)) SetButtonState(LightPageSlot(command), 0, 1);
    } else {
        type = 1;
    }
    SceneModified = 1;
}

// Handles the check boxes and picture buttons. Returns false for a command it does not know,
// before the scene is marked as modified, so that ValueCommand can be tried next.
bool SwitchCommand(int command) {
    LightRecord& r = Record();
    // The state is read from the control, which has already changed by the time the command
    // arrives. The picture buttons below do not use it.
    const auto on = static_cast<std::uint8_t>(SwitchState(command));
    switch (command) {
        case 38:
            r.Visible = on;
            AskPreview(true);
            break;
        case 84:
            r.VisibleBehindObject = on;
            // Seen in the preview when a preview mode is on, so with mode 0 no redraw is asked
            // for.
            AskPreview(LightPreviewMode != 0);
            break;
        case 44:
            r.RingOn = on;
            AskPreview(true);
            break;
        case 40:
            r.StarOn = on;
            AskPreview(true);
            break;
        case 29:
            r.StarRandomOn = on;
            AskPreview(r.StarOn != 0);
            break;
        case 71:
            LightSpots(Edited(), 0) = on;
            AskPreview(true);
            break;
        case 128:
            // Returns directly, because RainbowCommand flips the type and marks the scene itself.
            RainbowCommand(128, r.HaloColorType);
            AskPreview(r.Visible != 0);
            return true;
        case 129:
            RainbowCommand(129, r.RingColorType);
            AskPreview(r.RingOn != 0);
            return true;
        case 125:
        case 126:
        case 127:
            r.SpotsType = static_cast<std::uint8_t>(command - 125);
            AskPreview(LightSpots(Edited(), 0) != 0);
            break;
        default:
            return false;
    }
    SceneModified = 1;
    return true;
}

// Does the work of StoreKeyed by hand, because the gizmo has to be fitted to the new halo between
// storing the value and setting the key.
void HaloRadiusCommand() {
    LightRecord& r = Record();
    const long v = Whole(1, 9999);
    if (v != r.HaloRadius && KeyRoom()) {
        r.HaloRadius = static_cast<std::int16_t>(v);
        FitLightGizmoToHalo(Edited());
        RecordKey();
        SceneModified = 1;
        if (IsOn()) DialogModified = 1;
        AskPreview(r.Visible != 0);
    }
    // Shown again in each case, so an entry that was clamped or refused for lack of key room gives
    // way to the stored radius.
    ShowLightPageText(24, LightWhole(r.HaloRadius));
}

void ScaleCommand() {
    LightRecord& r = Record();
    // The scale is kept as a double and not in hundredths, so it is neither rounded nor passed
    // through StoreKeyed. An entry of 1.234 is stored whole and shown as 1.23.
    const double v = std::clamp(FieldValue, 0.01, 99.99);
    if (v != r.GlobalScale && KeyRoom()) {
        r.GlobalScale = v;
        RecordKey();
        SceneModified = 1;
        // The scale of a fire's lamp matters to the preview even without a preview mode.
        AskPreview(LightPreviewMode != 0 || ObjectRecordTable[static_cast<std::size_t>(Edited())].FireChild != 0);
    }
    ShowLightPageText(87, LightTwoDecimals(r.GlobalScale));
}

// Handles the number fields. Each case stores the value, asks for a preview if its effect is
// switched on, and shows the stored value again. The result is true for a known command even when
// nothing was stored.
bool ValueCommand(int command) {
    LightRecord& r = Record();
    const int n = Edited();
    // Read once for all cases, since none of them changes these switches.
    const bool star = r.StarOn != 0, ring = r.RingOn != 0, spots = LightSpots(n, 0) != 0;
    switch (command) {
        case 24:
            HaloRadiusCommand();
            return true;
        case 87:
            ScaleCommand();
            return true;
        case 56:
            // The intensity acts on the glow, the ring and the star alike, so one of them being on
            // is enough for a preview.
            if (StoreKeyed(r.LensFlareIntensity, TypedHundredths())) AskPreview(ring || star || r.Visible != 0);
            ShowLightPageText(56, Hundredths(r.LensFlareIntensity));
            return true;
        case 46:
        case 49: {
            // Radius and width have the same type, range and key handling, so a reference lets one
            // case serve both.
            std::int16_t& v = command == 46 ? r.RingRadius : r.RingWidth;
            if (StoreKeyed(v, Whole(1, 9999))) AskPreview(ring);
            ShowLightPageText(command, LightWhole(v));
            return true;
        }
        case 12:
            if (StorePlain(r.StarCount, Whole(2, 60))) AskPreview(star);
            ShowLightPageText(12, LightWhole(r.StarCount));
            return true;
        case 15:
            if (StorePlain(r.StarIterations, Whole(0, 4))) AskPreview(star);
            ShowLightPageText(15, LightWhole(r.StarIterations));
            return true;
        case 18:
            if (StoreKeyed(r.StarSize, Whole(1, 9999))) AskPreview(star);
            ShowLightPageText(18, LightWhole(r.StarSize));
            return true;
        case 33:
            if (StoreKeyed(r.StarWidth, TypedHundredths())) AskPreview(star);
            ShowLightPageText(33, Hundredths(r.StarWidth));
            return true;
        case 27:
            // Rounded before the wrap to work on whole degrees, 44.6 becoming 45, and again after
            // it because the wrap returns a floating-point value.
            if (StoreKeyed(r.StarAngle, std::lround(WrapAngleDegrees(static_cast<double>(std::lround(FieldValue))))))
                AskPreview(star);
            ShowLightPageText(27, LightWhole(r.StarAngle));
            return true;
        case 30:
            // The seed has no visible effect unless both the star and its random switch are on.
            if (StorePlain(r.StarRandomSeed, TypedHundredths())) AskPreview(star && r.StarRandomOn != 0);
            ShowLightPageText(30, Hundredths(r.StarRandomSeed));
            return true;
        case 73:
            if (StorePlain(LightSpots(n, 1), Whole(1, 99))) AskPreview(spots);
            ShowLightPageText(73, LightWhole(LightSpots(n, 1)));
            return true;
        case 76:
            if (StoreKeyed(r.SpotsSize, Whole(1, 9999))) AskPreview(spots);
            ShowLightPageText(76, LightWhole(r.SpotsSize));
            return true;
        case 79:
            if (StoreKeyed(LightSpots(n, 3), TypedHundredths())) AskPreview(spots);
            ShowLightPageText(79, Hundredths(LightSpots(n, 3)));
            return true;
        case 82:
            if (StorePlain(LightSpots(n, 2), TypedHundredths())) AskPreview(spots);
            ShowLightPageText(82, Hundredths(LightSpots(n, 2)));
            return true;
        default:
            return false;
    }
}

}  // namespace

// Fills the lens frame of the light editor for EditedLight. The frame control must exist already,
// since all positions come from it; without a valid slot nothing is built.
void BuildLensEffectPage() {
    const int frame = LightEditorControls.lensFrame;
    if (frame <= 0 || !ValidControlSlot(frame)) return;
    const int n = EditedLight;
    const bool on = HasLensPage(n);
    // The frame is switched when its state differs from the wanted one, and it is greyed for an
    // ambient light, for which the function then stops.
    if ((ControlEnabled[static_cast<std::size_t>(frame)] != 0) != on) EnableControl(frame, on);
    if (!on) return;
    ReadLanguageSection(PageSection, 1, PageLines);
    const auto f = static_cast<std::size_t>(frame);
    PageBuilder b;
    b.w = DialogWindowHandle;
    b.x = ControlLeft[f] + CharWidth;
    // The right edge belongs to the frame, hence the + 1. A frame from 10 to 309 with a character
    // width of 8 is 300 wide and leaves a column of 284 starting at 18.
    b.width = ControlRight[f] - ControlLeft[f] + 1 - 2 * CharWidth;
    b.y = ControlTop[f] + CharHeight + 2;
    b.pitch = CharHeight + 5;
    const LightRecord& r = LightRecordTable[static_cast<std::size_t>(n)];
    GlowBlock(b, r);
    b.Separator();
    RingBlock(b, r);
    b.Separator();
    StarBlock(b, r);
    b.Separator();
    SpotBlock(b, n, r);
    b.Separator();
    b.Spin(87, Line(20), LightTwoDecimals(r.GlobalScale), 0.1, 5);
}

void HandleLensEffectCommand(bool& handled) {
    // The page test comes first because the handlers index the record of EditedLight.
    // LightPageAlive turns away commands whose control is not on the page.
    handled = HasLensPage(Edited()) && LightPageAlive(DialogCommand);
    if (!handled) return;
    // The two functions know different commands, so at most one of them acts; ValueCommand has the
    // last word on whether the command was handled.
    if (SwitchCommand(DialogCommand)) return;
    handled = ValueCommand(DialogCommand);
}
