// The profile editor's panel commands: ranges of the build values, the coupling of caps, bevels
// and the open path, point kinds within the point limit, Create and the tools.
#include "generators/profile_commands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/extrusion_builder.h"
#include "generators/generator_settings.h"
#include "generators/lathe_builder.h"
#include "generators/profile_buffers.h"
#include "generators/profile_drawing.h"
#include "generators/profile_editor.h"
#include "generators/profile_panel.h"
#include "generators/profile_points.h"
#include "generators/profile_snapshot.h"
#include "generators/profile_tools.h"
#include "generators/template_file.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "render/render_settings.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

// Largest coordinate, in either direction, that can be typed for a point.
constexpr double kPointLimit = 9999.9;
// Language section whose first line is the title of the picture dialog.
constexpr int kPictureTitleSection = 86;

// The editor serves both extrusion and lathe; this tells which of the two is active.
bool Lathe() { return LatheMode != 0; }
bool Checked(int command) { return ProfilePanelCheck(command); }

// A typed whole number: rounded to the nearest integer, then brought into lo..hi.
int WholeValue(double lo, double hi) { return static_cast<int>(std::clamp(std::round(FieldValue), lo, hi)); }
double RealValue(double lo, double hi) { return std::clamp(FieldValue, lo, hi); }

// Sets the value and its button together, so that a change made by the program shows in the panel
// as well.
void SetCap(int side, bool on) {
    (side == 0 ? CapFront : CapBack) = on ? 1 : 0;
    SetProfilePanelCheck(side == 0 ? kProfileCapFront : kProfileCapBack, on);
}

void SetBevel(int side, bool on) {
    (side == 0 ? ExtrudeBevelFront : ExtrudeBevelBack) = on ? 1 : 0;
    SetProfilePanelCheck(side == 0 ? kProfileBevelFront : kProfileBevelBack, on);
}

// An open profile becomes closed: the open-path button goes off and new contours may start.
void CloseOpenProfile() {
    // Does nothing for a closed profile, so callers need not test first.
    if (ContourOpen == 0) return;
    ContourOpen = 0;
    SetProfilePanelCheck(kProfileOpenPathButton, false);
    EnableProfilePanelButton(kProfileNewContourButton, true);
    // With one or two points there is no separate closing edge to show, so the redraw is skipped.
    if (ProfilePointCount > 2) DrawProfileEditor();
}

void EnableCapsAndBevels(bool on) {
    for (int command : {kProfileCapFront, kProfileCapBack, kProfileBevelFront, kProfileBevelBack})
        EnableProfilePanelButton(command, on);
}

void Redraw() {
    DrawProfileEditor();
    ShowProfilePointFields();
}

// ---- the build values ----

void SetExtrudeSteps() {
    // Steps times depth must stay within FarDistance. If that were 1000 with a depth of 30, the
    // limit would be floor(33.3) = 33 steps. SetExtrudeDepth applies the same limit from the other
    // side.
    const double most = std::min(std::floor(FarDistance / ExtrudeDepth), 999.0);
    // The old value is kept because the buttons change only when the steps go from zero to more or
    // back to zero.
    const int before = ExtrudeSteps;
    ExtrudeSteps = static_cast<std::int16_t>(WholeValue(0, most));
    SetProfilePanelField(kProfileExtrudeSteps, std::to_string(ExtrudeSteps));
    if (before == 0 && ExtrudeSteps > 0) {
        EnableCapsAndBevels(true);
        // An open path is possible only while the profile has a single contour.
        if (ContourCount == 0) EnableProfilePanelButton(kProfileOpenPathButton, true);
    } else if (before > 0 && ExtrudeSteps == 0) {
        // A flat object: closed, with both caps and no bevels.
        CloseOpenProfile();
        SetCap(0, true);
        SetCap(1, true);
        SetBevel(0, false);
        SetBevel(1, false);
        // Disabled after the values are set: without steps the caps and bevels are fixed and the
        // user cannot switch them.
        EnableCapsAndBevels(false);
        EnableProfilePanelButton(kProfileOpenPathButton, false);
    }
}

