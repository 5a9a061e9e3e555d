// The animation length dialog and the rescaling of the animation in time.
#include "animation/editor/anim_length.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/editor/anim_editor_layout.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/editor/dope_sheet.h"
#include "animation/key_capture.h"
#include "animation/particle_tables.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/help.h"
#include "desk/viewport_layout.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_naming.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "ui/buttons.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/standard_texts.h"

namespace {

constexpr int Section = 274;
constexpr int SectionLines = 7;
constexpr int PositionSlot = 48;
constexpr int HelpTopic = 180;
// Marks a dialog position that has not been stored; OpenLengthWindow then keeps the centred one.
constexpr int NoPosition = -1111;
constexpr int LastFrame = 9999;
constexpr int RotationTrack = 1;
constexpr int OnOffTrack = 4;

// Command state of this dialog's loop. A 0 before the handler means there is nothing to do; a 0
// after it means the dialog is finished.
std::int16_t LengthEvent = 0;
// Own copy of the dialog's texts, indexed like LanguageLine, which is shared and refilled by each
// section read.
std::vector<std::string> Lines;
// Control slots of the four fields, 0 while the dialog is not open; ShowAnimLengthFields skips a
// field whose slot is 0.
int FramesField = 0, MinutesField = 0, SecondsField = 0, TenthsField = 0;

const std::string& Line(int n) { return Lines[static_cast<std::size_t>(n)]; }

// Rounding to the nearest integer, a half to the even neighbour.
long long RoundEven(double v) { return std::llround(std::nearbyint(std::clamp(v, -1e9, 1e9))); }
int Clamped(double v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(RoundEven(v), lo, hi)); }

// v / o x m with v, o, m whole and not negative: rounded down, and rounded with a half to even.
int ScaledDown(long long v, int o, int m) { return static_cast<int>(v * m / o); }
// Works in whole numbers, so halves are exact. From length 10 to 5, a value of 5 gives 25 / 10
// with remainder 5, a half, and stays at the even 2; a value of 7 gives 35 / 10 and goes up from
// the odd 3 to 4.
int ScaledRound(long long v, int o, int m) {
    const long long p = v * m, q = p / o, twice = 2 * (p % o);
    return static_cast<int>(twice > o || (twice == o && (q & 1)) ? q + 1 : q);
}

// Objects count from 1 in this file and from 0 in the key tables; this accessor and Count do the
// conversion.
int& Frame(int k, int o, int t) { return KeyFrame(k, o - 1, t); }
int Count(int o, int t) { return TrackKeyCount(o - 1, t); }

// One frame e (counted in the already shortened timeline) is taken out of track t of object o;
// false when e lies beyond the track's last key.
bool RemoveFrame(int o, int t, int e, bool& deleted) {
    int n = Count(o, t);
    // Besides reporting the end of the track, this guarantees that the search below stops: the
    // last key is at e or later, so i cannot pass n.
    if (e > Frame(n, o, t)) return false;
    int i = 1;
    while (Frame(i, o, t) < e) ++i;
    int from = i;
    // A key on e whose predecessor sits on e - 1 cannot move back without colliding. Otherwise the
    // keys from e on simply move: 2, 5, 8 with e = 5 become 2, 4, 7.
    if (Frame(i, o, t) == e && Frame(i - 1, o, t) == e - 1) {
        const bool next = i < n && Frame(i + 1, o, t) == e + 1;
        // The frame after the key is free, so the key stays and the gap behind it shrinks: 4, 5, 8
        // with e = 5 become 4, 5, 7.
        if (!next) {
            from = i + 1;
        } else {
            // Three keys on neighbouring frames leave no gap to take, so the middle one is
            // deleted: 4, 5, 6 with e = 5 become 4, 5. Each later key moves down one slot, going
            // upwards so that no key is overwritten before it is copied.
            for (int j = i; j < n; ++j) {
                Frame(j, o, t) = Frame(j + 1, o, t);
                CopyKeyData(o, o, j + 1, j, t);
                // Inverts the flag of each key moved down. With the flag carried over by the copy,
                // 0, 1, 0, 1 losing its second key becomes 0, 1, 0 and still alternates.
                if (t == OnOffTrack) KeyOff(j, o - 1) = KeyOff(j, o - 1) ? 0 : 1;
            }
            TrackKeyCount(o - 1, t) = static_cast<std::int16_t>(--n);
            deleted = true;
            // The key now in the deleted key's slot turns from its new predecessor, so the
            // object does not jump at it.
            if (t == RotationTrack && i <= n) RecomputeRotationKeyTurn(o, i);
        }
    }
    for (int j = from; j <= n; ++j) --Frame(j, o, t);
    return true;
}

