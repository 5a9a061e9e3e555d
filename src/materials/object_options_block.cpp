/*
 * Shows and edits switches and values that belong to the edited object itself, in an options block
 * and a page of three anchor texts. Building a piece records its control slots in Block or Anchor;
 * the refresh copies the object's records into those controls, and the command handlers write a
 * pending dialog command back into the records. Handlers mark the scene modified, and request a
 * new preview where the case calls for one. The edited object is looked up anew on each call, so
 * no object number is kept between them.
 */
#include "materials/object_options_block.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "animation/key_capture.h"
#include "desk/desk_hooks.h"
#include "desk/tree_frame.h"
#include "materials/material_editor.h"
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
#include "ui/messages.h"
#include "ui/program_windows.h"
#include "ui/standard_texts.h"

namespace {

// Used both as the track's index and as its bit position in TrackMask, where it gives 1 << 3 = 8.
constexpr int LightTrack = 3;
// The position in this list is also the index of the text in ObjectTexts and of the field in
// Anchor.fields.
constexpr int AnchorFieldCommand[3] = {229, 230, 231};

// The block's controls from its build to its destruction.
struct OptionsBlock {
    bool shown = false;
    // Must hold as many entries as the build creates, since the build fills it without a bounds
    // check. The named slots below repeat some of these entries.
    std::array<int, 17> all{};  // every slot, for the destruction
    int causticFocus = 0, noPhotonMap = 0, causticLabel = 0, photonLabel = 0;
    int smooth = 0, angle = 0, twoSided = 0, areaLight = 0, convex = 0, reflector = 0, spheres = 0, radius = 0;
};
OptionsBlock Block;

struct AnchorPage {
    int fields[3] = {};
    int frame = 0, label = 0, separator = 0;
};
AnchorPage Anchor;

int Edited() { return MaterialEditedObject(); }
ObjectRecord& EditedRecord() { return ObjectRecordTable[static_cast<std::size_t>(Edited())]; }

// Rounds for display only: 44.6 is shown as 45 while the record keeps 44.6.
std::string WholeDegrees(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}
std::string OneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// A slot of 0 is accepted and ignored, so callers can pass the result of a search that found no
// control.
void Show(int slot, int value, bool enabled) {
    if (slot <= 0 || !ValidControlSlot(slot)) return;
    SetButtonState(slot, value, 1);
    EnableControl(slot, enabled);
}
void ShowField(int slot, const std::string& text, bool enabled) {
    if (slot <= 0 || !ValidControlSlot(slot)) return;
    SetFieldText(slot, text);
    EnableControl(slot, enabled);
}
// Finds a control by its command in the dialog window, which also reaches controls this block did
// not create. The window must match too, because the registry is searched across windows; 0 means
// none was found.
int SlotOfCommand(int command) {
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& r = ControlRegistry[static_cast<std::size_t>(e)];
        if (r[RegistryWindow] == static_cast<std::int32_t>(DialogWindowHandle) && r[RegistryCommand] == command)
            return r[RegistrySlot];
    }
    return 0;
}

// The page area's foot: the bottom of the left column's frame.
int PageFoot() { return CharHeight / 2 + MaterialLeftColumnHeight(); }

// Area light (320): an object made an area light stops gleaming and gets its light state as
// key 0 of the light track; leaving the state with light keys asks whether to drop them.
void SwitchAreaLight(int value) {
    const int n = Edited();
    ObjectRecord& rec = EditedRecord();
    rec.AreaLight = static_cast<std::uint8_t>(value != 0);
    ShadedViewRedraw = 1;
    SceneModified = 1;
    PendingPreviewUpdate = 1;
    if (rec.AreaLight) {
        SurfaceRecord& s = SurfaceRecordTable[static_cast<std::size_t>(n)];
        s.GleamOn = 0;
        s.Gleaming = 0;
        if (n > 0) CaptureKeyState(n, 0, 8, LightTrack, true, false);
    } else if (n > 0 && TrackKeyCount(n - 1, LightTrack) > 0) {
        MessageState = static_cast<std::uint32_t>(
            ShowAlertBox(MessageSectionText(273, 1), AlertOkText + "|" + StandardButtonText2));
        // Answer 1 empties the track and clears its mask bit, which must change together. With
        // another answer the keys stay, so the flag and the check box are both set back to on.
        if (MessageState == 1) {
            TrackKeyCount(n - 1, LightTrack) = 0;
            rec.TrackMask &= ~(1u << LightTrack);
        } else {
            rec.AreaLight = 1;
            SetButtonState(Block.areaLight, 1, 1);
        }
        MessageState = 0;
    }
    // The records may have changed beyond the clicked switch, so the whole page is refreshed, not
    // just this control.
    RefreshMaterialPage();
    CallDeskHook(DeskHooks.DrawObjectTree);
}

}  // namespace

bool ObjectOptionsBlockShown() { return Block.shown; }

