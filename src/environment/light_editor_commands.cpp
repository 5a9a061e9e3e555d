// The light editor's list, its on/off switch, the new lights, the colours and the preview
// settings.
#include <algorithm>
#include <cmath>
#include <string>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/custom_colour_dialog.h"
#include "desk/desk_hooks.h"
#include "desk/tree_frame.h"
#include "environment/fire_lamp.h"
#include "environment/light_editor.h"
#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "environment/light_pages.h"
#include "environment/light_preview.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/window.h"
#include "tools/tool_choices.h"
#include "tools/tree_selection.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/program_windows.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int LightTrack = 8;

// The tests run left to right, so ControlSlotUsed is indexed just with a slot that passed the
// first two.
bool Alive(int slot) { return slot > 0 && ValidControlSlot(slot) && ControlSlotUsed[static_cast<std::size_t>(slot)]; }
bool ValidLight(int n) { return n >= 1 && n <= ObjectCount && IsLightEntry(n); }
bool IsOn(int n) { return ObjectVisible(ObjectGroup, n) != 0; }

plat::ColorRef ColourOf(float r, float g, float b) {
    // Rounds rather than truncates: 0.25 gives 64 and 0.5 gives 128, and values outside 0 to 1 are
    // clamped first.
    const auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    return plat::Rgb(byte(r), byte(g), byte(b));
}

void PaintSwatch(int slot, plat::ColorRef c) {
    if (Alive(slot)) SetControlColors(slot, c, 0, true);
}

// Swatch 41 (light colour) or 42 (halo colour): room for a light key, the colour dialog, the
// colour stored and keyed.
void ColourCommand(int command) {
    const int n = EditedLight;
    if (!ValidLight(n)) return;
    // Room is secured before the dialog opens, so no colour is chosen that could not be keyed. The
    // flag is set first because a zero left from an earlier call would be read as failure.
    KeyCapacityOk = 1;
    EnsureKeyRoomForObject(n, LightTrack);
    if (!KeyCapacityOk) return;
    LightRecord& r = LightRecordTable[static_cast<std::size_t>(n)];
    const bool halo = command == 42;
    float* rgb[3] = {halo ? &r.HaloColorR : &r.ColorR, halo ? &r.HaloColorG : &r.ColorG,
                     halo ? &r.HaloColorB : &r.ColorB};
    plat::ColorRef chosen = 0;
    // A false return leaves the colour untouched. A chosen colour comes back in steps of 1/255, so
    // a stored 0.5 returns as 128 / 255, about 0.502.
    if (!ChooseColourKeepingCustoms(DialogWindowHandle, ColourOf(*rgb[0], *rgb[1], *rgb[2]), chosen)) return;
    *rgb[0] = static_cast<float>(plat::RedOf(chosen)) / 255.0f;
    *rgb[1] = static_cast<float>(plat::GreenOf(chosen)) / 255.0f;
    *rgb[2] = static_cast<float>(plat::BlueOf(chosen)) / 255.0f;
    PaintSwatch(halo ? LightEditorControls.haloSwatch : LightEditorControls.lightSwatch,
                ColourOf(*rgb[0], *rgb[1], *rgb[2]));
    SetKeyAtCurrentFrame(n, LightTrack, true);
    SceneModified = 1;
    // A light that is off asks for no new preview, and the halo colour does not ask for a shaded
    // viewport redraw.
    if (IsOn(n)) {
        if (!halo) ShadedViewRedraw = 1;
        PendingPreviewUpdate = 1;
    }
}

// Success is judged by ObjectCount growing, and the new light is taken to be the last object.
void NewLight(int kind) {
    const int before = ObjectCount;
    CreateLightObject(kind);
    if (ObjectCount <= before) return;
    const int n = ObjectCount;
    FitLightGizmoToHalo(n);
    FillLightList();
    ShowLightColours();
    BuildLightPropertyPages(1);
    ShowLightOnState();
    if (CurrentFrame == 0) StoreAnimationBase(n);
    SceneModified = 1;
    PendingPreviewUpdate = 1;
}

