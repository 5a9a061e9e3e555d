// The key clipboard file: copying the selected keys, pasting them back.
#include "animation/editor/key_clipboard.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/editor/anim_editor_layout.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/editor/dope_sheet.h"
#include "animation/editor/key_operations.h"
#include "animation/editor/key_payload.h"
#include "animation/key_capture.h"
#include "animation/key_placement.h"
#include "animation/legacy_keys.h"
#include "animation/track_services.h"
#include "desk/desk_hooks.h"
#include "desk/tree_frame.h"
#include "model/capacity.h"
#include "model/frame.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/program_paths.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/sys/paths.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "project/undo_stack.h"
#include "ui/control_paint.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"

namespace {

// Track numbers as they index the key tables, the mask bits and the clipboard's >BEGIN_TRACK
// lines, so their values are part of the file format. Loops run to 7 tracks; the two above OnOff
// need no special handling here.
enum Track { Position = 0, Rotation, Scale, Values, OnOff };
// Highest frame a key may have; a paste that would pass it is refused before any key is moved.
constexpr int LastFrame = 9999;
constexpr int Light = 111, Camera = 222, Background = 333, Plane = 5;
// Order in which tracks are written, and therefore pasted. Rotation comes before Position because
// relative positions are turned through the target's axes, which AxesAt derives from its rotation
// keys; those must already be pasted.
constexpr int TrackOrder[7] = {1, 0, 2, 3, 4, 5, 6};

// Objects count from 1. This table takes the object number directly, while the key tables take row
// o - 1, a shift that Count and Frame hide.
ObjectRecord& Record(int o) { return ObjectRecordTable[static_cast<std::size_t>(o)]; }
int Count(int o, int t) { return TrackKeyCount(o - 1, t); }
int& Frame(int k, int o, int t) { return KeyFrame(k, o - 1, t); }
// The range runs between the current frame and the anchor in either direction, so the lower end
// can be either of them.
int Lo() { return std::min(CurrentFrame, AnimRangeAnchorFrame); }
int Hi() { return std::max(CurrentFrame, AnimRangeAnchorFrame); }
// A track is copied only when its bit is set in both masks: the object has the track and the track
// is shown.
bool Copied(int o, int t) { return (Record(o).TrackMask & Record(o).ShownTrackMask) >> t & 1u; }

// The objects chosen in the editor, in tree order.
std::vector<int> SelectedInTreeOrder() {
    std::vector<int> out;
    for (int p = 1; p <= ObjectCount; ++p) {
        const int o = TreeObjectAt[static_cast<std::size_t>(p)];
        // Rows holding no valid object number are passed over. The order of the result matters:
        // the nth copied block is pasted onto the nth selected object.
        if (o >= 1 && o <= ObjectCount && AnimEditorRowObject[static_cast<std::size_t>(o)] != 0) out.push_back(o);
    }
    return out;
}

// Counts keys with frames in lo..hi, both ends included. The loop starts at slot 0, the slot
// before the first ordinary key, so lo decides whether that slot is counted.
int KeysInRange(int o, int t, int lo, int hi) {
    int n = 0;
    for (int k = 0; k <= Count(o, t); ++k) n += Frame(k, o, t) >= lo && Frame(k, o, t) <= hi;
    return n;
}

void SetPasteButtons(bool on) {
    for (int slot : {AnimEditorControls.pasteReplace, AnimEditorControls.pasteInsert})
        if (slot > 0) EnableControlIfChanged(slot, on);
}

// Matrix times vector, the matrix indexed from 1.
std::array<double, 3> Turn(const Matrix3& m, const std::array<double, 3>& v) {
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[static_cast<std::size_t>(i)] = m(i + 1, 1) * v[0] + m(i + 1, 2) * v[1] + m(i + 1, 3) * v[2];
    return out;
}

// Object o's axes at a frame from its rotation keys, in AxisFrameA (the world axes when o has
// no rotation key rows).
void AxesAt(int o, int frame) {
    // The unit axes are set first because InterpolatePlacementAt leaves AxisFrameA alone without
    // rotation key rows. AxisFrameA is shared, so callers use the result before asking for another
    // frame.
    for (int v = 0; v < 3; ++v)
        for (int a = 0; a < 3; ++a) AxisFrameA[v][a] = v == a ? 1.0 : 0.0;
    InterpolatePlacementAt(o, frame, true, false);
}

// Writes one object's block. The kind lines must precede the tracks, since PasteRepetition checks
// each track against the kinds read so far.
void WriteObjectBlock(int o, int lo, int hi) {
    WriteFileLine(">BEGIN_OBJECT");
    WriteFileLine(">NAME");
    WriteFileLine(ObjectName[static_cast<std::size_t>(o)]);
    WriteFileLine(">OBTYPE");
    WriteIntLine(ObjectKind[static_cast<std::size_t>(o)]);
    WriteFileLine(">LGTTYPE");
    WriteIntLine(LightKind[static_cast<std::size_t>(o)]);
    WriteFileLine(">AREALGT");
    WriteIntLine(Record(o).AreaLight);
    WriteFileLine(">FIRECHILD");
    WriteIntLine(Record(o).FireChild);
    for (int t : TrackOrder) {
        if (!Copied(o, t)) continue;
        WriteFileLine(">BEGIN_TRACK");
        WriteIntLine(t);
        WriteFileLine(">KEY_NO");
        // The lower bound is raised to 1 so that a slot 0 lying at frame 0 is not counted; the
        // loop below starts at slot 1 and the count has to match the keys written.
        WriteIntLine(KeysInRange(o, t, std::max(lo, 1), hi));
        for (int k = 1; k <= Count(o, t); ++k) {
            if (Frame(k, o, t) < lo || Frame(k, o, t) > hi) continue;
            WriteFileLine(">BEGIN_KEY");
            WriteFileLine(">KEY_FRAMEPOINTER");
            // Frames are stored as offsets from the range's start: with the range 20..30, a key at
            // frame 25 is written as 5, and pasting at frame 100 puts it at 105.
            WriteIntLine(Frame(k, o, t) - lo);
            WriteFileLine(">KEY_DATA");
            WriteClipboardKeyData(k, o, t);
        }
        WriteFileLine(">END_TRACK");
    }
}

// The header lines must keep the order in which ReadClipboardHeader expects them.
void WriteClipboard(const std::vector<int>& objects, int lo, int hi, int keyMax) {
    WriteFileLine(KeyClipboardMagic);
    WriteFileLine("VERSION");
    WriteFileLine(ProgramVersionText.empty() ? "10.05" : ProgramVersionText);
    WriteFileLine("DATE");
    WriteFileLine(FileDateText());
    WriteFileLine(">OBJECTS");
    WriteIntLine(static_cast<std::int32_t>(objects.size()));
    WriteFileLine(">KEYMAX");
    WriteIntLine(keyMax);
    WriteFileLine(">FRAMENO");
    // Both ends belong to the range, so 20..30 gives a span of 11 frames. Pasting moves later keys
    // by this span, including empty frames at either end.
    WriteIntLine(hi - lo + 1);
    WriteFileLine(">POS_COPREL");
    WriteIntLine(CopyPositionsRelative & 1);
    WriteFileLine(">ROT_COPREL");
    WriteIntLine(CopyRotationsRelative & 1);
    for (int o : objects) WriteObjectBlock(o, lo, hi);
    WriteFileLine(">EOF");
}

struct ClipboardHeader {
    int keyMax = 0;
    int span = 0;
    bool positionsRelative = false;
    bool rotationsRelative = false;
};

// The line is read before the end flag is tested, so the flag reflects this very read.
bool Expect(const char* line) { return ReadFileLine() == line && !FileEndReached; }

// The header in order; a span outside 1..9999 does not match either.
bool ReadClipboardHeader(ClipboardHeader& h) {
    if (ReadFileMagic(KeyClipboardMagic.size()) != KeyClipboardMagic) return false;
    if (!Expect("VERSION")) return false;
    ReadFileLine();
    if (!Expect("DATE")) return false;
    ReadFileLine();
    if (!Expect(">OBJECTS")) return false;
    // The object count is read only to get past it; pasting goes by the >BEGIN_OBJECT lines.
    ReadIntLine();
    if (!Expect(">KEYMAX")) return false;
    h.keyMax = ReadIntLine();
    if (!Expect(">FRAMENO")) return false;
    h.span = ReadIntLine();
    if (!Expect(">POS_COPREL")) return false;
    h.positionsRelative = ReadIntLine() == 1;
    if (!Expect(">ROT_COPREL")) return false;
    h.rotationsRelative = ReadIntLine() == 1;
    return !FileEndReached && h.span >= 1 && h.span <= LastFrame;
}

// The kinds of the clipboard object being pasted.
struct SourceKinds {
    int kind = 0, lightKind = 0, areaLight = 0;
};

// Decides whether a copied track may go onto the target, from the kinds of both objects. A refused
// track is skipped, but the target still counts as used by its block.
bool TrackAccepted(int target, int t, const SourceKinds& c) {
    if (!IsTrackAllowed(target, t)) return false;
    const int k = ObjectKind[static_cast<std::size_t>(target)];
    // True when just one of the two objects, target or source, is of the given kind.
    const auto exactlyOne = [&](int kind) { return (k == kind) != (c.kind == kind); };
    // Values tracks need matching objects: both lights of the same light kind or neither a light,
    // both area lights or neither, both cameras or neither.
    if (t == Values) {
        if (exactlyOne(Light)) return false;
        if (k == Light && c.kind == Light && LightKind[static_cast<std::size_t>(target)] != c.lightKind) return false;
        if ((Record(target).AreaLight != 0) != (c.areaLight != 0)) return false;
        if (exactlyOne(Camera)) return false;
    }
    if (exactlyOne(Background)) return false;
    // A plane takes only the OnOff track from an object that is not a plane.
    return !(k == Plane && c.kind != Plane && t != OnOff);
}

// Passes over the lines of a track block up to its ">END_TRACK" (or the end of the file).
void SkipTrackBlock() {
    while (!FileEndReached && ReadFileLine() != ">END_TRACK") {}
}

// Whether scale ratios fit the target's kind: a sphere scales evenly, the round kinds keep
// their cross-section round.
bool RatiosFit(int target, const std::array<double, 3>& s) {
    const int k = ObjectKind[static_cast<std::size_t>(target)];
    if (k == 1) return std::abs(s[1] - s[2]) <= 1e-9 && std::abs(s[0] - s[1]) <= 1e-9;
    if (k == 2 || k == 3 || k == 4 || k == 6) return std::abs(s[0] - s[2]) <= 1e-9;
    return true;
}

// The frame-limit message is queued once a paste.
bool gLimitQueued = false;

// Many tracks can meet the limit in a single paste; the flag, cleared by PasteKeysFromClipboard,
// keeps the message to one.
void QueueFrameLimitOnce() {
    if (gLimitQueued) return;
    gLimitQueued = true;
    QueueFrameLimitMessage();
}

// Inserts a key at frame F into track t of object o: its slot comes after the last key whose
// frame is not greater than F, later keys move up one slot. Returns the slot, or 0 when the
// tables cannot make room (message 156).
int InsertKeySlot(int o, int t, int F) {
    const int n = Count(o, t);
    // Room is asked for only when slot n + 1 lies beyond the capacity. On failure nothing has been
    // moved yet, so the track stays as it was.
    if (n + 1 > KeyCapacity && !EnsureAnimationKeyCapacity(ObjectCount, n + 1, 29, false)) return 0;
    // The search passes equal frames too: with frames 5, 10, 10, 20 and F = 10 the new key gets
    // slot 4, and the old slot 4 moves to 5.
    int k = 1;
    while (k <= n && Frame(k, o, t) <= F) ++k;
    // Moves from the last key downwards, so that no slot is overwritten before its own key has
    // been copied up.
    for (int j = n; j >= k; --j) {
        Frame(j + 1, o, t) = Frame(j, o, t);
        CopyKeyData(o, o, j, j + 1, t);
    }
    Frame(k, o, t) = F;
    TrackKeyCount(o - 1, t) = static_cast<std::int16_t>(n + 1);
    return k;
}

// The paste's end: length, frame and range, the sheet's view and the editor's displays.
void FinishPaste(int entryFrame, int span, int made) {
    SetFrameAfterCut(true);
    CurrentFrame = entryFrame;
    // Last frame of all repetitions together: entry 10, span 5 and 3 repetitions give 10 + 15 - 1
    // = 24, held to the frame limit.
    const int end = std::min(entryFrame + span * made - 1, LastFrame);
    AnimRangeAnchorFrame = std::max(end, entryFrame);
    // At least one pixel per frame, so the division below cannot be by zero.
    const int pixels = std::max(AnimEditorFramePixels, 1);
    const int shown = std::max(AnimEditorSheetWidth - AnimEditorSheetLeft, 0) / pixels;
    // Scrolls only when the pasted end lies beyond the shown columns. With 50 columns from frame 1
    // and an end at 120, the first frame becomes 120 - 50 + 2 = 72, so the end is the last column
    // but one.
    if (AnimRangeAnchorFrame > AnimEditorFirstFrame + shown) {
        AnimEditorFirstFrame = std::max(1, AnimRangeAnchorFrame - shown + 2);
        SetTrackViewScrollRange();
    }
    UpdateKeyButtons();
    DrawDopeSheet();
    CallDeskHook(DeskHooks.DrawObjectTree);
    ShowAnimationLength(1);
    AnimEditorDirty = 255;
    DialogModified = 255;
    FitAnimationKeyCapacity();
}

// One repetition: the object blocks, each onto the next selected object.
void PasteRepetition(int r, const std::vector<int>& targets, const ClipboardHeader& h, bool cut) {
    // Pairs the blocks with the targets in order and carries the current block's kinds along to
    // its tracks. Surplus blocks end the repetition; surplus targets stay unchanged.
    int next = 0, target = 0;
    SourceKinds source;
    std::string line = ReadFileLine();
    while (!FileEndReached && line != ">EOF") {
        if (line == ">BEGIN_OBJECT") {
            if (next >= static_cast<int>(targets.size())) return;
            target = targets[static_cast<std::size_t>(next++)];
            // The kinds are cleared for each block so that none carry over from the object before.
            source = {};
        } else if (line == ">NAME" || line == ">FIRECHILD") {
            ReadFileLine();
        } else if (line == ">OBTYPE") {
            source.kind = ReadIntLine();
        } else if (line == ">LGTTYPE") {
            source.lightKind = ReadIntLine();
        } else if (line == ">AREALGT") {
            source.areaLight = ReadIntLine();
        } else if (line == ">BEGIN_TRACK") {
            const int t = ReadIntLine();
            // PasteClipboardTrack and SkipTrackBlock both read on through the block's end line, so
            // the loop goes on with the line after it.
            if (target > 0 && TrackAccepted(target, t, source))
                PasteClipboardTrack(r, target, t, h.span, cut, h.positionsRelative, h.rotationsRelative);
            else
                SkipTrackBlock();
        }
        line = ReadFileLine();
    }
}

}  // namespace

