// The key operations of the animation editor and its context menu.
#include "animation/editor/key_operations.h"

#include <algorithm>
#include <string>

#include "animation/animation_commands.h"
#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/editor/anim_editor_layout.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/editor/dope_sheet.h"
#include "animation/key_capture.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/desk_hooks.h"
#include "desk/dialog_windows.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/events.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

// Edits the keys of the animation tracks in place. A command takes a track mask, narrows it for
// each object to the chosen, shown tracks, and works from CurrentFrame and AnimRangeAnchorFrame.
// In the key tables slot 0 is the rest key and slots 1 to the track's count hold keys in rising
// frame order, which several loops rely on to stop early. Once the tables are changed, a command
// refreshes the display and sets the dirty flags. The popup only builds the menu; a choice comes
// back as an id that is mapped to one of these commands.
constexpr int RotationTrack = 1;
constexpr int OnOffTrack = 4;
constexpr int LastFrame = 9999;

bool Chosen(int o) { return AnimEditorRowObject[static_cast<std::size_t>(o)] == 1; }
ObjectRecord& Record(int o) { return ObjectRecordTable[static_cast<std::size_t>(o)]; }
// The tracks of the mask that object o has selected (none when o is not chosen).
std::uint32_t Acted(int o, std::uint32_t mask) { return Chosen(o) ? mask & Record(o).ShownTrackMask & 127u : 0; }
bool Has(std::uint32_t mask, int t) { return (mask >> t) & 1u; }

int Lo() { return std::min(CurrentFrame, AnimRangeAnchorFrame); }
int Hi() { return std::max(CurrentFrame, AnimRangeAnchorFrame); }
// Objects count from 1 here while the key tables count from 0, so this helper and Frame subtract
// 1; ObjectRecordTable is indexed by o itself. Frame(Count(o, t), o, t) is the last key's frame,
// or the rest key's when the track is empty.
int Count(int o, int t) { return TrackKeyCount(o - 1, t); }
int& Frame(int k, int o, int t) { return KeyFrame(k, o - 1, t); }

void MarkEdited() {
    AnimEditorDirty = 255;
    DialogModified = 255;
}

// After the rows changed: the tree's bar, the buttons, the sheet and the tree.
void RowsChanged() {
    UpdateTreeScrollBar(TreeVisibleRows, 0);
    UpdateKeyButtons();
    DrawDopeSheet();
    CallDeskHook(DeskHooks.DrawObjectTree);
    AnimEditorDirty = 255;
}

// Key i of track t of object o is removed; the later keys move down one slot.
void RemoveKey(int o, int t, int i) {
    const int n = Count(o, t), r = o - 1;
    // Runs upward so that each slot is read before it is overwritten. With 4 keys and i = 2, slot
    // 3 goes to 2 and slot 4 to 3; if i is the last key, only the count drops.
    for (int j = i; j < n; ++j) {
        Frame(j, o, t) = Frame(j + 1, o, t);
        CopyKeyData(o, o, j + 1, j, t);
        // One key fewer ahead of it turns the alternation round: off states 1, 0, 1 with slot 2
        // removed give 1, 0, because the 1 that moves down is flipped.
        if (t == OnOffTrack) KeyOff(j, r) = KeyOff(j, r) ? 0 : 1;
    }
    TrackKeyCount(r, t) = static_cast<std::int16_t>(n - 1);
}

int LastKeyOfScene() {
    int last = 0;
    for (int o = 1; o <= ObjectCount; ++o)
        for (int t = 0; t < 7; ++t) last = std::max(last, Frame(Count(o, t), o, t));
    return last;
}

}  // namespace

void AddTracks(std::uint32_t mask) {
    bool added = false;
    for (int t = 0; t < 7; ++t) {
        if (!Has(mask, t)) continue;
        for (int o = 1; o <= ObjectCount; ++o) {
            ObjectRecord& rec = Record(o);
            if (!Chosen(o) || !IsTrackAllowed(o, t) || Has(rec.TrackMask, t)) continue;
            rec.TrackMask |= 1u << t;
            rec.ShownTrackMask |= 1u << t;
            ++rec.TrackCount;
            added = true;
        }
    }
    if (added) RowsChanged();
}

void DeleteTracks(std::uint32_t mask) {
    bool removed = false;
    for (int t = 0; t < 7; ++t) {
        if (!Has(mask, t)) continue;
        for (int o = 1; o <= ObjectCount; ++o) {
            ObjectRecord& rec = Record(o);
            if (!Chosen(o) || !Has(rec.TrackMask & rec.ShownTrackMask, t)) continue;
            rec.TrackMask &= ~(1u << t);
            rec.ShownTrackMask &= ~(1u << t);
            --rec.TrackCount;
            TrackKeyCount(o - 1, t) = 0;
            Frame(0, o, t) = 0;
            DialogModified = 255;
            removed = true;
        }
    }
    if (removed) RowsChanged();
}