void SetExtrudeDepth() {
    // Zero steps put no limit from FarDistance on the depth, and the test also avoids dividing by
    // zero.
    const double most = ExtrudeSteps > 0 ? std::min<double>(FarDistance / ExtrudeSteps, 999.99) : 999.99;
    ExtrudeDepth = RealValue(0.01, most);
    SetProfilePanelField(kProfileExtrudeDepth, ProfileTwoDecimals(ExtrudeDepth));
}

// The field is written back because the typed value may have been brought into the range.
void SetRealValue(int command, double& value, double lo, double hi) {
    value = RealValue(lo, hi);
    SetProfilePanelField(command, ProfileTwoDecimals(value));
}

// Brought into (0, 360]: a value above a turn keeps its part of a turn, and one not above 0
// counts back from a whole turn.
double FoldLatheAngle(double v) {
    // 450 gives 0.25 of a turn, 90. 720 gives 0 here, which the next line turns into 360. -90
    // gives -0.25 of a turn and becomes 270, and 0 becomes 360.
    if (v > 360) v = (v / 360 - std::trunc(v / 360)) * 360;
    if (v <= 0) v = (v / 360 - std::trunc(v / 360)) * 360 + 360;
    return v;
}

void SetLatheAngle() {
    // An infinite or undefined input would survive the folding as a value that is not a number, so
    // the old angle is kept.
    if (!std::isfinite(FieldValue)) return;
    LatheAngle = FoldLatheAngle(FieldValue);
    // The exact comparison works because whole turns such as 360, 720 or 0 fold to exactly 360.
    const bool whole = LatheAngle == 360;
    // A full turn closes on itself and has no end rows to cap. Leaving the full turn enables the
    // buttons again but does not bring the caps back.
    if (whole) {
        SetCap(0, false);
        SetCap(1, false);
    }
    EnableProfilePanelButton(kProfileCapFront, !whole);
    EnableProfilePanelButton(kProfileCapBack, !whole);
    SetProfilePanelField(kProfileLatheAngle, ProfileOneDecimal(LatheAngle));
}

// ---- switches ----

void SwitchCap(int side) {
    // The panel button already shows the new state; it is read here and copied into the value.
    const bool on = Checked(side == 0 ? kProfileCapFront : kProfileCapBack);
    (side == 0 ? CapFront : CapBack) = on ? 1 : 0;
    // Caps and an open path exclude each other, and the latest choice wins; SwitchOpenPath does
    // the reverse.
    if (on) CloseOpenProfile();
    // A bevel needs the cap on its side, so it goes off with the cap.
    if (!on && (side == 0 ? ExtrudeBevelFront : ExtrudeBevelBack) != 0) SetBevel(side, false);
}

void SwitchBevel(int side) {
    const bool on = Checked(side == 0 ? kProfileBevelFront : kProfileBevelBack);
    (side == 0 ? ExtrudeBevelFront : ExtrudeBevelBack) = on ? 1 : 0;
    // Switching a bevel off leaves the cap on.
    if (!on) return;
    SetCap(side, true);
    CloseOpenProfile();
}

void SwitchOpenPath() {
    // An open path needs side walls, so a flat extrusion is refused, and so is a profile with
    // several contours. A path that is already open may be closed again.
    const bool allowed = (ExtrudeSteps > 0 || Lathe()) && (ContourOpen != 0 || ContourCount == 0);
    if (!allowed) {
        // The click has already changed the button, so a refused change must set it back to match
        // the value.
        SetProfilePanelCheck(kProfileOpenPathButton, ContourOpen != 0);
        return;
    }
    ContourOpen = Checked(kProfileOpenPathButton) ? 1 : 0;
    // New contours are blocked while the path is open, which keeps ContourCount at 0 for it.
    EnableProfilePanelButton(kProfileNewContourButton, ContourOpen == 0);
    if (ContourOpen != 0) {
        SetCap(0, false);
        SetCap(1, false);
        SetBevel(0, false);
        SetBevel(1, false);
    }
    if (ProfilePointCount > 2) DrawProfileEditor();
}