void TogglePreviewSize() {
    const int slot = LightEditorControls.sizeButton;
    // The position is read while the old button still exists, as its replacement goes to the same
    // place with the other image.
    const int left = ControlLeft[static_cast<std::size_t>(slot)], top = ControlTop[static_cast<std::size_t>(slot)];
    PreviewBuffer.clear();
    PreviewSmall = PreviewSmall ? 0 : 1;
    CreateLightRenderFrame();
    DestroyControl(slot);
    const char* lupe = PreviewSmall ? "lupep.bmp" : "lupen.bmp";
    LightEditorControls.sizeButton =
        CreateButton(DialogWindowHandle, 62, left, top, 21, 21, "", ButtonImage, 0, lupe, std::string("d") + lupe);
    // The full 240 by 180 area is repainted, since the small frame leaves a border of 40 and 30
    // pixels where the large one stood.
    const plat::Rect frame{PreviewFrameLeft, PreviewFrameTop, PreviewFrameRight + 1, PreviewFrameBottom + 1};
    plat::InvalidateRect(DialogWindowHandle, &frame, true);
    CallDeskHook(DeskHooks.SaveSettingsFile, 0);
    PendingPreviewUpdate = 1;
}

void AutoPreviewCommand() {
    const int box = LightEditorControls.autoButton;
    AutoPreview = static_cast<std::int16_t>(Alive(box) && ControlValue[static_cast<std::size_t>(box)] != 0);
    // Turning it on asks for a preview here, because the loop drops requests made while it is off.
    if (AutoPreview) PendingPreviewUpdate = 1;
    EnableControl(LightEditorControls.renderButton, AutoPreview == 0);
    CallDeskHook(DeskHooks.SaveSettingsFile, 0);
}

}  // namespace

// Counts entries in object order. If objects 2 and 4 are the entries, position 2 gives 4;
// LightEntryPositionOf reverses this, giving 2 for object 4.
int LightEntryAt(int p) {
    int seen = 0;
    for (int n = 1; n <= ObjectCount; ++n)
        if (IsLightEntry(n) && ++seen == p) return n;
    return 0;
}

int LightEntryPositionOf(int n) {
    if (n < 1 || n > ObjectCount || !IsLightEntry(n)) return 0;
    int p = 0;
    for (int o = 1; o <= n; ++o) p += IsLightEntry(o) ? 1 : 0;
    return p;
}

void FillLightList() {
    if (!d9listbox || !plat::WindowExists(d9listbox)) return;
    plat::ListClear(d9listbox);
    // Recounted with the fill, so it matches the lines of the list.
    LightEntryCount = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!IsLightEntry(n)) continue;
        ++LightEntryCount;
        plat::ListAddItem(d9listbox, (IsOn(n) ? "on - " : "off - ") + ObjectName[static_cast<std::size_t>(n)]);
    }
    // Positions count from 1 and list indexes from 0; position 0 chooses no line.
    if (LightEntryPosition > 0 && LightEntryPosition <= LightEntryCount)
        plat::SetListIndex(d9listbox, LightEntryPosition - 1);
}

void ShowLightOnState() {
    const int slot = LightEditorControls.onOff;
    if (!Alive(slot)) return;
    const bool valid = ValidLight(EditedLight);
    EnableControl(slot, valid);
    SetButtonState(slot, valid && IsOn(EditedLight) ? 1 : 0, 1);
}

void ShowLightColours() {
    const int n = EditedLight;
    const bool valid = ValidLight(n);
    const int light = LightEditorControls.lightSwatch, halo = LightEditorControls.haloSwatch;
    if (Alive(light)) EnableControl(light, valid);
    if (!valid) {
        if (Alive(halo)) EnableControl(halo, false);
        return;
    }
    const LightRecord& r = LightRecordTable[static_cast<std::size_t>(n)];
    PaintSwatch(light, ColourOf(r.ColorR, r.ColorG, r.ColorB));
    const bool haloShown =
        ObjectKind[static_cast<std::size_t>(n)] == KindLight && LightKind[static_cast<std::size_t>(n)] != 0;
    if (Alive(halo)) {
        EnableControl(halo, haloShown);
        if (haloShown) PaintSwatch(halo, ColourOf(r.HaloColorR, r.HaloColorG, r.HaloColorB));
    }
}