// The frames 0..n of a track after r frames are inserted over the old length o.
std::vector<int> StretchedFrames(std::vector<int> f, int o, int r) {
    const int n = static_cast<int>(f.size()) - 1;
    for (int k = 1; k <= r; ++k) {
        // Spreads the insertions evenly; k - 1 accounts for the frames already inserted. With o =
        // 10 and r = 2 the points are 3 and 7. The minimum of 2 keeps a key on frame 1 in place.
        const int d = std::max(2, static_cast<int>(static_cast<long long>(k) * o / (r + 1)) + (k - 1));
        // The insertion points never decrease, so once one lies behind the last key, the later
        // ones do too.
        if (f[static_cast<std::size_t>(n)] < d) break;
        int i = 1;
        while (f[static_cast<std::size_t>(i)] < d) ++i;
        int from = i;
        const auto at = [&](int j) { return f[static_cast<std::size_t>(j)]; };
        // Keeps two keys on neighbouring frames together by opening the gap behind them: 4, 5, 9
        // with d = 5 become 4, 5, 10. In a run such as 4, 5, 6 the gap has to open inside, giving
        // 4, 6, 7.
        if (at(i) == d && at(i - 1) == d - 1 && (i == n || at(i + 1) != d + 1)) from = i + 1;
        for (int j = from; j <= n; ++j) ++f[static_cast<std::size_t>(j)];
    }
    return f;
}

// Step 3 of either rescale: the editor's frames, with the range's ends put in order.
void RescaleEditorFrames(int o, int m, int least) {
    // Negative frames are raised to 0 first because ScaledDown expects none. From length 100 to
    // 50, frame 31 becomes 15.
    for (std::int32_t* v : {&CurrentFrame, &AnimRangeAnchorFrame, &AnimEditorFirstFrame})
        *v = std::max(least, ScaledDown(std::max(*v, 0), o, m));
    // Afterwards CurrentFrame is the lower end of the range, whichever end was clicked first.
    if (AnimRangeAnchorFrame < CurrentFrame) std::swap(AnimRangeAnchorFrame, CurrentFrame);
}

