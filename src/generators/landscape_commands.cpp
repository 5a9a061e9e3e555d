// The commands of the landscape editor: the window's own (pages, close, build, preview, colour
// map, library, undo) and those of each page, which store a parameter within its limits and
// leave the regeneration to the loop, once the mouse button is up.
#include <algorithm>
#include <cmath>
#include <string>

#include "desk/dialog_windows.h"
#include "generators/generator_dialogs.h"
#include "generators/landscape_editor.h"
#include "generators/landscape_file.h"
#include "generators/landscape_library.h"
#include "generators/landscape_page_tables.h"
#include "generators/landscape_pages.h"
#include "generators/landscape_preview.h"
#include "generators/landscape_state.h"
#include "generators/landscape_undo.h"
#include "materials/color_range_editor.h"
#include "model/builtin_tables.h"
#include "model/scene_tables.h"
#include "tools/tool_choices.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/sliders.h"

namespace {

bool Pending() { return DialogLoopState == DialogCommandPending; }
// Just the lowest bit counts, so 1 and -1 both mean on and 2 means off.
bool On(std::int32_t v) { return (v & 1) != 0; }
void Regenerate() { PendingPreviewUpdate = 255; }

// The state of the check box or option button that reported the command.
std::int32_t SwitchState() {
    // A command whose control has no slot reads as off.
    const int slot = LandscapeControl(DialogCommand);
    return slot > 0 && ControlValue[slot] == 1 ? 1 : 0;
}

void ShowField(int command, double value) {
    const int slot = LandscapeControl(command);
    if (slot > 0) SetFieldText(slot, LandscapeNumberText(value));
}

// A slider or its number field: a typed value is held within the row's range; a value equal
// to the one stored changes nothing.
void SliderRowCommand(const LandscapeSliderRow& r) {
    const bool fromField = DialogCommand == r.field;
    double v = FieldValue;
    // A value that is not a finite number falls back to the stored one. It then meets the equality
    // test below, which puts the old text back in the field.
    if (!std::isfinite(v)) v = LandscapeRowValue(r);
    if (fromField) v = std::clamp(v, r.lo, r.hi);
    if (r.whole) v = std::round(v);
    if (r.slider == 3) v = std::round(v * 100) / 100;  // the noise seed keeps two decimals
    const int field = LandscapeControl(r.field), slider = LandscapeControl(r.slider);
    if (v == LandscapeRowValue(r)) {
        // The text is rewritten although the value is unchanged, because what was typed may differ
        // from it: with 100 stored and 100 as the upper limit, typing 500 is held to 100 and the
        // field must show that.
        if (fromField && field > 0) SetFieldText(field, LandscapeRowText(r));
        return;
    }
    // A row points to either a whole-number or a real parameter; a null whole pointer means the
    // real one is used.
    if (r.whole)
        *r.whole = static_cast<std::int32_t>(v);
    else
        *r.real = v;
    // The text is made from the row alone, so the new value has to be stored before this call.
    if (field > 0) SetFieldText(field, LandscapeRowText(r));
    // The slider is moved just for a typed value; when the slider reported the change it already
    // stands there.
    if (fromField && slider > 0) SetSliderValue(slider, v);
    if (r.grid) {
        LandscapeGridChangePending = 1;
        // While the slider moves, the counts are previewed from the new resolution, ahead of the
        // pending grid change.
        if (!fromField) {
            std::int16_t nx = 0, nz = 0;
            LandscapeGridDimensions(LandscapeResolution, nx, nz);
            ShowLandscapeCounts(nx, nz);
        }
    }
    // A parameter tied to a switch, as an effect's would be, is stored without a regeneration
    // while that switch is off.
    if (r.regenerates && (r.regenerateIf == nullptr || On(*r.regenerateIf))) Regenerate();
}

bool HandleSliderRow(int page) {
    const LandscapeSliderRow* r = LandscapeSliderRowOf(DialogCommand);
    // False tells the page's handler that the command is not a slider row of its page, so it goes
    // on to its own cases.
    if (r == nullptr || r->page != page) return false;
    SliderRowCommand(*r);
    return true;
}

// A typed height within lo..hi, shown back in its field.
double TypedValue(double lo, double hi, double current) {
    // std::clamp needs its upper bound not to lie below the lower one, hence the max: bounds of 0
    // and -5 become 0 and 0. Input that is not finite keeps the current value, and the field is
    // rewritten in either case.
    const double v = std::isfinite(FieldValue) ? std::clamp(FieldValue, lo, std::max(lo, hi)) : current;
    ShowField(DialogCommand, v);
    return v;
}

// For changes that leave the generated terrain parameters alone: the preview is redrawn and an
// undo step recorded at once, without asking the loop to regenerate.
void RecomputeAndRecord() {
    DrawLandscapePreview(true);
    PushLandscapeUndo();
}

// Clipping and the pedestal exclude each other. Turning clipping on clears and disables the
// pedestal; turning it off enables the box again, for formation 0, but does not bring back the
// earlier choice.
void ClipSwitch() {
    LandscapeClip = SwitchState();
    const int pedestal = LandscapeControl(8);
    if (On(LandscapeClip)) {
        LandscapePedestal = 0;
        if (pedestal > 0) {
            SetButtonState(pedestal, 0, 1);
            EnableControl(pedestal, false);
        }
    } else if (LandscapeFormation == 0 && pedestal > 0) {
        EnableControl(pedestal, true);
    }
    RecomputeAndRecord();
}

void HeightField() {
    const double wl = WorldLimit;
    // The height may not go below the ground level, nor below 0 when the ground lies lower.
    LandscapeHeight = TypedValue(std::max(0.0, LandscapeGroundLevel), wl, LandscapeHeight);
    // The clip height has to stay at least 1 below a newly typed height: with clipping at 80,
    // typing 50 moves it to 49. The plateau below may equal the height, so a plateau of 60 would
    // drop to 50.
    if (LandscapeHeight <= LandscapeClipHeight) {
        LandscapeClipHeight = LandscapeHeight - 1;
        ShowField(22, LandscapeClipHeight);
    }
    if (LandscapeHeight < LandscapePlateauHeight) {
        LandscapePlateauHeight = LandscapeHeight;
        ShowField(34, LandscapePlateauHeight);
    }
    Regenerate();
}

void GroundLevelField() {
    LandscapeGroundLevel = TypedValue(-WorldLimit, LandscapeHeight, LandscapeGroundLevel);
    // The ground pushes the plateau up: with the plateau at 10, typing 25 raises it to 25. The
    // height needs no change because it is the upper bound for the ground.
    if (LandscapeGroundLevel > LandscapePlateauHeight) {
        LandscapePlateauHeight = LandscapeGroundLevel;
        ShowField(34, LandscapePlateauHeight);
    }
    Regenerate();
}

void Formation(int f) {
    LandscapeFormation = f;
    FillLandscapePartsCombo();
    Regenerate();
}

// The basic page's commands that are not slider rows.
void BasicCommand(int command) {
    const double wl = WorldLimit;
    switch (command) {
        case 7:
            LandscapeFlatBorder = SwitchState();
            Regenerate();
            break;
        case 8:
            LandscapePedestal = SwitchState();
            Regenerate();
            break;
        case 10:
            LandscapeWidth = TypedValue(5, wl, LandscapeWidth);
            LandscapeGridChangePending = 1;
            Regenerate();
            break;
        case 12:
            LandscapeDepth = TypedValue(5, wl, LandscapeDepth);
            LandscapeGridChangePending = 1;
            Regenerate();
            break;
        case 15:
            HeightField();
            break;
        case 20:
            // This switch and the ground-plane switch, command 80, are read when the landscape is
            // built into the scene, so the preview needs no regeneration.
            LandscapePlaceCamera = SwitchState();
            break;
        case 21:
            GroundLevelField();
            break;
        case 22:
            // The same gap of 1 below the height that HeightField keeps.
            LandscapeClipHeight = TypedValue(-wl, LandscapeHeight - 1, LandscapeClipHeight);
            // With clipping off the new height is stored for later use, and nothing is redrawn or
            // recorded.
            if (On(LandscapeClip)) RecomputeAndRecord();
            break;
        case 23:
            ClipSwitch();
            break;
        case 33:
            LandscapePlateau = SwitchState();
            Regenerate();
            break;
        case 34:
            LandscapePlateauHeight = TypedValue(LandscapeGroundLevel, LandscapeHeight, LandscapePlateauHeight);
            if (On(LandscapePlateau)) Regenerate();
            break;
        case 44:
            LandscapeNoise = SwitchState();
            Regenerate();
            break;
        case 80:
            LandscapeAddPlane = SwitchState();
            break;
        case 135:
        case 136:
            // Command 135 gives formation 0, the flat landscape, and 136 gives formation 1, the
            // planet.
            Formation(command - 135);
            break;
        default:
            break;
    }
}

void EditLimit(double& limit, double lo, double hi) { limit = TypedValue(lo, hi, limit); }

}  // namespace

