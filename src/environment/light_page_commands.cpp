// The commands of the light editor's property pages and photon settings.
#include <algorithm>
#include <cmath>
#include <string>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "environment/lens_effect_page.h"
#include "environment/light_editor.h"
#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "environment/light_page_slots.h"
#include "environment/light_pages.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "materials/picture_chooser.h"
#include "model/light_direction.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "render/angle_difference.h"
#include "shading/render_bitmaps.h"
#include "tools/rotation_apply.h"
#include "tools/tool_choices.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/labels.h"
#include "ui/vector_angles.h"

namespace {

// Value edits are keyed on the light track; turning a spot reserves its room on the rotation track
// of the whole hierarchy instead.
constexpr int LightTrack = 8, RotationTrack = 2;
constexpr int ValueBoxHit = 3;
constexpr int SoftShadowSampleCount = 97;

int Edited() { return EditedLight; }
// The range is tested before IsLightEntry indexes the object tables. Both command handlers call
// this first, because Record, Map and the other accessors index with EditedLight unchecked.
bool Valid() { return Edited() >= 1 && Edited() <= ObjectCount && IsLightEntry(Edited()); }
LightRecord& Record() { return LightRecordTable[static_cast<std::size_t>(Edited())]; }
BitmapLayerRecord& Map() { return BitmapLayerTable(0, Edited()); }
bool IsOn() { return ObjectVisible(ObjectGroup, Edited()) != 0; }
bool IsSpot() {
    // LightKind counts only for light objects, so a geometric object with an area light is never
    // taken for a spot.
    return ObjectKind[static_cast<std::size_t>(Edited())] == KindLight &&
           LightKind[static_cast<std::size_t>(Edited())] == 3;
}
bool Typed() { return ControlPartHit == ValueBoxHit; }
// Reads the state from the control itself and gives 0 when the pages hold no live control for the
// command.
int SwitchState(int command) {
    const int slot = LightPageSlot(command);
    return LightPageAlive(command) && ControlValue[static_cast<std::size_t>(slot)] != 0 ? 1 : 0;
}
void PreviewIfMode() {
    if (LightPreviewMode != 0 && IsOn()) PendingPreviewUpdate = 1;
}

// KeyCapacityOk is raised before the call and read after it, so an earlier refusal cannot be
// mistaken for this one. The value commands ask before they store anything, which leaves value and
// track as they were when there is no room.
bool KeyRoom() {
    KeyCapacityOk = 1;
    EnsureKeyRoomForObject(Edited(), LightTrack);
    return KeyCapacityOk != 0;
}
// Call it after the new value is stored.
void RecordKey() { SetKeyAtCurrentFrame(Edited(), LightTrack, true); }

// ---- Switches --------------------------------------------------------------------------------

bool SwitchCommand(int command) {
    // Returns true only for the switches listed here. Any other command leaves by the default case
    // before SceneModified is set, so the caller can go on to try it as a value command.
    LightRecord& r = Record();
    const auto on = static_cast<std::uint8_t>(SwitchState(command));
    switch (command) {
        case 3:
            r.NoShadow = on;
            PreviewIfMode();
            break;
        case 5:
            r.Volumetric = on;
            if (LightPreviewMode != 0 && PreviewQuality >= 1 && IsOn()) PendingPreviewUpdate = 1;
            break;
        case 14:
            r.IsSun = on;
            // A sun is also made visible, and switch 38 is set to match the record. If the light
            // is on, the preview is refreshed even in preview mode 0, unlike with the other
            // switches.
            if (on) {
                r.Visible = 1;
                ShowLightPageSwitch(38, 1);
                if (IsOn()) PendingPreviewUpdate = 1;
            }
            if (LightPreviewMode != 0) PendingPreviewUpdate = 1;
            break;
        case 31:
            Map().On = on;
            PreviewIfMode();
            break;
        case 13:
            Map().BilinearOn = on;
            PreviewIfMode();
            break;
        case 26:
            // Stores 0 or 1, the two values FitLightMapDistance tells apart.
            Map().Projection = on;
            PreviewIfMode();
            break;
        case 32:
            Map().TileOn = on;
            PreviewIfMode();
            break;
        default:
            return false;
    }
    SceneModified = 1;
    return true;
}

// ---- Values ----------------------------------------------------------------------------------

double Clamped(double lo, double hi) { return std::clamp(FieldValue, lo, hi); }
// Clamps before rounding, so with whole-number bounds the result cannot leave them: 0.3 with
// bounds 1 and 9999 gives 1.
long Rounded(double lo, double hi) { return std::lround(Clamped(lo, hi)); }

void RadiusCommand() {
    LightRecord& r = Record();
    const long v = Rounded(1, 9999);
    // An unchanged radius asks for no key room and records no key. Otherwise the order matters:
    // the gizmo is fitted from the radius just stored.
    if (v != r.Radius && KeyRoom()) {
        r.Radius = static_cast<std::int16_t>(v);
        FitLightGizmoToHalo(Edited());
        RecordKey();
        SceneModified = 1;
        if (IsOn()) {
            DialogModified = 1;
            if (r.Visible) PendingPreviewUpdate = 1;
        }
    }
    // Runs on every path, so the field returns to the stored value after a refused key or a typed
    // value out of range; 12000 ends up as 9999.
    ShowLightPageText(23, LightWhole(r.Radius));
}

void FeelerCommand() {
    LightRecord& r = Record();
    // The upper bound of 97 also keeps the value within the 8 bits it is stored in.
    const long v = Rounded(1, SoftShadowSampleCount);
    if (v != r.ShadowFeeler) {
        r.ShadowFeeler = static_cast<std::uint8_t>(v);
        SceneModified = 1;
    }
    ShowLightPageText(123, LightWhole(r.ShadowFeeler));
}

// Shared by the range and edge commands: a light that is switched off causes no redraw at all.
void RangeRedraw() {
    if (!IsOn()) return;
    ShadedViewRedraw = 1;
    if (LightPreviewMode != 0) PendingPreviewUpdate = 1;
}

void RangeCommand() {
    LightRecord& r = Record();
    const long v = Rounded(1, 100000);
    if (v != r.MaxDistance && KeyRoom()) {
        r.MaxDistance = static_cast<std::int32_t>(v);
        RecordKey();
        SceneModified = 1;
        RangeRedraw();
    }
    ShowLightPageText(52, LightWhole(r.MaxDistance));
}

void EdgeCommand() {
    LightRecord& r = Record();
    // Narrowed to float before the comparison, so a value stored from here earlier compares equal
    // and does not mark the scene as modified again.
    const auto v = static_cast<float>(Clamped(0, 1));
    if (v != r.SpotInterpolation) {
        r.SpotInterpolation = v;
        SceneModified = 1;
        RangeRedraw();
    }
    ShowLightPageText(67, LightTwoDecimals(r.SpotInterpolation));
}

void DistanceCommand() {
    const double v = Clamped(1, 9999);
    if (v != Map().ScaleX) {
        Map().ScaleX = v;
        SceneModified = 1;
        PreviewIfMode();
    }
    ShowLightPageText(34, LightDistanceText(Map().ScaleX));
}

void ConeCommand(int command) {
    double& cone = SpotAngle[static_cast<std::size_t>(Edited())];
    // The comparison uses the value before clamping. An equal value typed into field 65 is only
    // written back in its display format, so 45 becomes 45.0.
    if (FieldValue == cone) {
        if (command == 65 && Typed()) ShowLightPageText(65, LightOneDecimal(cone));
        return;
    }
    if (KeyRoom()) {
        cone = Clamped(1, 180);
        RecordKey();
        SceneModified = 1;
        if (IsOn()) {
            if (IsSpot()) DialogModified = 1;
            ShadedViewRedraw = 1;
            if (LightPreviewMode != 0) PendingPreviewUpdate = 1;
        }
    }
    // The dial and the field show the same cone, so both are refreshed whichever one was used, and
    // also when the key was refused.
    ShowLightPageText(92, LightOneDecimal(cone));
    ShowLightPageText(65, LightOneDecimal(cone));
}

// Angle 1 (commands 61, 90) or angle 2 (63, 91). A spot turns with its gizmo, frame and children
// about its centre; the turned angle is the one edited.
void AngleCommand(int which) {
    const int n = Edited();
    const auto u = static_cast<std::size_t>(n);
    // A reference, so the show lambda prints whatever is stored when it is called: the old angle
    // after a refusal, the new one at the end.
    double& angle = which == 1 ? LightDirectionAngle1[u] : LightDirectionAngle2[u];
    const int field = which == 1 ? 61 : 63, dial = which == 1 ? 90 : 91;
    const auto show = [&] {
        ShowLightPageText(dial, LightOneDecimal(angle));
        ShowLightPageText(field, LightOneDecimal(angle));
    };
    const double v = WrapAngleDegrees(FieldValue);
    if (v == angle) {
        if (Typed()) ShowLightPageText(field, LightOneDecimal(angle));
        return;
    }
    // A spot turns its children along with it and needs key room for the whole hierarchy; the
    // other lights change only their own light track.
    const bool spot = IsSpot();
    KeyCapacityOk = 1;
    if (spot)
        EnsureKeyRoomForHierarchy(n, RotationTrack);
    else
        EnsureKeyRoomForObject(n, LightTrack);
    if (!KeyCapacityOk) {
        show();
        return;
    }
    if (spot) {
        // Cleared before the turn so that a set flag afterwards belongs to this turn. If the turn
        // was undone, the angle must stay unstored, and the controls go back to the old value.
        LightTurnUndone = false;
        // The turn is given as the difference from the old angle, so it has to come before the new
        // angle is stored.
        TurnLightDirection(n, which == 2, AngleDifference(v, angle));
        if (LightTurnUndone) {
            LightTurnUndone = false;
            show();
            return;
        }
    }
    angle = v;
    // One of the two table entries is the angle just stored, the other is unchanged; both are
    // passed because together they make the direction.
    SetLightDirection(n, LightDirectionAngle1[u], LightDirectionAngle2[u]);
    // Only a light that is not a spot gets a key on the light track here.
    if (!spot) RecordKey();
    SceneModified = 1;
    const bool seen = which == 1 ? IsOn() || SubtreeHasVisibleObject(TreeRowOfObject(n)) : IsOn();
    if (seen) {
        if (spot) DialogModified = 1;
        ShadedViewRedraw = 1;
        if (LightPreviewMode != 0) PendingPreviewUpdate = 1;
    }
    show();
}

void LightMapFileCommand() {
    std::string name;
    // Without a chosen picture nothing changes, neither the layer's file nor the scene's modified
    // state.
    if (!ChoosePictureName(name, false)) return;
    BitmapLayerFile(0, Edited()) = name;
    if (LightPageAlive(35)) SetControlCaption(LightPageSlot(35), LightMapButtonText(name));
    SceneModified = 1;
    PreviewIfMode();
}

}  // namespace