void SetSelectedKeys(std::uint32_t mask) {
    int most = -1;
    for (int o = 1; o <= ObjectCount; ++o)
        for (int t = 0; t < 7; ++t)
            if (Has(Acted(o, mask), t)) most = std::max(most, Count(o, t));
    // most + 1 leaves room for one new key on the fullest selected track: tracks with 3 and 7 keys
    // ask for 8. The room must exist before the capture writes; if it is refused, nothing is keyed
    // or marked.
    if (!EnsureAnimationKeyCapacity(ObjectCount, most + 1, 29, false)) return;
    CaptureSelectedKeys(mask);
    UpdateKeyButtons();
    DrawDopeSheet();
    MarkEdited();
}

void CaptureSelectedKeys(std::uint32_t mask) {
    const std::int32_t kept = ForceTracks;
    SetMousePointer(2);
    EvaluateAnimation();
    for (int row = 1; row <= ObjectCount; ++row) {
        const int o = TreeObjectAt[static_cast<std::size_t>(row)];
        std::uint32_t c = Acted(o, mask);
        if (c == 0) continue;
        ForceTracks = 0;
        // ForceTracks is shared state, so it is set anew for each object and put back after the
        // loop. For c = 3 (tracks 0 and 1) ForceTracks becomes 2 and c becomes 1; with rotation
        // alone c is 0 and the call is still needed for the forced track.
        if (Has(c, RotationTrack)) {
            ForceTracks = 1 << RotationTrack;
            c &= ~(1u << RotationTrack);
        }
        SetKeyAtCurrentFrame(o, static_cast<std::int32_t>(c), true);
    }
    ForceTracks = kept;
    SetMousePointer(0);
}

void DeleteTrackKeysInRange(int o, int t) {
    const int lo = Lo(), hi = Hi();
    int deletedAt = 0;
    // i advances only past keys before the range, because a removal brings the next key into the
    // same slot. Keys at 5, 10, 15, 20 with range 10 to 15: slot 2 is removed twice, then 20
    // stands there and ends the loop.
    for (int i = 1; i <= Count(o, t);) {
        const int f = Frame(i, o, t);
        if (f > hi) break;
        if (f < lo) {
            ++i;
            continue;
        }
        RemoveKey(o, t, i);
        deletedAt = i;
    }
    // deletedAt is now the slot of the first surviving later key, 2 in that example. If the
    // track's last keys were deleted it lies past Count, and no turn needs recomputing.
    if (t == RotationTrack && deletedAt > 0 && deletedAt <= Count(o, t)) RecomputeRotationKeyTurn(o, deletedAt);
}

void DeleteKeysInRange(std::uint32_t mask) {
    for (int o = 1; o <= ObjectCount; ++o)
        for (int t = 0; t < 7; ++t)
            if (Has(Acted(o, mask), t)) DeleteTrackKeysInRange(o, t);
    UpdateKeyButtons();
    DrawDopeSheet();
    FitAnimationKeyCapacity();
    MarkEdited();
}

void CutTrackKeysInRange(int o, int t) {
    DeleteTrackKeysInRange(o, t);
    // The range is empty of keys by now, so comparing with CurrentFrame picks the same keys
    // whichever end of the range it is. Range 10 to 14 gives a gap of 5, and a key at 20 goes to
    // 15.
    const int gap = Hi() - Lo() + 1;
    for (int k = 0; k <= Count(o, t); ++k)
        if (Frame(k, o, t) > CurrentFrame) Frame(k, o, t) -= gap;
}

void CutKeysInRange(std::uint32_t mask) {
    bool handled = false;
    for (int o = 1; o <= ObjectCount; ++o)
        for (int t = 0; t < 7; ++t)
            if (Has(Acted(o, mask), t)) {
                CutTrackKeysInRange(o, t);
                handled = true;
            }
    if (!handled) return;
    // The range may collapse only now, since each CutTrackKeysInRange call reads both of its ends
    // again.
    SetFrameAfterCut(false);
    UpdateKeyButtons();
    DrawDopeSheet();
    ShowAnimationLength(1);
    FitAnimationKeyCapacity();
    MarkEdited();
}

void SetFrameAfterCut(bool keepStart) {
    // Read before both ends are overwritten. With keepStart false, lo 10 gives 9, while lo 2 and
    // lo 1 both give 1.
    const int lo = Lo();
    const int e = keepStart ? lo : (lo > 2 ? lo - 1 : 1);
    CurrentFrame = AnimRangeAnchorFrame = e;
    AnimFrameCount = static_cast<std::int16_t>(std::max(e, LastKeyOfScene()));
}

void ShiftKeys(std::uint32_t mask) {
    // The selected tracks are checked in a pass of their own, so a refusal comes before any key
    // has moved.
    for (int o = 1; o <= ObjectCount; ++o)
        for (int t = 0; t < 7; ++t)
            if (Has(Acted(o, mask), t) && Frame(Count(o, t), o, t) + KeyShiftFrames > LastFrame) {
                QueueFrameLimitMessage();
                return;
            }
    // Starting from the present length keeps a shift from shortening the animation. With
    // CurrentFrame 10 and a shift of 5, keys at 8, 10 and 20 become 8, 15 and 25.
    int longest = AnimFrameCount;
    for (int o = 1; o <= ObjectCount; ++o)
        for (int t = 0; t < 7; ++t) {
            if (!Has(Acted(o, mask), t)) continue;
            for (int k = 1; k <= Count(o, t); ++k) {
                if (Frame(k, o, t) >= CurrentFrame) Frame(k, o, t) += KeyShiftFrames;
                longest = std::max(longest, Frame(k, o, t));
            }
        }
    AnimFrameCount = static_cast<std::int16_t>(longest);
    UpdateKeyButtons();
    DrawDopeSheet();
    ShowAnimationLength(1);
    MarkEdited();
}