void HandleLandscapeCommonCommand() {
    if (!Pending()) return;
    switch (DialogCommand) {
        case 1:
            ShowLandscapePage(0);
            ShowLandscapeCounts(LandscapeGridX, LandscapeGridZ);
            break;
        case 2:
            ShowLandscapePage(1);
            break;
        case 35:
            ShowLandscapePage(2);
            break;
        case 5:
            DialogLoopState = 0;
            break;
        case 6:
            // A successful build ends the dialog by setting DialogLoopState to 0 itself; a refused
            // one leaves the editor open.
            BuildLandscapeIntoScene();
            break;
        case 30:
            LandscapePreviewShaded = SwitchState();
            // Shading changes how the preview is drawn and not the landscape, so no undo step is
            // recorded.
            DrawLandscapePreview(true);
            break;
        case 31: {
            bool changed = false;
            RunColorRangeEditor(DialogWindowHandle, LandscapeColorMap, changed);
            if (changed) {
                // The bar shows the colour map, so it is repainted along with the preview, and
                // just when the editor reports a change.
                if (LandscapeColorMapBar > 0) InvalidateControl(DialogWindowHandle, LandscapeColorMapBar);
                RecomputeAndRecord();
            }
            break;
        }
        case 50:
            ChooseLandscapeLibraryFolder();
            break;
        case 51:
            ShowLandscapeRecentFolders();
            break;
        case 84:
            SaveLandscapeToLibrary();
            break;
        case 85:
            LoadLandscapeFile();
            break;
        case 86:
            DeleteLandscapeLibraryFile();
            break;
        case 87:
            StepLandscapeUndo(-1);
            break;
        case 88:
            StepLandscapeUndo(1);
            break;
        default:
            break;
    }
}