void BuildObjectOptionsBlock() {
    DestroyObjectOptionsBlock();
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, h = CharHeight, step = h + 4;
    const int x0 = 4 * cw + 240, x = x0 + cw, indent = x + 3 * cw;
    ReadLanguageSection(58, 1, 13);
    const auto check = [&](int command, int line, int left, int top) {
        return CreateButton(w, command, left, top, 0, h + 4, LanguageLine[static_cast<std::size_t>(line)],
                            ButtonCheckBox, 0, "", "");
    };
    // Counts upward from the page foot, so changed rows need a changed height here. With
    // CharHeight 16 a step is 20 and the block starts 336 above the foot; the last row begins 262
    // further down, leaving 54 below it.
    int y = PageFoot() - (14 * step + 3 * h + 8);
    int n = 0;
    Block.all[n++] = CreateSeparator(w, x0 + cw / 2, y, 31 * cw);
    y += 6;
    Block.all[n++] = CreateLabel(w, x, y, LanguageLine[1]);
    y += step;
    Block.all[n++] = Block.causticFocus = check(319, 2, x, y);
    y += step;
    Block.all[n++] = Block.causticLabel = CreateDimLabel(w, indent, y, LanguageLine[3]);
    y += step;
    Block.all[n++] = Block.noPhotonMap = check(315, 4, x, y);
    y += step;
    Block.all[n++] = Block.photonLabel = CreateDimLabel(w, indent, y, LanguageLine[5]);
    y += step + h / 2;
    Block.all[n++] = CreateSeparator(w, x0 + cw / 2, y, 31 * cw);
    y += 6;
    Block.all[n++] = CreateLabel(w, x, y, LanguageLine[6]);
    y += step;
    // The field and its switch share one row: the field is 8 characters wide and the switch starts
    // at 9.
    Block.all[n++] = Block.angle = CreateSpinFieldAt(w, 69, 0, 5, x, y, 8 * cw, "", "000", 1);
    Block.all[n++] = Block.smooth = check(71, 7, x + 9 * cw, y);
    y += step + 2;
    Block.all[n++] = Block.twoSided = check(81, 9, x, y);
    y += step;
    Block.all[n++] = Block.areaLight = check(320, 10, x, y);
    y += step;
    Block.all[n++] = CreateDimLabel(w, indent, y, LanguageLine[11]);
    y += step;
    Block.all[n++] = Block.convex = check(74, 8, x, y);
    y += step;
    Block.all[n++] = Block.reflector = check(90, 12, x, y);
    y += step;
    Block.all[n++] = Block.radius = CreateSpinFieldAt(w, 84, 0, 5, x, y, 8 * cw, "", "0.0", 1);
    Block.all[n++] = Block.spheres = check(83, 13, x + 9 * cw, y);
    Block.shown = true;
}

void DestroyObjectOptionsBlock() {
    if (!Block.shown) return;
    for (int slot : Block.all)
        if (slot > 0 && ValidControlSlot(slot)) DestroyControl(slot);
    // Resetting the slots to 0 makes a second destruction do nothing and keeps old slot numbers
    // from being used again.
    Block = OptionsBlock{};
}

void HandleObjectOptionsCommand() {
    if (MaterialEditorEvent != DialogCommandPending) return;
    ObjectRecord& rec = EditedRecord();
    const int n = Edited();
    // A switch's state after the click.
    const auto on = [] {
        // The click is read from the control's stored value, found by the pending command; without
        // such a control the result is 0.
        const int slot = SlotOfCommand(DialogCommand);
        return static_cast<std::uint8_t>(slot > 0 && ControlValue[static_cast<std::size_t>(slot)] != 0);
    };
    switch (DialogCommand) {
        case 319:
            // Neither this switch nor 315 requests a preview; the preview render runs with
            // PhotonMapOn at 0.
            rec.CausticFocus = on();
            SceneModified = 1;
            break;
        case 315:
            rec.NoPhotonMap = on();
            SceneModified = 1;
            break;
        case 71:
            rec.Smooth = on();
            SmoothViewRedraw = 1;
            SceneModified = 1;
            PendingPreviewUpdate = 1;
            break;
        case 69:
            // An entry of 0 becomes 1 and 200 becomes 180; the field is then rewritten, so it
            // shows the limited value.
            rec.SmoothingAngle = static_cast<float>(std::clamp(FieldValue, 1.0, 180.0));
            ShowField(Block.angle, WholeDegrees(rec.SmoothingAngle), true);
            SmoothViewRedraw = 1;
            SceneModified = 1;
            // The angle matters to the preview only while smoothing is on, so otherwise no render
            // is requested.
            if (rec.Smooth) PendingPreviewUpdate = 1;
            break;
        case 81:
            // Flips the stored flag instead of reading the control, so each command 81 must stand
            // for exactly one click.
            ObjectTwoSided[static_cast<std::size_t>(n)] = !ObjectTwoSided[static_cast<std::size_t>(n)];
            DialogModified = 1;
            SceneModified = 1;
            PendingPreviewUpdate = 1;
            break;
        case 320:
            SwitchAreaLight(on());
            break;
        case 74:
            rec.Convex = on();
            SceneModified = 1;
            PendingPreviewUpdate = 1;
            break;
        case 90:
            rec.ParticleReflector = on();
            SceneModified = 1;
            break;
        case 83:
            rec.PointsAsSpheres = on();
            SceneModified = 1;
            PendingPreviewUpdate = 1;
            break;
        case 84:
            // The lower limit keeps the radius above zero: 0 becomes 0.1, and 1500 becomes 999.9.
            rec.PointSphereRadius = static_cast<float>(std::clamp(FieldValue, 0.1, 999.9));
            ShowField(Block.radius, OneDecimal(rec.PointSphereRadius), true);
            SceneModified = 1;
            if (rec.PointsAsSpheres) PendingPreviewUpdate = 1;
            break;
        // The block does not create the control for 82; it is found through the registry like the
        // others.
        case 82:
            SurfaceRecordTable[static_cast<std::size_t>(n)].ShadowOff = on();
            SceneModified = 1;
            PendingPreviewUpdate = 1;
            break;
        default:
            break;
    }
}