// ---- the current point ----

bool HasCurrentPoint() { return ProfileCurrentPoint >= 1 && ProfileCurrentPoint <= ProfilePointCount; }

void MoveCurrentPoint(bool y) {
    // std::clamp passes a value that is not a number straight through, so it is refused before it
    // can reach the point.
    if (!HasCurrentPoint() || !std::isfinite(FieldValue)) return;
    (y ? ProfileY : ProfileX)[ProfileCurrentPoint] = RealValue(-kPointLimit, kPointLimit);
    Redraw();
}

// Gives the current point a kind and steps, unless its expansion would pass the point limit;
// then the point keeps what it had (message 136).
void ChangeCurrentPoint(std::uint8_t kind, std::uint8_t steps) {
    if (!HasCurrentPoint()) return;
    ProfileSnapshot before;
    // Taken before the flags change, because the packing below also rewrites the template and the
    // contour ranges.
    before.Take();
    ProfileLineFlags[ProfileCurrentPoint] = kind;
    ProfileSplineFlags[ProfileCurrentPoint] = steps;
    // CountProfileOutputPoints reads the template, which holds the new kind and steps only after
    // packing.
    PackProfileContours();
    if (CountProfileOutputPoints() > TemplateWorkPointLimit) {
        before.Restore();
        QueueProfilePointLimitMessage(TemplateWorkPointLimit);
    }
}

void SetPointKind(int kind) {
    // Remembered even when the profile is still empty and there is no point to change.
    ProfilePointKind = static_cast<std::uint8_t>(kind);
    // A corner gets 0 steps, a spline point the steps set in the panel.
    if (ProfilePointCount > 0) ChangeCurrentPoint(static_cast<std::uint8_t>(kind), kind == 1 ? ProfileSplineSteps : 0);
    Redraw();
}

void SetSplineSteps() {
    // At most 255 because the steps are stored in one byte.
    ProfileSplineSteps = static_cast<std::uint8_t>(WholeValue(3, 255));
    // A corner keeps its steps of 0; for it the new number is merely remembered in
    // ProfileSplineSteps.
    if (HasCurrentPoint() && ProfileLineFlags[ProfileCurrentPoint] != 0) ChangeCurrentPoint(1, ProfileSplineSteps);
    Redraw();
}

// ---- Create and the tools ----

// An empty work contour after complete ones: the last contour becomes the work contour again.
void PrepareWorkContour() {
    // This state arises when a new contour was started but has no points yet. Without the step
    // back, EnoughPoints would reject a profile whose earlier contours are complete.
    if (ProfilePointCount != 0 || ContourCount == 0) return;
    PackProfileContours();
    // The last packed point belongs to the last contour that has points, so selecting it leads
    // back to that contour.
    SelectProfilePoint(TemplatePointCount);
    Redraw();
}

bool EnoughPoints() {
    // Three points are the least that enclose an area. Only the work contour is tested, so
    // PrepareWorkContour has to run first.
    if (ProfilePointCount > 2) return true;
    QueueMessage148Line1();
    return false;
}

void RunProfileTool(int mode) {
    // The mode is set for the duration of the dialog and cleared once it returns.
    ProfileToolMode = static_cast<std::uint8_t>(mode);
    RunProfileToolDialog();
    ProfileToolMode = 0;
}

void RunEllipseOrSpring(int spring) {
    // These shapes are offered only for an empty profile; with points present the user gets a
    // message instead.
    if (TemplatePointCount > 0) {
        QueueMessage149();
        return;
    }
    EllipseDialogSpring = static_cast<std::uint8_t>(spring);
    RunEllipseSpringDialog();
}