void WriteClipboardKeyData(int k, int o, int t) {
    KeyValues v = LoadKeyValues(k, o, t);
    const int r = o - 1;
    if (t == Position && (CopyPositionsRelative & 1)) {
        std::array<double, 3> d{};
        // A first key at frame 1 has no motion before it and keeps a zero step. Any other key
        // stores its difference from slot k - 1, which for k = 1 is slot 0.
        if (!(k == 1 && Frame(k, o, t) == 1))
            for (int a = 0; a < 3; ++a)
                d[static_cast<std::size_t>(a)] = KeyPosition(k, r, a) - KeyPosition(k - 1, r, a);
        // The step is expressed in the object's own axes at the key before, so it can be replayed
        // along the target's axes. ReadClipboardKeyData does the reverse with the target's
        // preceding key.
        AxesAt(o, Frame(k - 1, o, t));
        Matrix3 m;
        BuildWorldToFrameMatrix(AxisFrameA[0][0], AxisFrameA[0][1], AxisFrameA[0][2], AxisFrameA[2][0],
                                AxisFrameA[2][1], AxisFrameA[2][2], m);
        v.position = Turn(m, d);
    }
    // As with positions, a first key at frame 1 stands for no motion, so its turn is written as
    // zero.
    if (t == Rotation && (CopyRotationsRelative & 1) && k == 1 && Frame(k, o, t) == 1) v.angle = 0;
    if (t == Scale)
        for (int a = 0; a < 3; ++a) {
            // Scales are always written as ratios to slot 0's scale: base 2 and key 3 give 1.5,
            // which becomes 6 on a target whose base is 4. A zero base gives the ratio 1 instead
            // of a division by zero.
            const double base = KeyScale(0, r, a);
            v.scale[static_cast<std::size_t>(a)] = base != 0 ? v.scale[static_cast<std::size_t>(a)] / base : 1.0;
        }
    WriteKeyValues(t, v);
}