void RefreshObjectOptionsBlock() {
    // The two label calls below use their slots unchecked, so they rely on this test.
    if (!Block.shown) return;
    const int n = Edited();
    const ObjectRecord& rec = ObjectRecordTable[static_cast<std::size_t>(n)];
    const int kind = ObjectKind[static_cast<std::size_t>(n)];
    const bool plane = kind == KindPlane;
    Show(Block.causticFocus, rec.CausticFocus, !plane);
    Show(Block.noPhotonMap, rec.NoPhotonMap, !plane);
    EnableControl(Block.causticLabel, !plane);
    EnableControl(Block.photonLabel, !plane);
    // A plane shows the switch off and disabled whatever its record says; the record itself is not
    // changed.
    Show(Block.areaLight, plane ? 0 : rec.AreaLight, !plane);
    Show(Block.reflector, rec.ParticleReflector, true);
    Show(SlotOfCommand(82), SurfaceRecordTable[static_cast<std::size_t>(n)].ShadowOff, true);
    const int twoSided = ObjectTwoSided[static_cast<std::size_t>(n)] ? 1 : 0;
    // Meshes and patches share the smoothing and sphere controls. Two-sided shows its value for
    // both but can be changed only on a mesh, and convex reads 0 on a patch.
    if (kind == KindMesh || kind == KindPatch) {
        const bool mesh = kind == KindMesh;
        Show(Block.smooth, rec.Smooth, true);
        ShowField(Block.angle, WholeDegrees(rec.SmoothingAngle), true);
        Show(Block.twoSided, twoSided, mesh);
        Show(Block.spheres, rec.PointsAsSpheres, true);
        ShowField(Block.radius, OneDecimal(rec.PointSphereRadius), true);
        Show(Block.convex, mesh ? rec.Convex : 0, mesh);
        return;
    }
    // For the remaining kinds the controls show neutral values and are disabled, while the stored
    // values stay as they are.
    Show(Block.smooth, 0, false);
    ShowField(Block.angle, "0", false);
    Show(Block.twoSided, 0, false);
    Show(Block.spheres, 0, false);
    ShowField(Block.radius, "0.0", false);
    Show(Block.convex, 0, false);
}

void BuildVrmlAnchorPage() {
    const plat::WindowId w = DialogWindowHandle;
    const int cw = CharWidth, h = CharHeight, k = h / 2;
    const int x0 = 4 * cw + 240, top = 2 * (h + 5) + k + 6;
    ReadLanguageSection(202, 1, 4);
    Anchor.frame = CreateGroupBox(w, x0, top, 32 * cw, 9 * h + 8, "", 0, GroupBoxFrame);
    Anchor.label = CreateLabel(w, x0 + cw, top + h, LanguageLine[1]);
    // With CharHeight 16 the frame runs from 56 to 208, the fields stand at 104, 136 and 168, and
    // the separator lands at 200, just inside the frame.
    int y = top + 3 * h;
    for (int i = 0; i < 3; ++i) {
        Anchor.fields[i] = CreateEditField(w, AnchorFieldCommand[i], 0, 0, 255, 17, x0 + cw, 30 * cw, y,
                                           LanguageLine[static_cast<std::size_t>(i + 2)], "", 4, 0);
        y += 2 * h;
    }
    Anchor.separator = CreateSeparator(w, x0 + cw, y, 30 * cw);
}

void HandleVrmlAnchorPageCommand() {
    if (MaterialEditorEvent != DialogCommandPending) return;
    for (int i = 0; i < 3; ++i) {
        if (DialogCommand != AnchorFieldCommand[i]) continue;
        ObjectTexts(i, Edited()) = FieldText;
        // The text is stored first and then written to the field, so both hold the same string.
        if (Anchor.fields[i] > 0) SetFieldText(Anchor.fields[i], FieldText);
        SceneModified = 1;
    }
}

void RefreshVrmlAnchorPage() {
    for (int i = 0; i < 3; ++i) {
        const int slot = Anchor.fields[i];
        // The index picks both field and text, so the order must match AnchorFieldCommand; slots
        // that are 0 or invalid are passed over.
        if (slot > 0 && ValidControlSlot(slot)) SetFieldText(slot, ObjectTexts(i, Edited()));
    }
}
