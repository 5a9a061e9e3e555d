// The object information dialog in window 8. Changes go straight into the joint tables of the
// current object; one undo step is recorded when the dialog closes after a change.
#include "shell/object_info_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "project/undo_stack.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

constexpr int kSection = 252;
constexpr int kPositionSlot = 53;
constexpr int kHelpTopic = 94;
constexpr int kUndoText = 68;
constexpr int kOkCommand = 1, kResetCommand = 3, kLockCommand = 10;
constexpr int kFirstLimitCommand = 4;  // 4..9: limits 0..5
// Values found in ObjectKind. The other kinds appear as plain numbers in ObjectKindTextLine.
constexpr int kPlane = 5, kLight = 111, kCamera = 222, kBackground = 333;
constexpr int kRotationTrack = 1;

// Set once when the dialog opens; building and command handling both use it rather than looking up
// CurrentObject again. Object numbers start at 1.
int Shown = 0;  // the object shown
int LockBox = 0, ResetButton = 0, AnglesLabel = 0;
// Even entries are minimums and odd ones maximums, in axis order: 0 and 1 for X, 2 and 3 for Y, 4
// and 5 for Z. JointLimits uses the same index.
std::array<int, 6> LimitFields{};
std::int16_t LoopState = 0;

// The number with the given decimals (halves rounded away from zero) and the point "."; no sign
// on a zero.
std::string Decimals(double v, int decimals) {
    // Rounding happens before printing because printf would round an exact half to even: 0.125
    // with 2 decimals becomes 12.5, then 13, and prints as 0.13 instead of 0.12.
    const double scale = std::pow(10.0, decimals);
    char text[64];
    // Adding 0.0 turns a negative zero into a plain one: -0.004 with 2 decimals rounds to -0 and
    // prints as 0.00.
    std::snprintf(text, sizeof text, "%.*f", decimals, std::round(v * scale) / scale + 0.0);
    std::string s = text;
    // Drops the sign only if no digit other than 0 follows, so -0.05 keeps it.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string AnglesText(int n) {
    return "x = " + Decimals(JointAngles(n, 0), 2) + ", y = " + Decimals(JointAngles(n, 1), 2) +
           ", z = " + Decimals(JointAngles(n, 2), 2);
}

// Only the lowest bit counts; other bits in the field are ignored.
bool CarriesBones(int n) { return ObjectRecordTable[static_cast<std::size_t>(n)].CarriesBones & 1; }
// Tracks are numbered from 0 and objects from 1, hence n - 1.
bool HasRotationKeys(int n) { return TrackKeyCount(n - 1, kRotationTrack) > 0; }

// Rewrites the fields from the joint table, so it must run after the table has been changed.
void ShowLimits(int n, bool enabled) {
    for (int k = 0; k < 6; ++k) {
        SetFieldText(LimitFields[k], Decimals(JointLimits(n, k), 2));
        EnableControl(LimitFields[k], enabled);
    }
}

// The stated height, 20 ch + 4 (ch / 2) + 32, ends a few pixels above the bottom of the OK
// button; the window keeps half a line below it.
int ObjectInfoClientHeight() {
    // These sums repeat the layout in BuildObjectInfoControls and must change with it. With ch =
    // 16: r = 24, G = 152, jointHeight = 204 and okBottom = 390. The stated height is 384, so the
    // result is 390 + 8 = 398.
    const int ch = CharHeight, r = ch + ch / 2;
    const int G = 8 * ch + r, jointHeight = 2 * r + 8 * ch + ch / 2 + 20;
    const int okBottom = ch / 2 + G + jointHeight + 2 + ch + 8;
    return std::max(20 * ch + 4 * (ch / 2) + 32, okBottom + ch / 2);
}

}  // namespace

int ObjectKindTextLine(int kind, int lightKind) {
    switch (kind) {
        case kPlane:
            return 4;
        case 1:
            return 5;
        case 2:
            return 6;
        case 3:
        case 4:
        case 6:
            return 7;
        case 7:
            return 8;
        case kLight:
            return (lightKind >= 0 && lightKind <= 3) ? 9 + lightKind : 15;
        case kCamera:
            return 13;
        case kBackground:
            return 14;
        default:
            return 15;
    }
}