void RescaleParticles(int o, int m, bool shrink) {
    for (int n = 1; n <= ParticleSystemCount && n < ParticleSlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        const auto down = [&](long long v) { return ScaledDown(std::max(v, 0LL), o, m); };
        const auto round = [&](long long v) { return ScaledRound(std::max(v, 0LL), o, m); };
        if (shrink) {
            ParticleStartFrame[s] = std::max(1, down(ParticleStartFrame[s]));
            ParticleEndFrame[s] = std::max(1, down(ParticleEndFrame[s]));
            // An interval of 0 stays 0, but a nonzero one must not turn into 0 by rounding: 1
            // halved rounds to 0 and is raised to 1. The lifetime follows the same rule.
            if (ParticleGenEveryNFrame[s] != 0)
                ParticleGenEveryNFrame[s] = std::max(1, round(ParticleGenEveryNFrame[s]));
            if (ParticleLifetime[s] != 0) ParticleLifetime[s] = std::max(1, round(ParticleLifetime[s]));
            ParticleGenOverNFrame[s] = static_cast<std::int16_t>(std::max(1, round(ParticleGenOverNFrame[s])));
        } else {
            // A start on frame 1 stays there; doubling the length would otherwise move it to frame
            // 2.
            if (ParticleStartFrame[s] != 1) ParticleStartFrame[s] = down(ParticleStartFrame[s]);
            ParticleEndFrame[s] = down(ParticleEndFrame[s]);
            ParticleGenEveryNFrame[s] = round(ParticleGenEveryNFrame[s]);
            ParticleGenOverNFrame[s] = static_cast<std::int16_t>(round(ParticleGenOverNFrame[s]));
            ParticleLifetime[s] = round(ParticleLifetime[s]);
        }
        ParticleGenEveryNFrameVar[s] = round(ParticleGenEveryNFrameVar[s]);
        ParticleGenOverNFrameVar[s] = static_cast<std::int16_t>(round(ParticleGenOverNFrameVar[s]));
        ParticleLifetimeVar[s] = round(ParticleLifetimeVar[s]);
        // Must come last: values and variations are rounded separately, which can break the limits
        // between them.
        MakeParticleFramesConsistent(n);
    }
}

// Step 5 of either rescale.
void FinishRescale(int m, bool deleted) {
    // The new length is stored before the scroll range, buttons and sheet are refreshed. The
    // rescaling steps need the old length and therefore have to be finished by now.
    AnimFrameCount = static_cast<std::int16_t>(m);
    SetTrackViewScrollRange();
    UpdateKeyButtons();
    DrawDopeSheet();
    ShowAnimationLength(1);
    AnimEditorDirty = 255;
    DialogModified = 255;
    // Only shrinking can delete keys, so the key capacity is fitted only when it did.
    if (deleted) FitAnimationKeyCapacity();
    SetMousePointer(0);
}

// A variation at least as large as its value becomes the value - 1, or 0 below 2.
template <class T>
void LimitVariation(T& variation, T value) {
    if (variation >= value) variation = static_cast<T>(value >= 2 ? value - 1 : 0);
}

void Recompute() {
    // One minute and 2.5 seconds at 25 frames per second are 1562.5 frames, stored as 1562, the
    // even neighbour. A time of zero still gives one frame.
    const double seconds = LengthMinutes * 60.0 + LengthSeconds + LengthTenths;
    NewAnimLength = Clamped(seconds * AnimationFrameRate(), 1, LastFrame);
}

plat::WindowId OpenLengthWindow(plat::WindowId owner) {
    const int W = CharWidth, H = CharHeight, h = H / 2;
    const int width = static_cast<int>(std::lround(54.0 * W + 6));
    const int height = DialogOuterHeight(14 * H + 2 * h + 6);
    int left = static_cast<int>(std::lround((ScreenWidth - width) / 2.0));
    int top = static_cast<int>(std::lround((ScreenHeight - height) / 2.0));
    // The table is tested for being filled and long enough before it is read.
    if (!DialogPosition.Empty() && PositionSlot <= DialogPosition.Upper(0) &&
        DialogPosition(PositionSlot, 0) != NoPosition) {
        left = DialogPosition(PositionSlot, 0);
        top = DialogPosition(PositionSlot, 1);
    }
    plat::WindowParams p;
    p.owner = owner;
    p.style = plat::kStyleDialog;
    p.rect = {left, top, left + width, top + height};
    p.title = Line(1);
    // Created hidden; the first turn of the loop fills the fields and then shows it.
    p.visible = false;
    p.background = plat::GetSysColor(plat::SysColor::ButtonFace);
    return OpenSharedDialogWindow(Win8Number, p);
}

