// The animation editor's selection of objects, tracks and frames.
#include "animation/editor/anim_editor_selection.h"

#include <algorithm>

#include "animation/animation_commands.h"
#include "animation/animation_settings.h"
#include "animation/editor/anim_editor_layout.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/editor/dope_sheet.h"
#include "animation/track_services.h"
#include "desk/desk_hooks.h"
#include "desk/tree_frame.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/events.h"
#include "ui/mouse_state.h"

namespace {

// SelectionModifier is compared with these exact values, so a combination such as 5 matches
// neither and falls to the default case.
constexpr int Shift = 1, Ctrl = 4;

ObjectRecord& Record(int o) { return ObjectRecordTable[static_cast<std::size_t>(o)]; }
std::int16_t& Chosen(int o) { return AnimEditorRowObject[static_cast<std::size_t>(o)]; }
int ObjectAtRow(int r) { return TreeObjectAt[static_cast<std::size_t>(r)]; }

// Clears marks and shown tracks but not the anchor, which a Shift selection still needs
// afterwards.
void DropAll() {
    for (int o = 1; o <= ObjectCount; ++o) ShowObjectTracks(o, 0);
}

// The tracks first..last of o's rows.
std::uint32_t TrackSpan(int o, int first, int last) {
    // Tracks the object lacks drop out: the span 2..4 gives 4 + 8 + 16 = 28, and an object with
    // mask 20 keeps 20.
    std::uint32_t bits = 0;
    for (int t = first; t <= last; ++t) bits |= 1u << t;
    return Record(o).TrackMask & bits;
}

// Chooses o and, when it has track rows, makes its lowest track the anchor.
void ChooseWithAnchor(int o, int row) {
    ShowObjectTracks(o, 1);
    AnimAnchorRow = row;
    const ObjectRecord& r = Record(o);
    // Without track rows only the anchor row moves; the anchor object and track stay on the
    // earlier choice.
    if (r.TrackCount == 0) return;
    AnimAnchorObject = o;
    for (int t = 0; t < 7; ++t)
        if ((r.TrackMask >> t) & 1u) {
            AnimAnchorTrack = t;
            break;
        }
}

void Refresh() {
    UpdateKeyButtons();
    DrawDopeSheet();
    CallDeskHook(DeskHooks.DrawObjectTree);
    AnimEditorDirty = 255;
}

void ShiftSelectTracks(int o, int t) {
    // Clears before testing the anchor, so a Shift click without an anchor object leaves nothing
    // chosen.
    DropAll();
    if (AnimAnchorObject == 0) return;
    const int ra = TreeRowOfObject(AnimAnchorObject), rc = TreeRowOfObject(o);
    for (int row = std::min(ra, rc); row <= std::max(ra, rc); ++row) {
        const int ob = ObjectAtRow(row);
        int first = 0, last = 6;
        // Rows between the two ends take all seven tracks, and the end rows are cut at the clicked
        // and anchor tracks. With the anchor at row 3, track 2 and a click at row 5, track 4, row
        // 3 gets 2..6, row 4 gets 0..6 and row 5 gets 0..4. An upward click swaps which limit is
        // cut.
        if (ra == rc) {
            first = std::min(t, AnimAnchorTrack);
            last = std::max(t, AnimAnchorTrack);
        } else if (row == rc) {
            (rc < ra ? first : last) = t;
        } else if (row == ra) {
            (rc < ra ? last : first) = AnimAnchorTrack;
        }
        // The object counts as chosen even when none of its tracks fall in the span.
        Chosen(ob) = 1;
        Record(ob).ShownTrackMask = TrackSpan(ob, first, last);
    }
}

}  // namespace

// Shows or hides an object's tracks as a whole; TrackMask itself is only read. Any value of on
// other than 1 hides.
void ShowObjectTracks(int o, int on) {
    ObjectRecord& r = Record(o);
    Chosen(o) = static_cast<std::int16_t>(on == 1 ? 1 : 0);
    r.ShownTrackMask = on == 1 ? r.TrackMask : 0;
}