// Needs Shown, the open window 8 and the language lines in place, since it reads all three.
void BuildObjectInfoControls() {
    const int cw = CharWidth, ch = CharHeight, r = ch + ch / 2;
    const int n = Shown;
    const plat::WindowId w = Win8Handle;
    const bool plane = ObjectKind[static_cast<std::size_t>(n)] == kPlane;
    const bool locked = JointLocked[static_cast<std::size_t>(n)] == 1;
    // Tops of the joint part: G for the frame, U for the angles caption, V for the reset button, L
    // for the first limit row. With ch = 16 they are 152, 200, 233 and 279, and the rows follow 20
    // pixels apart.
    const int G = 8 * ch + r, U = 2 * r + G, V = U + 2 * ch + 1, L = r + ch + V + 6;

    ObjectInfoGroupBox = static_cast<std::int16_t>(CreateGroupBox(w, cw, ch, 35 * cw, 8 * ch, "", 0, GroupBoxPanel));
    CreateLabel(w, 2 * cw, r, LanguageLine[2] + ObjectName[static_cast<std::size_t>(n)]);
    const int kindLine =
        ObjectKindTextLine(ObjectKind[static_cast<std::size_t>(n)], LightKind[static_cast<std::size_t>(n)]);
    CreateLabel(w, 2 * cw, 2 * r, LanguageLine[3] + LanguageLine[kindLine]);
    CreateLabel(w, 2 * cw, 3 * r,
                LanguageLine[16] + "x = " + Decimals(ObjectCenter(n, 0), 1) +
                    ", y = " + Decimals(ObjectCenter(n, 1), 1) + ", z = " + Decimals(ObjectCenter(n, 2), 1));
    CreateLabel(w, 2 * cw, 4 * r, LanguageLine[17] + std::to_string(ObjectPointCount[static_cast<std::size_t>(n)]));
    CreateLabel(w, 2 * cw, 5 * r, LanguageLine[18] + std::to_string(ObjectFacetCount[static_cast<std::size_t>(n)]));

    const int jointHeight = 2 * r + 8 * ch + ch / 2 + 20;
    const int joint = CreateGroupBox(w, cw, G, 35 * cw, jointHeight, LanguageLine[19], 0, GroupBoxFrame);
    LockBox = CreateButton(w, kLockCommand, 2 * cw, r + G, 0, ch, LanguageLine[20],
                           ButtonCheckBox | (locked ? ButtonCreatedOn : 0), 0, "", "");
    // The lock is unavailable for planes and for objects that carry bones. The reset button below
    // is also disabled when the object has rotation keys.
    if (CarriesBones(n) || plane) EnableControl(LockBox, false);
    CreateLabel(w, 2 * cw, U, LanguageLine[21]);
    AnglesLabel = CreateLabel(w, 2 * cw, ch + U, AnglesText(n));
    ResetButton = CreateButton(w, kResetCommand, 2 * cw, V, 24 * cw, ch + 6, LanguageLine[22], 0, 0, "", "");
    if (CarriesBones(n) || HasRotationKeys(n) || plane) EnableControl(ResetButton, false);
    CreateLabel(w, 2 * cw, r + V + 6, LanguageLine[23]);

    static const char* const kAxisCaptions[3] = {"X ", "Y ", "Z "};
    // The command id carries the limit index: axis 1 gives limits 2 and 3, so commands 6 and 7.
    // HandleObjectInfoCommand subtracts the same base to find the limit again.
    for (int axis = 0; axis < 3; ++axis) {
        const int top = L + axis * (ch + 4);
        const int lo = 2 * axis, hi = 2 * axis + 1;
        LimitFields[lo] = CreateSpinField(w, kFirstLimitCommand + lo, 0, joint, 7, 0, 1, top, kAxisCaptions[axis],
                                          Decimals(JointLimits(n, lo), 2), 1);
        LimitFields[hi] = CreateSpinField(w, kFirstLimitCommand + hi, 0, 0, 7, 17 * cw, 0, top, "",
                                          Decimals(JointLimits(n, hi), 2), 1);
    }
    // Bone carriers are not tested here, so their limits stay editable unless the joint is locked.
    if (locked || plane)
        for (int f : LimitFields) EnableControl(f, false);
    CreateButton(w, kOkCommand, cw, ch / 2 + G + jointHeight + 2, 35 * cw, ch + 8, AlertOkText, ButtonDefault, 0, "",
                 "");
}