void RunToolCommand(int command) {
    switch (command) {
        case 108:
            if (Lathe()) RunEllipseOrSpring(0);
            break;
        // The same command number means different tools: the spring for a lathe, tool mode 1 for
        // an extrusion.
        case 112:
            if (Lathe()) {
                RunEllipseOrSpring(1);
                break;
            }
            PrepareWorkContour();
            if (EnoughPoints()) RunProfileTool(1);
            break;
        case 113:
            if (!Lathe()) break;
            PrepareWorkContour();
            if (EnoughPoints()) RunLatheToolDialog();
            break;
        case 114: {
            if (Lathe()) break;
            // A second contour that was started but is still empty counts as single, since
            // PrepareWorkContour then goes back to contour 0.
            const bool single =
                ContourCount == 0 || (ContourCount == 1 && ProfilePointCount == 0 && CurrentContour == 1);
            if (!single) {
                QueueMessage148Lines5To6();
                break;
            }
            PrepareWorkContour();
            if (EnoughPoints()) RunProfileTool(3);
            break;
        }
        default:
            break;
    }
}

// ---- the table of commands ----

void RunPanelCommand(int command) {
    // Typed values arrive in FieldValue, and switches are read from the panel; the cases keep the
    // values within their ranges and redraw where the picture depends on them.
    switch (command) {
        case kProfilePointX:
            MoveCurrentPoint(false);
            break;
        case kProfilePointY:
            MoveCurrentPoint(true);
            break;
        case 7:
            ProfileGridOn = Checked(7) ? 1 : 0;
            DrawProfileEditor();
            break;
        case 8:
            ProfileSnapOn = Checked(8) ? 1 : 0;
            break;
        case 9:
            ProfileShowPoints = Checked(9) ? 1 : 0;
            DrawProfileEditor();
            break;
        case 11:
            if (ProfilePointCount > 0) DeleteProfilePoint();
            break;
        case kProfilePointSpinner:
            // A hit on another part of the spinner does nothing.
            if (ControlPartHit == 0) StepCurrentPoint(false);
            if (ControlPartHit == 2) StepCurrentPoint(true);
            break;
        case 13:
            ClearProfile();
            break;
        case kProfileNewContourButton:
            StartNewContour();
            // Tested after the contour was started: with the second contour an open path is no
            // longer possible.
            if (ContourCount == 1) EnableProfilePanelButton(kProfileOpenPathButton, false);
            DrawProfileEditor();
            break;
        case kProfileExtrudeSteps:
            SetExtrudeSteps();
            break;
        case 19:
            ProfileGridStep = WholeValue(5, 100);
            SetProfilePanelField(19, std::to_string(ProfileGridStep));
            DrawProfileEditor();
            break;
        case kProfileExtrudeDepth:
            SetExtrudeDepth();
            break;
        case kProfilePictureCheck:
            ProfileShowBitmap = Checked(kProfilePictureCheck) ? 1 : 0;
            // The picture is released as soon as it is hidden, before the redraw.
            if (!ProfileShowBitmap) FreeProfileTracingPicture();
            DrawProfileEditor();
            break;
        case kProfilePictureButton: {
            // Comparing names shows whether a new picture was chosen; after a cancelled or
            // rejected choice the name is unchanged and nothing is redrawn.
            const std::string before = ExtrudeBitmapFile;
            ChooseTracingPicture();
            if (ExtrudeBitmapFile != before && ProfileShowBitmap) {
                FreeProfileTracingPicture();
                DrawProfileEditor();
            }
            break;
        }
        case 24:
            SetRealValue(24, PathScale, 0.01, 1);
            break;
        case 27:
            SetRealValue(27, ExtrudeTwist, 0, 90);
            break;
        case 45:
            SetRealValue(45, ExtrudeBevelDepth, -99.99, 99.99);
            break;
        case kProfileCapFront:
            SwitchCap(0);
            break;
        case kProfileCapBack:
            SwitchCap(1);
            break;
        case kProfileLatheSteps:
            // At least three steps, the fewest that can form a closed ring around the axis.
            LatheSteps = static_cast<std::int16_t>(WholeValue(3, 999));
            SetProfilePanelField(kProfileLatheSteps, std::to_string(LatheSteps));
            break;
        case kProfileLatheAngle:
            SetLatheAngle();
            break;
        case kProfileCornerButton:
            SetPointKind(0);
            break;
        case kProfileSplineButton:
            SetPointKind(1);
            break;
        case kProfileStepsField:
            SetSplineSteps();
            break;
        case kProfileBevelFront:
            SwitchBevel(0);
            break;
        case kProfileBevelBack:
            SwitchBevel(1);
            break;
        case kProfileOpenPathButton:
            SwitchOpenPath();
            break;
        case kProfileCreate:
            CreateProfileObject();
            break;
        case kProfileLeaveCommand:
            DialogLoopState = 0;
            break;
        case kProfileSaveTemplate:
            TemplateFileCommand(1);
            break;
        case kProfileLoadTemplate:
            TemplateFileCommand(2);
            break;
        default:
            // Commands 108 and 112 to 114 are handled there; other numbers are ignored.
            RunToolCommand(command);
            break;
    }
}

}  // namespace