void ReadClipboardKeyData(int k, int target, int t, bool positionsRelative, bool, const KeyValues& read) {
    KeyValues v = read;
    const int r = target - 1;
    if (t == Position && positionsRelative) {
        // Slot k - 1 must already hold its final frame and position, so keys are stored in
        // ascending order. With unturned axes, a step of (3, 0, 0) after a key at (10, 0, 0) gives
        // (13, 0, 0).
        AxesAt(target, Frame(k - 1, target, t));
        Matrix3 m;
        BuildFrameToWorldMatrix(AxisFrameA[0][0], AxisFrameA[0][1], AxisFrameA[0][2], AxisFrameA[2][0],
                                AxisFrameA[2][1], AxisFrameA[2][2], m);
        const auto d = Turn(m, read.position);
        for (int a = 0; a < 3; ++a)
            v.position[static_cast<std::size_t>(a)] = KeyPosition(k - 1, r, a) + d[static_cast<std::size_t>(a)];
    }
    if (t == Scale)
        for (int a = 0; a < 3; ++a) {
            const auto i = static_cast<std::size_t>(a);
            // Ratios that would distort the target's kind are dropped and the key repeats the
            // scale of the key before it.
            v.scale[i] = RatiosFit(target, read.scale) ? KeyScale(0, r, a) * read.scale[i] : KeyScale(k - 1, r, a);
        }
    StoreKeyValues(k, target, t, v, {target == CameraObject, target == BackgroundObject});
}