// Acts only on a pending command. OK and unknown ids return before the last line, so they do not
// count as a change.
void HandleObjectInfoCommand() {
    if (LoopState != DialogCommandPending) return;
    const int n = Shown;
    const int command = DialogCommand;
    if (command == kOkCommand) {
        LoopState = 0;
        return;
    }
    if (command == kResetCommand) {
        for (int axis = 0; axis < 3; ++axis) JointAngles(n, axis) = 0;
        SetLabelText(AnglesLabel, AnglesText(n));
    } else if (command >= kFirstLimitCommand && command < kFirstLimitCommand + 6) {
        // A minimum is held to -180..0 and a maximum to 0..180, so a minimum never exceeds its
        // maximum. Entering 30 for command 6 gives k = 2, a minimum, and stores 0; the field is
        // then rewritten to show the stored value.
        const int k = command - kFirstLimitCommand;
        const bool minimum = k % 2 == 0;
        const double v = FieldValue;
        JointLimits(n, k) = minimum ? std::clamp(v, -180.0, 0.0) : std::clamp(v, 0.0, 180.0);
        SetFieldText(LimitFields[k], Decimals(JointLimits(n, k), 2));
    } else if (command == kLockCommand) {
        const bool locked = ControlValue[LockBox] != 0;
        JointLocked[static_cast<std::size_t>(n)] = locked ? 1 : 0;
        // Locking sets every limit to 0. Unlocking opens the full range of -180 to 180 and does
        // not bring back the earlier limits.
        for (int k = 0; k < 6; ++k) JointLimits(n, k) = locked ? 0.0 : (k % 2 == 0 ? -180.0 : 180.0);
        ShowLimits(n, !locked);
    } else {
        return;
    }
    SceneModified = 1;
}

void RunObjectInfoLoop() {
    DialogLoopSpec spec;
    spec.window = Win8Handle;
    spec.helpTopic = kHelpTopic;
    // OK doubles as the close command, and its branch in the handler ends the loop by setting the
    // state to 0.
    spec.closeCommand = kOkCommand;
    // The dialog keeps its own loop state; the shared one only carries the turn's report.
    spec.handler = [] {
        LoopState = DialogLoopState;
        HandleObjectInfoCommand();
        DialogLoopState = LoopState;
    };
    RunDialogLoop(spec);
}

void ShowObjectInfo() {
    // An empty CurrentObject gives 0, which the range test rejects before any state is touched.
    const int n = CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)];
    if (n <= 0 || n > ObjectCount) return;
    Shown = n;
    // SceneModified is cleared so that a nonzero value afterwards can only mean a change made
    // during this dialog; the old value is kept for the end.
    const std::uint8_t wasModified = SceneModified;
    SceneModified = 0;
    Win8DialogId = OwnerObjectInfo;

    const int cw = CharWidth;
    // Must come before the window opens, because its title and the labels are taken from these
    // lines.
    ReadLanguageSection(kSection, 1, 23);
    const plat::WindowId w =
        OpenDialogWindow(Win8Number, LanguageLine[1], 37 * cw + 6, ObjectInfoClientHeight(), kPositionSlot);
    if (w != 0) {
        BuildObjectInfoControls();
        DialogCloseRequested = 0;
        RunObjectInfoLoop();
        ReleaseMainWindow();
        DestroyWindowControls(w);
        CloseDialogWindow(Win8Number, kPositionSlot);
    }
    // Runs even when the window could not be opened, so no control numbers from an earlier dialog
    // remain.
    Win8DialogId = 0;
    ObjectInfoGroupBox = 0;
    LockBox = ResetButton = AnglesLabel = 0;
    LimitFields.fill(0);

    // After a change the flag stays set and one undo step is recorded. Without one, an earlier
    // nonzero flag is put back, so unsaved work from before the dialog is still marked.
    if (SceneModified)
        PushUndoStep(CommonText[kUndoText]);
    else if (wasModified)
        SceneModified = wasModified;
}
