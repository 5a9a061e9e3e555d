// The fire lamp: its dialog and the making of the fire object and its lamp.
#include "environment/fire_lamp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/viewport_layout.h"
#include "environment/light_editor.h"
#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "environment/light_pages.h"
#include "generators/analytic_primitives.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/program_windows.h"
#include "ui/standard_texts.h"

namespace {

constexpr int Section = 266, SectionLines = 5;
constexpr int PositionSlot = 55, HelpTopic = 38;
constexpr int RadiusField = 1, HeightField = 3, CancelButton = 20, CreateButtonCommand = 21;
constexpr double FieldLow = 1, FieldHigh = 999.99;
// CreateFireLamp refuses once ObjectCount reaches this value. With 4998 objects it still goes
// ahead, the cylinder becoming 4999 and the lamp 5000.
constexpr int ObjectsNeeded = 4999;  // two slots below the limit of 5000
// A stored left edge with this value means that no position is kept for the dialog, so it opens
// centred.
constexpr int NoPosition = -1111;

// The values the dialog's fields hold.
double RadiusValue = 20, HeightValue = 100;
// Control slots of the two fields. BuildFireLampDialog fills them, the command handler writes the
// corrected text through them, and they go back to 0 when the dialog ends.
int RadiusSlot = 0, HeightSlot = 0;

std::string TwoDecimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// Opens the dialog hidden, centred on the screen unless DialogPosition holds a place for it. A
// result of 0 means there is no window, and the caller then skips the build and the loop.
plat::WindowId OpenFireLampWindow(plat::WindowId owner) {
    const int cw = CharWidth, ch = CharHeight;
    // The group box is 37 characters wide with one character of margin on either side, which makes
    // the 39; the 6 is added on top in pixels.
    const int width = 39 * cw + 6;
    const int height = DialogOuterHeight(11 * ch + ch / 2 + 6);
    int left = static_cast<int>(std::lround((ScreenWidth - width) / 2.0));
    int top = static_cast<int>(std::lround((ScreenHeight - height) / 2.0));
    // The order of the tests matters: an empty table has no upper bound to ask for, and a table
    // shorter than PositionSlot must not be indexed.
    if (!DialogPosition.Empty() && PositionSlot <= DialogPosition.Upper(0) &&
        DialogPosition(PositionSlot, 0) != NoPosition) {
        left = DialogPosition(PositionSlot, 0);
        top = DialogPosition(PositionSlot, 1);
    }
    plat::WindowParams p;
    p.owner = owner;
    p.style = plat::kStyleDialog;
    p.rect = {left, top, left + width, top + height};
    p.title = LanguageLine[1];
    p.visible = false;
    p.background = plat::GetSysColor(plat::SysColor::ButtonFace);
    return OpenSharedDialogWindow(Win8Number, p);
}

// "FIRE_" and the light count after the lamp, at least three digits.
std::string FireName() {
    char text[32];
    // The name is made before CreateLightObject runs, so the lamp is not counted yet and 1 is
    // added. With four lights the text is FIRE_005.
    std::snprintf(text, sizeof text, "FIRE_%03d", LightCount + 1);
    return text;
}

// The lamp becomes the first child of the fire object's row (the row before its own), which
// opens.
void NestLampUnderFire(int lamp) {
    // This counts on the lamp's row coming directly after the fire's, which is why the two objects
    // are made one after the other. Row 1 has no row above it that could be the parent, and lower
    // values are no usable row, so both leave the tree as it is.
    const int row = TreeRowOfObject(lamp);
    if (row <= 1) return;
    TreeRowState[static_cast<std::size_t>(row)].depth = 1;
    TreeRowRecord& fireRow = TreeRowState[static_cast<std::size_t>(row - 1)];
    if (fireRow.depth == 0) fireRow.fold = 1;
}

// Shifts the lamp by the difference between row 6 of the two object frames: a fire at x = 10 and a
// lamp at x = 4 give MoveDeltaX = 6. MoveObjectBy has no parameter for the shift, so it travels in
// the MoveDelta globals, which are zeroed afterwards so that no later move picks them up.
void CentreLampInFire(int lamp, int fire) {
    MoveDeltaX = ObjectFrame(fire, 6, 0) - ObjectFrame(lamp, 6, 0);
    MoveDeltaY = ObjectFrame(fire, 6, 1) - ObjectFrame(lamp, 6, 1);
    MoveDeltaZ = ObjectFrame(fire, 6, 2) - ObjectFrame(lamp, 6, 2);
    const auto frame = CurrentFrame;
    // The move and the track reset run as at frame 0, whatever frame the user is on. The real
    // frame is put back before the animation base is stored.
    CurrentFrame = 0;
    MoveObjectBy(lamp, true, false);
    ResetObjectTracks(lamp);
    CurrentFrame = frame;
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    StoreAnimationBase(lamp);
}

}  // namespace