void ApplyRelativeRotationKey(int o, int k) {
    // Slot 0 has no predecessor to turn from.
    if (k < 1) return;
    const int r = o - 1;
    Matrix3 m;
    // Index 3 of a key's rotation frame is its turn axis; 0 to 2 are the three axes rewritten
    // below.
    BuildDirectionRotationMatrix(KeyRotationFrame(k, r, 3, 0), KeyRotationFrame(k, r, 3, 1),
                                 KeyRotationFrame(k, r, 3, 2), KeyRotationAngle(k, r), m);
    // Starting from the stored axes of key k - 1 makes relative turns add up over a run of keys,
    // so that key must be finished first.
    for (int v = 0; v < 3; ++v) {
        const std::array<double, 3> before = {KeyRotationFrame(k - 1, r, v, 0), KeyRotationFrame(k - 1, r, v, 1),
                                              KeyRotationFrame(k - 1, r, v, 2)};
        const auto turned = Turn(m, before);
        for (int a = 0; a < 3; ++a) KeyRotationFrame(k, r, v, a) = turned[static_cast<std::size_t>(a)];
    }
}

bool CopyKeysToClipboard() {
    const int lo = Lo(), hi = Hi();
    const std::vector<int> objects = SelectedInTreeOrder();
    if (objects.empty()) return false;
    // The largest number of keys any one copied track has in the range; pasting uses it to reserve
    // table room in advance.
    int keyMax = 0;
    for (int o : objects)
        for (int t = 0; t < 7; ++t)
            if (Copied(o, t)) keyMax = std::max(keyMax, KeysInRange(o, t, lo, hi));

    // The previous clipboard goes before the new one is written, so a failed copy does not bring
    // it back.
    if (KeyClipboardFilled && plat::IsRegularFile(KeyClipboardFile)) plat::DeleteFile(KeyClipboardFile);
    KeyClipboardFile = MakeUndoTempFile("QVCLP");
    bool written = false;
    if (!KeyClipboardFile.empty() && CheckFilePath(KeyClipboardFile, true, false) == 1) {
        SetMousePointer(2);
        WriteFailed = 0;
        WriteBudget = DiskWriteBudget(KeyClipboardFile);
        if (OpenFileForWriting(KeyClipboardFile, 1)) WriteClipboard(objects, lo, hi, keyMax);
        CloseFileChannel(1);
        written = !WriteFailed;
        if (!written) {
            QueueFileErrorMessage();
            MessageState = 0;
        }
    }
    // A partly written file must not remain, since the filled flag and the paste buttons follow
    // the same result.
    if (!written && !KeyClipboardFile.empty()) plat::DeleteFile(KeyClipboardFile);
    SetMousePointer(0);
    KeyClipboardFilled = written ? 255 : 0;
    SetPasteButtons(written);
    return written;
}