void BuildLengthControls(plat::WindowId w) {
    const int W = CharWidth, H = CharHeight, h = H / 2;
    const auto R = [](double v) { return static_cast<int>(std::lround(v)); };
    CreateGroupBox(w, W, H, 52 * W, R(11.0 * H), Line(2), 0, GroupBoxPanel);
    const int y = H + R(8.0 * H + h);
    FramesField = CreateSpinFieldAt(w, 1, 0, 5, 2 * W, y, R(15.0 * W), Line(3), "0", 1);
    MinutesField = CreateSpinFieldAt(w, 3, 0, 2, 2 * W + R(19.0 * W), y, R(9.0 * W), Line(4), "0", 1);
    // Seconds and tenths are placed from the right edge of the field before them, so the three
    // time fields have to be created in this order.
    SecondsField =
        CreateSpinField(w, 4, 0, 0, 2, ControlRight[static_cast<std::size_t>(MinutesField)] + 1, 0, y, "", "0", 1);
    TenthsField =
        CreateSpinField(w, 5, 0, 0, 1, ControlRight[static_cast<std::size_t>(SecondsField)] + 1, 0, y, "", "0", 1);
    const int fields[3] = {MinutesField, SecondsField, TenthsField};
    for (int i = 0; i < 3; ++i)
        CreateDimLabel(w, ControlValueLeft[static_cast<std::size_t>(fields[i])], R(8.0 * H + h), Line(5 + i));
    // The two buttons share the group box's width with a gap of 4 W: at W = 8 each is 192 wide,
    // the first from 8 to 200 and the second from 232 to 424.
    const int buttonWidth = (52 * W - 4 * W) / 2, buttonTop = H + R(11.0 * H) + H;
    CreateButton(w, 10, W, buttonTop, buttonWidth, H + 6, StandardButtonText2, 0, 0, "", "");
    CreateButton(w, 11, W + 52 * W - buttonWidth, buttonTop, buttonWidth, H + 6, AlertOkText, ButtonDefault, 0, "", "");
}

void RunAnimLengthLoop(plat::WindowId w) {
    bool first = true;
    for (;;) {
        if (!BeginDialogTurn(w, first, true, LengthEvent)) break;
        if (first) {
            ShowAnimLengthFields(false);
            plat::ShowWindow(w, true);
        }
        first = false;
        if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1) ShowHelpTopic(1, HelpTopic);
        if (KeyMessage == plat::kMsgChar) HandleControlKeys(w, LengthEvent, DialogCommand);
        // A close request counts as command 10, which leaves the animation unchanged.
        if (DialogCloseRequested) {
            DialogCloseRequested = 0;
            LengthEvent = DialogCommandPending;
            DialogCommand = 10;
        }
        if (LengthEvent == 0) continue;
        HandleAnimLengthCommand();
        if (LengthEvent == 0) break;
    }
}

}  // namespace

void ShowAnimLengthFields(bool keepTenths) {
    const int rate = AnimationFrameRate();
    int s = NewAnimLength / rate;
    // Typed tenths are kept because whole frames cannot always express them: at 4 frames per
    // second, 0.4 s rounds to 2 frames, which would show as 0.5.
    if (!keepTenths) {
        const double whole = static_cast<double>(NewAnimLength) / rate;
        LengthTenths = std::nearbyint((whole - std::floor(whole)) * 10.0) / 10.0;
        // A fraction that rounds up to a whole second carries into the seconds: 399.96 s
        // shows as 400.0 s, never as 399 s and ten tenths.
        if (LengthTenths >= 1.0) {
            LengthTenths = 0;
            ++s;
        }
    }
    LengthMinutes = s / 60;
    LengthSeconds = s % 60;
    // Going through rounded hundredths avoids losing a tenth to binary fractions, as a product
    // slightly below a whole number would if it were cut off directly.
    const int tenths = static_cast<int>(std::floor(std::nearbyint(LengthTenths * 100.0) / 10.0));
    if (FramesField > 0) SetFieldText(FramesField, std::to_string(NewAnimLength));
    if (MinutesField > 0) SetFieldText(MinutesField, std::to_string(LengthMinutes));
    if (SecondsField > 0) SetFieldText(SecondsField, std::to_string(LengthSeconds));
    if (TenthsField > 0) SetFieldText(TenthsField, std::to_string(tenths));
}