// Works out the projection distance at which the light map fills the spot's cone, stores it as a
// whole number from 1 to 9999 and shows it. A picture of 400 x 300 under a 90 degree cone gives
// 150 with projection 0 (half the shorter side) and 250 with projection 1 (half the diagonal). The
// caller marks the scene as modified.
int FitLightMapDistance() {
    const int n = Edited();
    // Stand as the picture's size when the load reports an error or gives no positive dimensions;
    // projection 0 then works with a half size of 50.
    int w = 100, h = 100;
    // The loader's error flag and the current layer index are shared, so both are saved, set for
    // this one load and put back. The flag is restored only after the size has been judged by it.
    const std::uint8_t errorBefore = BitmapLoadError[0];
    BitmapLoadError[0] = 0;
    const std::int16_t layerBefore = BitmapLayerIndex;
    BitmapLayerIndex = 0;
    // Switched on for this single call, since only the picture's dimensions are wanted.
    LoadImageSizeOnly = 255;
    LoadBitmapLayerImage(static_cast<std::int16_t>(n));
    LoadImageSizeOnly = 0;
    BitmapLayerIndex = layerBefore;
    if (BitmapLoadError[0] == 0 && ImageDimsWidth > 0 && ImageDimsHeight > 0) {
        w = ImageDimsWidth;
        h = ImageDimsHeight;
    }
    BitmapLoadError[0] = errorBefore;
    // Stays 0 for a projection other than 0 or 1, which the clamp below turns into a distance of
    // 1.
    double d = 0;
    const int projection = Map().Projection;
    if (projection == 0)
        d = std::min(w, h) / 2.0;
    else if (projection == 1)
        d = std::sqrt((h / 2.0) * (h / 2.0) + (w / 2.0) * (w / 2.0));
    // The picture's half size seen under half the cone: d / tan(cone / 2).
    const double half = SpotAngle[static_cast<std::size_t>(n)] * (3.14159265358979323846 / 360.0);
    const double t = std::tan(half);
    const double distance = t > 0 ? d / t : 1;
    // Narrow cones reach the upper limit: half size 150 under 1 degree gives about 17189 and is
    // stored as 9999. At 180 degrees the tangent is huge and the distance becomes 1.
    const long stored = std::clamp(std::lround(distance), 1L, 9999L);
    Map().ScaleX = static_cast<double>(stored);
    ShowLightPageText(34, LightDistanceText(Map().ScaleX));
    return static_cast<int>(stored);
}