void PasteClipboardTrack(int, int target, int t, int span, bool cutFirst, bool positionsRelative,
                         bool rotationsRelative) {
    ReadFileLine();  // ">KEY_NO"
    const int c = ReadIntLine();
    const int I = CurrentFrame;
    ObjectRecord& rec = Record(target);
    // The presence bit is tested once for the cut and again after it, so the track count is raised
    // only if the bit is clear at that point.
    if (cutFirst && (rec.TrackMask >> t & 1u)) CutTrackKeysInRange(target, t);
    if (!(rec.TrackMask >> t & 1u)) ++rec.TrackCount;
    rec.TrackMask |= 1u << t;
    rec.ShownTrackMask |= 1u << t;

    const int n = Count(target, t);
    // Checked before any key moves. The test takes the last key even if it lies before the paste
    // frame: with span 20, a last key at 9985 refuses the track.
    if (Frame(n, target, t) + span > LastFrame || I + span - 1 > LastFrame) {
        QueueFrameLimitOnce();
        return SkipTrackBlock();
    }
    // Opens a gap of span frames at the current frame: pasting at 10 with span 5 moves a key at 12
    // to 17 and leaves one at 9. The animation's length grows with the moved keys.
    for (int k = 1; k <= n; ++k) {
        if (Frame(k, target, t) >= I) Frame(k, target, t) += span;
        if (Frame(k, target, t) > AnimFrameCount) AnimFrameCount = static_cast<std::int16_t>(Frame(k, target, t));
    }

    // The last offset starts at -1 so that a key at offset 0 is accepted.
    int first = 0, last = 0, lastOffset = -1;
    for (int i = 0; i < c; ++i) {
        const std::string begin = ReadFileLine();  // ">BEGIN_KEY"
        if (FileEndReached || begin == ">END_TRACK") break;
        ReadFileLine();  // ">KEY_FRAMEPOINTER"
        const int h = ReadIntLine();
        ReadFileLine();  // ">KEY_DATA"
        KeyValues read;
        ReadKeyValues(t, read);
        // The payload is read in full before the key is judged, so a passed-over key leaves the
        // reading position at the next one. A key cut short by the file's end is not stored.
        if (FileEndReached) break;
        // a key outside the copied span, or not after the key before it, is passed over
        if (h < 0 || h >= span || h <= lastOffset) continue;
        lastOffset = h;
        const int k = InsertKeySlot(target, t, I + h);
        if (k == 0) break;
        ReadClipboardKeyData(k, target, t, positionsRelative, rotationsRelative, read);
        if (t == Rotation) {
            // A relative key takes its axes from the key before it. Of absolute keys only the
            // first stored one has its turn recomputed, because its predecessor now belongs to the
            // target; the test relies on first being set further down.
            if (rotationsRelative)
                ApplyRelativeRotationKey(target, k);
            else if (first == 0)
                RecomputeRotationKeyTurn(target, k);
        }
        if (first == 0) first = k;
        last = k;
    }
    // The key following the pasted run has a new predecessor as well, so its turn is worked out
    // again.
    if (t == Rotation && last > 0 && last < Count(target, t)) RecomputeRotationKeyTurn(target, last + 1);
    if (t == OnOff) MergeEqualKeys(target, OnOff);
    CurrentFrame = I;
    // After the announced keys the block's end line is still unread; this takes it, so
    // PasteRepetition resumes at the next block.
    SkipTrackBlock();
}