// Lays the controls out in Win8Handle, so the window must be open and the dialog's text section
// read before the call. The fields start with the current RadiusValue and HeightValue.
void BuildFireLampDialog() {
    const plat::WindowId w = Win8Handle;
    const int cw = CharWidth, ch = CharHeight;
    const int boxWidth = 37 * cw;
    CreateGroupBox(w, cw, ch / 2, boxWidth, ch * 15 / 2, LanguageLine[2] + LanguageLine[3], 0, GroupBoxFrame);
    const int pictureLeft = 2 * cw, pictureTop = ch / 2 + ch + 4;
    CreatePicture(w, pictureLeft, pictureTop, 27, 50, "fire.bmp", "dfire.bmp");
    // The fields end one character inside the right edge of the box. With cw = 8 the box spans 8
    // to 304, fieldLeft is 59 and fieldWidth 237, so a field ends at 296.
    const int fieldLeft = pictureLeft + 27 + 2 * cw, fieldWidth = boxWidth - (fieldLeft - cw) - cw;
    RadiusSlot = CreateSpinFieldAt(w, RadiusField, 0, 6, fieldLeft, pictureTop, fieldWidth, LanguageLine[4],
                                   TwoDecimals(RadiusValue), 1);
    HeightSlot = CreateSpinFieldAt(w, HeightField, 0, 6, fieldLeft, pictureTop + 2 * ch, fieldWidth, LanguageLine[5],
                                   TwoDecimals(HeightValue), 1);
    // The two buttons share the box width with a gap of one character. With cw = 8, half is 148:
    // the first button runs from 8 to 152 and the second from 160 to 304.
    const int buttonTop = ch / 2 + ch * 15 / 2 + ch / 2, half = boxWidth / 2;
    CreateButton(w, CancelButton, cw, buttonTop, half - cw / 2, ch + 8, StandardButtonText2, 0, 0, "", "");
    CreateButton(w, CreateButtonCommand, cw + half + cw / 2, buttonTop, half - cw / 2, ch + 8, StandardButtonText3,
                 ButtonDefault, 0, "", "");
}

// The loop passes DialogLoopState as kind, so setting kind to 0 here is what ends the dialog.
void HandleFireLampCommand(std::int16_t& kind, int& lampRadius) {
    if (kind != DialogCommandPending) return;
    switch (DialogCommand) {
        case RadiusField:
        case HeightField: {
            double& value = DialogCommand == RadiusField ? RadiusValue : HeightValue;
            // The value is clamped before it is stored, and the text is then written back, so an
            // entry of 2000 becomes 999.99 both in the variable and on the screen.
            value = std::clamp(FieldValue, FieldLow, FieldHigh);
            SetFieldText(DialogCommand == RadiusField ? RadiusSlot : HeightSlot, TwoDecimals(value));
            break;
        }
        case CancelButton:
            kind = 0;
            break;
        case CreateButtonCommand: {
            const double r = RadiusValue, h = HeightValue;
            // Radius 20 and height 100 give 10. Radius 1 gives 0.5, which rounds down to 0 and is
            // raised to 1, so the lamp never gets a zero radius.
            lampRadius = std::max(1, static_cast<int>(std::floor(std::min(r, h) / 2)));
            // The object count tells whether the cylinder was really made. The dialog ends in
            // either case, and CreateFireLamp makes the same comparison to decide whether to go
            // on.
            const int before = ObjectCount;
            CreateAnalyticCylinder(r, 0, h);
            if (ObjectCount > before && CurrentFrame == 0) StoreAnimationBase(ObjectCount);
            kind = 0;
            break;
        }
        default:
            break;
    }
}