void HandleAnimLengthCommand() {
    switch (DialogCommand) {
        case 1:
            NewAnimLength = Clamped(FieldValue, 1, LastFrame);
            ShowAnimLengthFields(false);
            break;
        // Each time field changes one part, recomputes the frames from all three and shows the
        // result split again. At 25 frames per second, 99 minutes exceed the limit, become 9999
        // frames and show as 6 minutes 40 seconds.
        case 3:
            LengthMinutes = Clamped(FieldValue, 0, 99);
            Recompute();
            ShowAnimLengthFields(false);
            break;
        case 4:
            LengthSeconds = Clamped(FieldValue, 0, 59);
            Recompute();
            ShowAnimLengthFields(false);
            break;
        case 5:
            // Tenths run 1..9: an entered 0 counts as 1.
            LengthTenths = Clamped(FieldValue, 1, 9) / 10.0;
            Recompute();
            ShowAnimLengthFields(true);
            break;
        case 10:
            LengthEvent = 0;
            break;
        case 11:
            // This is where the entered length takes effect; until then only NewAnimLength and the
            // fields change. An equal length closes the dialog without touching anything.
            if (NewAnimLength < AnimFrameCount) {
                ShrinkAnimation();
            } else if (NewAnimLength > AnimFrameCount && !StretchAnimation()) {
                break;  // refused: the message shows and the dialog stays open
            }
            LengthEvent = 0;
            break;
        default:
            break;
    }
}

void ShrinkAnimation() {
    const int o = AnimFrameCount, m = NewAnimLength, r = o - m;
    // With both lengths at least 1, o is at least r + 1, which the spacing of the removed frames
    // relies on.
    if (o < 1 || m < 1 || r <= 0) return;
    SetMousePointer(2);
    bool deleted = false;
    for (int obj = 1; obj <= ObjectCount; ++obj)
        for (int t = 0; t < 7; ++t) {
            if (Count(obj, t) < 1) continue;
            for (int k = 1; k <= r; ++k) {
                // Spreads the removals evenly; k - 1 accounts for the frames already taken out.
                // From 10 to 7 frames, e is 2, 4 and 5, which are frames 2, 5 and 7 of the old
                // timeline.
                const int e = static_cast<int>(static_cast<long long>(k) * o / (r + 1)) - (k - 1);
                // e never decreases with k and the last key only moves earlier, so after the first
                // miss no later frame can reach the track.
                if (!RemoveFrame(obj, t, e, deleted)) break;
            }
        }
    RescaleEditorFrames(o, m, 1);
    RescaleParticles(o, m, true);
    FinishRescale(m, deleted);
}

bool StretchAnimation() {
    const int o = AnimFrameCount, m = NewAnimLength, r = m - o;
    if (o < 1 || r <= 0) return true;
    // Every track is worked out first: keys behind the old length move by the whole number of
    // inserted frames and must not pass the last frame.
    std::vector<std::vector<int>> result;
    for (int obj = 1; obj <= ObjectCount; ++obj)
        for (int t = 0; t < 7; ++t) {
            const int n = Count(obj, t);
            if (n < 1) continue;
            std::vector<int> f(static_cast<std::size_t>(n) + 1);
            // Key 0 is included because StretchedFrames looks at the predecessor of key 1; it is
            // not written back later.
            for (int k = 0; k <= n; ++k) f[static_cast<std::size_t>(k)] = Frame(k, obj, t);
            result.push_back(StretchedFrames(std::move(f), o, r));
            // Nothing has been written so far, so a refusal leaves every track and the length as
            // they were.
            if (result.back().back() > LastFrame) {
                QueueFrameLimitMessage();
                return false;
            }
        }
    SetMousePointer(2);
    // Walks the results in the order they were stored. This loop has to skip the same empty tracks
    // as the one above, or tracks would receive each other's frames.
    std::size_t next = 0;
    for (int obj = 1; obj <= ObjectCount; ++obj)
        for (int t = 0; t < 7; ++t) {
            const int n = Count(obj, t);
            if (n < 1) continue;
            const std::vector<int>& f = result[next++];
            for (int k = 1; k <= n; ++k) Frame(k, obj, t) = f[static_cast<std::size_t>(k)];
        }
    RescaleEditorFrames(o, m, 0);
    RescaleParticles(o, m, false);
    FinishRescale(m, false);
    return true;
}