void PasteKeysFromClipboard(bool replace) {
    const std::vector<int> targets = SelectedInTreeOrder();
    // Both the flag and the file are checked, as the temporary file may have disappeared since the
    // copy.
    if (targets.empty() || !KeyClipboardFilled || !plat::IsRegularFile(KeyClipboardFile)) return;
    if (!OpenFileForReading(KeyClipboardFile, 1)) return;
    ClipboardHeader h;
    if (!ReadClipboardHeader(h)) return CloseFileChannel(1);
    const int repeats = std::clamp(PasteRepeatCount, 1, 100);
    if (h.keyMax > 0) {
        // Reserves room for the fullest track plus all repetitions: 40 keys, 3 repetitions and a
        // key maximum of 10 need 70. The sum is made in 64 bits and capped, so a huge number in
        // the file cannot overflow it.
        std::int64_t most = 0;
        for (int o : targets)
            for (int t = 0; t < 7; ++t) most = std::max<std::int64_t>(most, Count(o, t));
        const std::int64_t need = std::min<std::int64_t>(most + std::int64_t{repeats} * h.keyMax, INT32_MAX);
        if (!EnsureAnimationKeyCapacity(ObjectCount, static_cast<std::int32_t>(need), 29, false))
            return CloseFileChannel(1);
    }
    gLimitQueued = false;
    // Start of the object blocks, to which each further repetition returns without reading the
    // header again.
    const std::int64_t body = FileReadPosition();
    const int entryFrame = CurrentFrame, entryAnchor = AnimRangeAnchorFrame;
    int made = 0;
    bool cut = replace;
    for (int r = 1; r <= repeats; ++r) {
        if (r > 1) {
            // The last repetition fills Lo() to Lo() + span - 1 and the next one needs as many
            // frames again. With span 10, a start at 9980 still fits, ending at 9999; 9981 does
            // not.
            if (Lo() + 2 * h.span - 1 > LastFrame) {
                QueueFrameLimitOnce();
                break;
            }
            SeekFileRead(body);
            // The end flag may remain set from the previous pass and would stop the next one at
            // its first line.
            FileEndReached = false;
            CurrentFrame = Lo() + h.span;
            AnimRangeAnchorFrame = CurrentFrame;
            // Only the first repetition replaces the range; cutting again would act on frames that
            // follow the keys just pasted.
            cut = false;
        }
        // Makes the current frame the lower end of the range, which is where PasteClipboardTrack
        // inserts.
        if (AnimRangeAnchorFrame < CurrentFrame) std::swap(AnimRangeAnchorFrame, CurrentFrame);
        if (r == 1 && CurrentFrame + h.span - 1 > LastFrame) {
            QueueFrameLimitOnce();
            break;
        }
        PasteRepetition(r, targets, h, cut);
        ++made;
    }
    if (made > 0)
        FinishPaste(entryFrame, h.span, made);
    else {
        // Nothing was pasted, so the selection is put back as it was, undoing the exchange of the
        // two ends above.
        CurrentFrame = entryFrame;
        AnimRangeAnchorFrame = entryAnchor;
        FitAnimationKeyCapacity();
    }
    CloseFileChannel(1);
}