void RunFireLampDialogLoop(int& lampRadius) {
    DialogLoopSpec spec;
    spec.window = Win8Handle;
    spec.helpTopic = HelpTopic;
    spec.closeCommand = CancelButton;
    // The handler holds lampRadius by reference, so the result reaches the caller's variable
    // directly while the loop runs.
    spec.handler = [&lampRadius] { HandleFireLampCommand(DialogLoopState, lampRadius); };
    RunDialogLoop(spec);
}

// This dialog runs inside the command of another one, so the caller's loop state and command are
// saved here and restored at the end; otherwise the outer loop would go on with this dialog's
// values. When the window cannot be opened or the user cancels, lampRadius keeps the value it came
// with.
void RunFireLampDialog(plat::WindowId owner, int& lampRadius) {
    const auto callerState = DialogLoopState;
    const auto callerCommand = DialogCommand;
    ReadLanguageSection(Section, 1, SectionLines);
    RadiusValue = 20, HeightValue = 100;
    Win8DialogId = OwnerLightEditorSmall;
    const plat::WindowId w = OpenFireLampWindow(owner);
    if (w != 0) {
        const bool ownerShown = owner && plat::WindowExists(owner);
        if (ownerShown) plat::EnableWindow(owner, false);
        BuildFireLampDialog();
        // Cleared before the loop so that an older close request does not end this dialog at once,
        // and again after it so that this dialog's request does not close the caller's.
        DialogCloseRequested = 0;
        RunFireLampDialogLoop(lampRadius);
        DialogCloseRequested = 0;
        if (ownerShown) {
            // The owner is enabled while the dialog window is still there, so that it can take the
            // activation when the dialog goes away.
            plat::EnableWindow(owner, true);
            plat::BringToTop(owner);
        }
        if (plat::WindowExists(w)) DestroyWindowControls(w);
        CloseDialogWindow(Win8Number, PositionSlot);
    }
    RadiusSlot = HeightSlot = 0;
    Win8Handle = 0;
    Win8DialogId = 0;
    DialogLoopState = callerState;
    DialogCommand = callerCommand;
}

// FireLampMode is 1 from the start to the end of the making, so each way out has to set it back to
// 0.
void CreateFireLamp() {
    const int before = ObjectCount;
    FireLampMode = 1;
    if (ObjectCount >= ObjectsNeeded) {
        QueueOutOfMemoryMessage();
        FireLampMode = 0;
        return;
    }
    // Set just around the dialog, in which the cylinder is made; the fire object gets its name
    // below instead.
    SkipObjectNaming = 1;
    int lampRadius = 1;
    RunFireLampDialog(DialogWindowHandle, lampRadius);
    if (DialogWindowHandle && plat::WindowExists(DialogWindowHandle)) plat::ActivateWindow(DialogWindowHandle);
    SkipObjectNaming = 0;
    // Cancelling and a failed cylinder look the same here: the count has not grown, and there is
    // nothing to undo.
    if (ObjectCount <= before) {
        FireLampMode = 0;
        return;
    }
    // New objects are appended, so the highest index is the fire now and the lamp after
    // CreateLightObject.
    const int fire = ObjectCount;
    ObjectName[static_cast<std::size_t>(fire)] = UniqueObjectName(FireName());
    CreateLightObject(2);
    if (ObjectCount <= fire) {
        FireLampMode = 0;  // the fire object stays without its lamp
        return;
    }
    const int lamp = ObjectCount;
    ObjectSelected(ObjectGroup, lamp) = 1;
    NestLampUnderFire(lamp);
    LightRecord& r = LightRecordTable[static_cast<std::size_t>(lamp)];
    r.Radius = static_cast<std::int16_t>(lampRadius);
    // The largest case fits the 16-bit field: radius and height of 999.99 give a lamp radius of
    // 499 and a halo of 3992. The halo must be stored before the gizmo is fitted, since that call
    // gets nothing but the lamp's index.
    r.HaloRadius = static_cast<std::int16_t>(8 * lampRadius);
    FitLightGizmoToHalo(lamp);
    FillLightList();
    ShowLightColours();
    BuildLightPropertyPages(1);
    ShowLightOnState();
    CentreLampInFire(lamp, fire);
    FireLampMode = 0;
    SceneModified = 1;
}