void HandleLandscapeBasicCommand() {
    // Slider rows are tried first; a command that belongs to a row of another page falls through
    // and finds no case here.
    if (!Pending() || HandleSliderRow(0)) return;
    BasicCommand(DialogCommand);
}

void HandleLandscapeEffectsCommand() {
    if (!Pending() || HandleSliderRow(1)) return;
    // The switch picks which effect flag to set. An unknown command returns before the shared
    // store, so it neither writes through the null pointer nor triggers a regeneration.
    std::int32_t* effect = nullptr;
    switch (DialogCommand) {
        case 36:
            effect = &LandscapePeak;
            break;
        case 38:
            effect = &LandscapeDunes;
            break;
        case 45:
            effect = &LandscapeCrater;
            break;
        case 49:
            effect = &LandscapeCracks;
            break;
        case 53:
            effect = &LandscapeTerrace;
            break;
        default:
            return;
    }
    *effect = SwitchState();
    Regenerate();
}

void HandleLandscapeEditCommand() {
    if (!Pending() || HandleSliderRow(2)) return;
    const double wl = WorldLimit;
    const int c = DialogCommand;
    switch (c) {
        case 61:
        case 62:
            // Commands 61 and 62 give modes 1 (raise) and 2 (lower).
            LandscapeBrushMode = c - 60;
            break;
        case 68:
        case 69:
        case 70:
            // Commands 68, 69 and 70 give modes 3 (towards the target height), 4 (towards the
            // local mean) and 5, which ApplyHeightBrush handles in its default case as smoothing.
            LandscapeBrushMode = c - 65;
            break;
        case 72:
        case 73:
        case 74:
        case 75:
            // Commands 72 to 75 give profiles 1 to 4; the last has no case in Profile and so gets
            // the constant fall-off.
            LandscapeBrushProfile = c - 71;
            break;
        case 78:
        case 79:
            // Command 78 gives shape 1, the round brush, and 79 gives shape 2, the square one.
            LandscapeBrushShape = c - 77;
            break;
        case 63:
            // Each limit is bounded by the other, here and in command 65, so typing cannot make
            // them cross: with a minimum of 20, a typed maximum of 5 becomes 20. Heights already
            // painted stay as they are until the brush next reaches them.
            EditLimit(LandscapeEditYMax, LandscapeEditYMin, wl);
            break;
        case 64:
            LandscapeEditLimitYMax = SwitchState();
            break;
        case 65:
            EditLimit(LandscapeEditYMin, -wl, LandscapeEditYMax);
            break;
        case 66:
            LandscapeEditLimitYMin = SwitchState();
            break;
        case 67:
            EditLimit(LandscapeBrushTargetHeight, -wl, wl);
            break;
        default:
            break;
    }
}