void MakeParticleFramesConsistent(int n) {
    const auto s = static_cast<std::size_t>(n);
    ParticleEndFrame[s] = std::max(ParticleEndFrame[s], ParticleStartFrame[s]);
    // The order matters: each variation is limited against a value already corrected. With an
    // interval of 4, a duration of 6 and a duration variation of 5, the duration becomes 4 and its
    // variation then 3.
    LimitVariation(ParticleGenEveryNFrameVar[s], ParticleGenEveryNFrame[s]);
    if (ParticleGenOverNFrame[s] > ParticleGenEveryNFrame[s])
        ParticleGenOverNFrame[s] = static_cast<std::int16_t>(ParticleGenEveryNFrame[s]);
    else if (ParticleGenOverNFrame[s] == 0 && ParticleGenEveryNFrame[s] > 0)
        ParticleGenOverNFrame[s] = 1;
    LimitVariation(ParticleGenOverNFrameVar[s], ParticleGenOverNFrame[s]);
    LimitVariation(ParticleLifetimeVar[s], ParticleLifetime[s]);
}

void RunAnimationLengthDialog() {
    const plat::WindowId editor = DialogWindowHandle;
    // This dialog runs inside a command of the editor and uses the same loop state and
    // DialogCommand, so both are saved here and put back at the end.
    const auto callerState = DialogLoopState;
    const auto callerCommand = DialogCommand;
    ReadLanguageSection(Section, 1, SectionLines);
    Lines.assign(LanguageLine.begin(),
                 LanguageLine.begin() + std::min<std::size_t>(LanguageLine.size(), SectionLines + 1));
    // Fills up missing lines with empty strings, so Line(n) is valid for 0 to SectionLines even if
    // the section is short.
    Lines.resize(SectionLines + 1);
    Win8DialogId = OwnerAnimationLength;
    const plat::WindowId w = OpenLengthWindow(editor);
    if (!w) {
        Win8DialogId = 0;
        return;
    }
    Win8DialogId = OwnerAnimationLength;
    const bool ownerShown = editor && plat::WindowExists(editor);
    // The editor takes no input while the dialog is open, so its keys cannot change under a
    // pending rescale.
    if (ownerShown) plat::EnableWindow(editor, false);
    NewAnimLength = std::max<std::int32_t>(AnimFrameCount, 1);
    BuildLengthControls(w);

    DialogCloseRequested = 0;
    RunAnimLengthLoop(w);
    // Clears a leftover close request, which the editor's loop would otherwise take as its own.
    DialogCloseRequested = 0;

    // The editor is enabled again before the dialog goes away; on Windows, closing a dialog whose
    // owner is still disabled can activate another program's window.
    if (ownerShown) {
        plat::EnableWindow(editor, true);
        plat::ActivateWindow(editor);
    }
    if (plat::WindowExists(w)) DestroyWindowControls(w);
    // The slots become invalid with the controls; zeroing them keeps ShowAnimLengthFields from
    // writing into controls that reuse the numbers.
    FramesField = MinutesField = SecondsField = TenthsField = 0;
    CloseDialogWindow(Win8Number, PositionSlot);
    Win8Handle = 0;
    Win8DialogId = 0;
    DialogLoopState = callerState;
    DialogCommand = callerCommand;
}