// Switches the light through the hook, then keeps a fire equal to its lamp, repairs the current
// object if it was lost, and leaves the preview to the loop.
void SwitchEditedLightOnOff() {
    const int n = EditedLight;
    if (!ValidLight(n)) return;
    const auto g = static_cast<std::size_t>(ObjectGroup);
    const int previous = CurrentObject[g];
    CallDeskHook(DeskHooks.SelectHierarchy, 1, 1, n);
    if (ObjectRecordTable[static_cast<std::size_t>(n)].FireChild) {
        const int fire = ParentObjectOf(n);
        if (fire > 0) {
            ObjectSelected(ObjectGroup, fire) = ObjectSelected(ObjectGroup, n);
            ObjectVisible(ObjectGroup, fire) = ObjectVisible(ObjectGroup, n);
            // The fire does not remain the current object here; EnsureCurrentObject further down
            // is then called with the previous one.
            if (CurrentObject[g] == fire) CurrentObject[g] = 0;
        }
    }
    if (previous != 0 && CurrentObject[g] == 0) EnsureCurrentObject(previous);
    DialogModified = 1;
    SceneModified = 1;
    PendingPreviewUpdate = 1;
    FillLightList();
}

void d9listbox_Click() {
    if (!d9listbox) return;
    // During a preview render the click is undone by putting the chosen line back, so it does not
    // change the edited light under the render.
    if (EditorPreviewRender) {
        plat::SetListIndex(d9listbox, LightEntryPosition - 1);
        return;
    }
    const int a = plat::GetListIndex(d9listbox) + 1;
    if (a < 1) return;
    // Clicking the line already chosen toggles the light instead of selecting it.
    if (a == LightEntryPosition) {
        SwitchEditedLightOnOff();
        ShowLightOnState();
        return;
    }
    const int n = LightEntryAt(a);
    if (n == 0) return;
    LightEntryPosition = static_cast<std::int16_t>(a);
    EditedLight = static_cast<std::int16_t>(n);
    // EditedLight must be set before these calls, because the swatches and the switch read it.
    ShowLightColours();
    BuildLightPropertyPages(1);
    ShowLightOnState();
    // Choosing another light asks for a new preview in mode 0 and not in the others.
    if (LightPreviewMode == 0) PendingPreviewUpdate = 1;
}

void ComboLgtPrevMode_Click() {
    if (!ComboLgtPrevMode) return;
    if (EditorPreviewRender) {
        plat::SetListIndex(ComboLgtPrevMode, LightPreviewMode);
        return;
    }
    const int chosen = plat::GetListIndex(ComboLgtPrevMode);
    // Choosing the mode already active costs no render.
    if (chosen < 0 || chosen == LightPreviewMode) return;
    LightPreviewMode = static_cast<std::int16_t>(chosen);
    PendingPreviewUpdate = 1;
}

void HandleLightEditorCommand(bool& handled) {
    handled = true;
    // An event that is not a command counts as handled, which keeps the loop from offering it to
    // the fire and photon handlers.
    if (LightEditorEvent != DialogCommandPending) return;
    const int command = DialogCommand;
    switch (command) {
        case 21:
            UpdateLightPreview();
            break;
        case 22:
            AutoPreviewCommand();
            break;
        case 93:
        case 94:
        case 95:
        case 96:
            PreviewQuality = static_cast<std::int16_t>(command - 93);
            CallDeskHook(DeskHooks.SaveSettingsFile, 0);
            PendingPreviewUpdate = 1;
            break;
        case 62:
            TogglePreviewSize();
            break;
        case 0:
            SwitchEditedLightOnOff();
            break;
        case 41:
        case 42:
            ColourCommand(command);
            break;
        case 8:
        case 9:
        case 10:
            // 8, 9 and 10 become kinds 1, 2 and 3, so command 10 makes a spot.
            NewLight(command - 7);
            break;
        case 16:
            CreateFireLamp();
            PendingPreviewUpdate = 1;
            break;
        case 100:
            // Zero tells RunLightEditorLoop to stop.
            LightEditorEvent = 0;
            break;
        default:
            // The page handler may clear `handled`, and the loop then tries the fire page and the
            // photon commands.
            HandleLightPageCommand(handled);
            break;
    }
}
