// The animation editor's selection and track rows on opening, the length display and the key
// buttons that follow the selection.
#include <cstdio>
#include <string>

#include "animation/animation_commands.h"
#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/editor/anim_editor_layout.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/track_services.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/vector_angles.h"

namespace {

// This track is passed over when keys with ease are counted.
constexpr int OnOffTrack = 4;

bool Selectable(int o) { return AnimEditorRowObject[static_cast<std::size_t>(o)] == 1; }
std::uint32_t BothMasks(int o) {
    const ObjectRecord& r = ObjectRecordTable[static_cast<std::size_t>(o)];
    return r.TrackMask & r.ShownTrackMask;
}
// Objects count from 1 but the key tables from 0, hence o - 1.
int KeyCount(int o, int t) { return TrackKeyCount(o - 1, t); }

// Enables or disables the control only when its state changes.
void SetEnabled(int slot, bool on) {
    // A slot of 0 or less means no control, so callers can pass their slots without testing them.
    if (slot <= 0 || !ValidControlSlot(slot)) return;
    if ((ControlEnabled[static_cast<std::size_t>(slot)] != 0) != on) EnableControl(slot, on);
}

std::string Hundredths(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value / 100.0);
    return text;
}

// Pads but never cuts: 7 gives "07" and 100 stays "100".
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The selected keys at CurrentFrame on tracks with ease (not on/off), up to two; the first one.
int CountEaseKeys(EaseKeyRef& first) {
    // Counting stops at two because the caller only asks whether there is exactly one. When two
    // are found, first still names the one met first.
    int count = 0;
    for (int o = 1; o <= ObjectCount && count < 2; ++o) {
        if (!Selectable(o) || ObjectRecordTable[static_cast<std::size_t>(o)].TrackCount == 0) continue;
        for (int t = 0; t < 7 && count < 2; ++t) {
            if (t == OnOffTrack || !(BothMasks(o) & (1u << t))) continue;
            for (int k = 1; k <= KeyCount(o, t) && count < 2; ++k) {
                if (KeyFrame(k, o - 1, t) != CurrentFrame) continue;
                if (count++ == 0) first = {k, o, t};
            }
        }
    }
    return count;
}

}  // namespace

// Must run before InitAnimEditorTracks, which reads the row marks set here to decide which tracks
// to show.
void InitAnimEditorSelection() {
    AnimAnchorRow = 0;
    AnimAnchorObject = AnimAnchorTrack = 0;
    for (int i = 1; i <= ObjectCount; ++i) {
        // Walking by tree row rather than by object number leaves AnimAnchorRow on the lowest
        // chosen row in the tree, or 0 when nothing is chosen.
        const int o = TreeObjectAt[static_cast<std::size_t>(i)];
        auto& row = AnimEditorRowObject[static_cast<std::size_t>(o)];
        row = 0;
        const bool chosen = ObjectVisible(ObjectGroup, o) == 1 && ObjectSelected(ObjectGroup, o) == 1;
        if (HasSelectedAncestor(o) || chosen) {
            row = 1;
            AnimAnchorRow = i;
        }
    }
}

void InitAnimEditorTracks() {
    for (int o = 1; o <= ObjectCount; ++o) {
        ObjectRecord& r = ObjectRecordTable[static_cast<std::size_t>(o)];
        r.ShownTrackMask = 0;
        int count = 0;
        for (int t = 0; t < 7; ++t) {
            const std::uint32_t bit = 1u << t;
            // A track gets a row when its bit is already set or it has keys, so an empty track
            // keeps its row once it has one.
            if (!(r.TrackMask & bit) && KeyCount(o, t) <= 0) continue;
            r.TrackMask |= bit;
            ++count;
            if (Selectable(o)) r.ShownTrackMask |= bit;
        }
        r.TrackCount = static_cast<std::uint8_t>(count);
    }
}

std::string AnimationLengthTime(int frames, int framesPerSecond) {
    // A rate of 0 or less counts as 1, which keeps the divisions below defined.
    const int f = framesPerSecond > 0 ? framesPerSecond : 1;
    const int seconds = frames / f;
    // Tenths are cut, not rounded: 100 frames at 30 per second are 3 seconds and 10 frames, 10 *
    // 10 / 30 = 3, shown as "00:03.3".
    const int tenths = 10 * (frames % f) / f;
    return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60) + "." + std::to_string(tenths);
}

void ShowAnimationLength(int setEnd) {
    if (setEnd == 1) AnimEndFrame = AnimFrameCount;
    // The start gives way to the end, so the range never runs backwards.
    if (AnimEndFrame < AnimStartFrame) AnimStartFrame = AnimEndFrame;
    const AnimEditorControlSlots& c = AnimEditorControls;
    if (c.lengthLabel > 0) SetLabelText(c.lengthLabel, FormatSignedPadded(AnimFrameCount, 5));
    if (c.timeLabel > 0) SetLabelText(c.timeLabel, AnimationLengthTime(AnimFrameCount, AnimationFrameRate()));
    if (c.startField > 0) SetFieldText(c.startField, std::to_string(AnimStartFrame));
    if (c.endField > 0) SetFieldText(c.endField, std::to_string(AnimEndFrame));
}

void UpdateKeyButtons() {
    const AnimEditorControlSlots& c = AnimEditorControls;
    // A frame range is open when the anchor differs from the current frame; setting, shifting and
    // easing keys need a single frame.
    const bool single = CurrentFrame == AnimRangeAnchorFrame;
    SetEnabled(c.setKeys, single);
    SetEnabled(c.shift, single);

    bool tracks = false;
    // The mask 127 covers tracks 0..6, and the loop ends at the first object with a shown track.
    for (int o = 1; o <= ObjectCount && !tracks; ++o) tracks = Selectable(o) && (BothMasks(o) & 127u) != 0;
    SetEnabled(c.cut, tracks);
    SetEnabled(c.copyDelete, tracks);
    SetEnabled(c.copy, tracks);
    SetEnabled(c.pasteReplace, KeyClipboardFilled != 0);
    SetEnabled(c.pasteInsert, KeyClipboardFilled != 0);

    // Cleared first so that no key from an earlier selection lingers. With no key found the object
    // is 0 and r becomes -1, which is why r is used only behind the easeIn and one tests.
    EaseKey = {};
    const int count = single ? CountEaseKeys(EaseKey) : 0;
    const bool one = count == 1;
    const int r = EaseKey.object - 1;
    // Ease in stays off at frame 1 even when one key is selected there.
    const bool easeIn = one && CurrentFrame > 1;
    SetEnabled(c.easeIn, easeIn);
    if (c.easeIn > 0)
        SetFieldText(c.easeIn, Hundredths(easeIn ? KeyAcceleration(EaseKey.key, r, EaseKey.track, 0) : 0));
    SetEnabled(c.easeOut, one);
    // The last index picks the side: 0 is ease in, 1 is ease out. Both fields are refilled even
    // when disabled, so they fall back to 0.00 instead of keeping an old key's value.
    if (c.easeOut > 0) SetFieldText(c.easeOut, Hundredths(one ? KeyAcceleration(EaseKey.key, r, EaseKey.track, 1) : 0));
}