void HandleLightPageCommand(bool& handled) {
    handled = true;
    // Without a valid light the command is reported as not handled and no table is touched.
    if (!Valid()) {
        handled = false;
        return;
    }
    const int command = DialogCommand;
    // Switches are tried first, then the values below; whatever remains goes to the lens-effect
    // page, which receives the handled flag and may change it.
    if (SwitchCommand(command)) return;
    switch (command) {
        case 23:
            RadiusCommand();
            break;
        case 123:
            FeelerCommand();
            break;
        case 52:
            RangeCommand();
            break;
        case 67:
            EdgeCommand();
            break;
        case 61:
        case 90:
            AngleCommand(1);
            break;
        case 63:
        case 91:
            AngleCommand(2);
            break;
        case 65:
        case 92:
            ConeCommand(command);
            break;
        case 35:
            LightMapFileCommand();
            break;
        case 34:
            DistanceCommand();
            break;
        case 37:
            // The fit stores and shows the distance but sets no flags, so they are set here.
            FitLightMapDistance();
            SceneModified = 1;
            PreviewIfMode();
            break;
        default:
            HandleLensEffectCommand(handled);
            break;
    }
}

void HandlePhotonCommand() {
    // Acts only while a command is pending and a valid light is edited. The fields clamp, store
    // and then show the stored value, without key recording or a preview request.
    if (LightEditorEvent != DialogCommandPending || !Valid()) return;
    LightRecord& r = Record();
    switch (DialogCommand) {
        case 119:
            r.PhotonCount = static_cast<std::int32_t>(Rounded(1000, 10000000));
            ShowLightPageText(119, LightWhole(r.PhotonCount));
            break;
        case 120:
            r.PhotonEnergyCorrection = static_cast<float>(Clamped(0.1, 9.99));
            ShowLightPageText(120, LightTwoDecimals(r.PhotonEnergyCorrection));
            break;
        case 28:
            r.CausticEnergyCorrection = static_cast<float>(Clamped(0.1, 9.99));
            ShowLightPageText(28, LightTwoDecimals(r.CausticEnergyCorrection));
            break;
        case 121:
            r.CausticPhotons = static_cast<std::uint8_t>(SwitchState(121));
            break;
        case 122:
            // The limits 2 to 100 fit the 8 bits of the stored factor.
            r.CausticPhotonFactor = static_cast<std::uint8_t>(Rounded(2, 100));
            ShowLightPageText(122, LightWhole(r.CausticPhotonFactor));
            break;
        case 117:
            r.NoPhotonMap = static_cast<std::uint8_t>(SwitchState(117));
            break;
        case 124:
            // This flag belongs to the object's record, not to the light's, unlike the other
            // settings here.
            ObjectRecordTable[static_cast<std::size_t>(Edited())].AreaLightTwoSided =
                static_cast<std::uint8_t>(SwitchState(124));
            break;
        default:
            // Leaves before SceneModified is set, so a foreign command does not mark the scene as
            // changed.
            return;
    }
    SceneModified = 1;
}