void SelectTrackRow(int o, int t) {
    const std::uint32_t bit = 1u << t;
    // Stays true unless a Ctrl click leaves the set of chosen objects alone, which spares
    // redrawing the tree.
    bool treeChanged = true;
    switch (SelectionModifier) {
        case 0:
            DropAll();
            Chosen(o) = 1;
            Record(o).ShownTrackMask = bit;
            AnimAnchorObject = o;
            AnimAnchorTrack = t;
            AnimAnchorRow = TreeRowOfObject(o);
            break;
        case Ctrl:
            treeChanged = false;
            // A second Ctrl click takes the track away again. The object stays chosen even when
            // that was its last shown track, and the anchor does not move.
            if (Record(o).ShownTrackMask & bit) {
                Record(o).ShownTrackMask &= ~bit;
                break;
            }
            Record(o).ShownTrackMask |= bit;
            // The anchor row moves only when the object is newly chosen, while the anchor object
            // and track follow each track added.
            if (Chosen(o) != 1) {
                Chosen(o) = 1;
                AnimAnchorRow = TreeRowOfObject(o);
                treeChanged = true;
            }
            AnimAnchorObject = o;
            AnimAnchorTrack = t;
            break;
        case Shift:
            ShiftSelectTracks(o, t);
            break;
        default:
            return;
    }
    UpdateKeyButtons();
    DrawDopeSheet();
    if (treeChanged) CallDeskHook(DeskHooks.DrawObjectTree);
}

void SelectAnimObjectRow(int row) {
    const int o = ObjectAtRow(row);
    switch (SelectionModifier) {
        case 0:
            DropAll();
            ChooseWithAnchor(o, row);
            // A plain click takes the whole subtree, with the anchor kept on the clicked row; a
            // Ctrl click switches that one object alone.
            for (int r = row + 1; r <= LastRowOfSubtree(row); ++r) ShowObjectTracks(ObjectAtRow(r), 1);
            break;
        case Ctrl:
            if (Chosen(o) == 1)
                ShowObjectTracks(o, 0);
            else
                ChooseWithAnchor(o, row);
            break;
        case Shift:
            if (AnimAnchorRow == 0) {
                DropAll();
                break;
            }
            // Visits every row rather than just the range, so that objects outside it are dropped.
            for (int r = 1; r <= ObjectCount; ++r) {
                const bool inside = r >= std::min(AnimAnchorRow, row) && r <= std::max(AnimAnchorRow, row);
                ShowObjectTracks(ObjectAtRow(r), inside ? 1 : 0);
            }
            break;
        default:
            return;
    }
    Refresh();
}

// With Ctrl the marked objects are added to the selection; with other modifiers they replace it.
// The anchor is left as it was.
void SelectAnimObjectsFromScene() {
    if (SelectionModifier != Ctrl) DropAll();
    for (int r = 1; r <= ObjectCount; ++r)
        if (ObjectMark[static_cast<std::size_t>(r)] != 0) ShowObjectTracks(ObjectAtRow(r), 1);
    Refresh();
}

void SelectAllAnimObjects() {
    for (int o = 1; o <= ObjectCount; ++o) ShowObjectTracks(o, 1);
    Refresh();
}

void SetFrameFromClick(int f) {
    // A plain click closes the range to one frame, Shift moves only its far end, and Ctrl changes
    // neither frame.
    if (SelectionModifier == 0) {
        CurrentFrame = AnimRangeAnchorFrame = f;
    } else if (SelectionModifier == Shift && f != CurrentFrame) {
        AnimRangeAnchorFrame = f;
    }
}

// A click beyond the last frame lengthens the animation to that frame. The function returns only
// once the mouse buttons are up, so holding a button does not select again.
void SelectFrameByClick(int f) {
    DialogModified = 255;
    if (f > AnimFrameCount) {
        if (SelectionModifier == Shift)
            AnimRangeAnchorFrame = f;
        else
            CurrentFrame = AnimRangeAnchorFrame = f;
        // The length is stored in 16 bits, so f must not exceed 32767.
        AnimFrameCount = static_cast<std::int16_t>(f);
        // Follows the new length because it copies that length into the end frame before showing
        // both.
        ShowAnimationLength(1);
    } else {
        SetFrameFromClick(f);
    }
    UpdateKeyButtons();
    DrawDopeSheet();
    AnimEditorDirty = 255;
    while (plat::MouseButtons() != 0) plat::WaitEvents();
}