void SetSplineFlag(int on) {
    const int lo = Lo(), hi = Hi();
    for (int o = 1; o <= ObjectCount; ++o) {
        if (!Has(Acted(o, 1), 0)) continue;
        for (int j = 1; j <= Count(o, 0); ++j) {
            const int f = Frame(j, o, 0);
            if (f >= lo && f <= hi) KeyBsplineOn(j, o - 1) = static_cast<std::uint8_t>(on);
            // Tested after the write, so a key exactly on hi still gets the flag; frames rise, so
            // no later key needs a look.
            if (f >= hi) break;
        }
    }
    DrawDopeSheet();
    MarkEdited();
}

void HandleAnimEditorPopup(int id) {
    switch (id) {
        case 2:
            DeleteTracks(127);
            break;
        case 3:
            SetSelectedKeys(127);
            break;
        case 4:
            DeleteKeysInRange(127);
            break;
        case 5:
            CutKeysInRange(127);
            break;
        case 6:
            ShiftKeys(127);
            break;
        case 7:
            SetSplineFlag(0);
            break;
        case 8:
            SetSplineFlag(1);
            break;
        case 20:
            AddTracks(127);
            break;
        default:
            // Ids 21 to 27 stand for tracks 0 to 6, so 24 gives the mask 8. AddTrackMenu hands out
            // the same ids, and the two must change together.
            if (id >= 21 && id <= 27) AddTracks(1u << (id - 21));
            break;
    }
}

namespace {

std::string MenuLine(int n) { return LanguageLine[static_cast<std::size_t>(n)]; }

plat::MenuId AddTrackMenu() {
    const plat::MenuId menu = plat::CreatePopupMenu();
    plat::AppendMenuItem(menu, 0, 20, MenuLine(9));
    plat::AppendSeparator(menu);
    for (int id = 21; id <= 27; ++id) plat::AppendMenuItem(menu, 0, id, MenuLine(id - 11));
    return menu;
}

plat::MenuId FullMenu(plat::MenuId addTracks) {
    const plat::MenuId menu = plat::CreatePopupMenu();
    // Setting and shifting keys start from CurrentFrame alone, so both items are grey while the
    // range spans more than one frame.
    const unsigned single = CurrentFrame == AnimRangeAnchorFrame ? 0u : plat::kMenuGrayed;
    plat::AppendSubmenu(menu, addTracks, MenuLine(1));
    plat::AppendSeparator(menu);
    struct Item {
        int id;
        unsigned flags;
        std::string text;
    };
    const Item items[] = {{2, 0, MenuLine(2)},
                          {3, single, MenuLine(3)},
                          {4, 0, MenuLine(4)},
                          {5, 0, MenuLine(5)},
                          {6, single, std::to_string(KeyShiftFrames) + " " + MenuLine(6)}};
    for (const Item& item : items) {
        plat::AppendMenuItem(menu, item.flags, item.id, item.text);
        plat::AppendSeparator(menu);
    }
    plat::AppendMenuItem(menu, 0, 7, MenuLine(7));
    plat::AppendMenuItem(menu, 0, 8, MenuLine(8));
    plat::AppendSeparator(menu);
    return menu;
}

// Button 11's lower left corner on the screen; the pointer's place when it lies on the button.
plat::Point AddTrackButtonPoint(int command) {
    const plat::Point at = plat::CursorPos();
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& r = ControlRegistry[static_cast<std::size_t>(e)];
        if (r[RegistryWindow] != static_cast<std::int32_t>(DialogWindowHandle) || r[RegistryCommand] != command)
            continue;
        const auto s = static_cast<std::size_t>(r[RegistrySlot]);
        const plat::Point in = plat::ScreenToClient(DialogWindowHandle, at);
        if (in.x >= ControlLeft[s] && in.x <= ControlRight[s] && in.y >= ControlTop[s] && in.y <= ControlBottom[s])
            return at;
        return plat::ClientToScreen(DialogWindowHandle, {ControlLeft[s], ControlBottom[s]});
    }
    return at;
}

}  // namespace

void ShowAnimEditorPopup(bool full, int command) {
    if (!full && command != 11) return;
    // Must come before the menus are built, since MenuLine takes its text from LanguageLine.
    ReadLanguageSection(272, 1, 16);
    const plat::MenuId addTracks = AddTrackMenu();
    const plat::MenuId menu = full ? FullMenu(addTracks) : addTracks;
    const plat::Point at = full ? plat::CursorPos() : AddTrackButtonPoint(command);
    plat::TrackPopupMenu(menu, at.x, at.y, DialogWindowHandle, 0, true);
    plat::DestroyMenu(menu);
}