void HandleProfileCommand() {
    // Without a pending command DialogCommand may still hold an earlier number, which must not run
    // twice.
    if (DialogLoopState != DialogCommandPending) return;
    RunPanelCommand(DialogCommand);
}

void CreateProfileObject() {
    // Refused before the profile is touched when the object table has no free place.
    if (ObjectCount > MaxObjects - 1) {
        QueueOutOfMemoryMessage();
        return;
    }
    SetMousePointer(2);
    // Must come before the point check, so that an empty contour started last does not prevent the
    // build.
    PrepareWorkContour();
    if (EnoughPoints()) {
        // Tells the builder that it works on the editor's own profile; set just for the build and
        // the redraw after it.
        ProfileEditorBuild = 255;
        if (Lathe())
            CreateLatheObject();
        else
            CreateExtrudedObject();
        DrawProfileEditor();
        ProfileEditorBuild = 0;
    }
    // Reached with or without enough points, so the pointer returns to its normal shape either
    // way.
    SetMousePointer(0);
}

void ChooseTracingPicture() {
    // ProjectFilePath is borrowed for the dialog. It is put back before the result is tested, so a
    // cancelled choice cannot leave the project with the wrong path.
    const std::string keptProjectPath = ProjectFilePath;
    ProjectFilePath = BitmapSearchPaths[0];
    ReadLanguageSection(kPictureTitleSection, 1, 1);
    ChooseImageFile(3, LanguageLine[1]);
    ProjectFilePath = keptProjectPath;
    // An empty path or a failed check leaves the former picture name in place.
    if (CurrentFilePath.empty() || CheckFilePath(CurrentFilePath, false, false) != 1) return;
    // The folder is dropped; only the file name is kept for the profile.
    ExtrudeBitmapFile = FileNameOfPath(CurrentFilePath);
    const int slot = ProfilePanelSlot(kProfilePictureButton);
    // Fitting works on a copy, so shortening the caption cannot change the stored file name.
    std::string caption = ExtrudeBitmapFile;
    if (slot > 0) FitFieldText(slot, caption);
}

void EnableProfileButtons() {
    // Flat means an extrusion without steps; a lathe is not flat whatever ExtrudeSteps holds.
    const bool flat = !Lathe() && ExtrudeSteps == 0;
    // Derives the button states from the current values, by the same rules the single commands
    // apply: no open path for a flat object or beside further contours, and no new contour while
    // the path is open.
    EnableProfilePanelButton(kProfileOpenPathButton, !(ContourCount > 0 || flat));
    // Caps cannot be switched for a flat object, whose caps are fixed, nor for a full lathe turn,
    // which has no ends.
    const bool noCaps = flat || (Lathe() && LatheAngle == 360);
    EnableProfilePanelButton(kProfileCapFront, !noCaps);
    EnableProfilePanelButton(kProfileCapBack, !noCaps);
    // The bevel buttons are only disabled here; enabling them again is left to SetExtrudeSteps.
    if (flat) {
        EnableProfilePanelButton(kProfileBevelFront, false);
        EnableProfilePanelButton(kProfileBevelBack, false);
    }
    EnableProfilePanelButton(kProfileNewContourButton, ContourOpen == 0);
}
