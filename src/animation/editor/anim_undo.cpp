// The animation editor's undo history and its step files.
#include "animation/editor/anim_undo.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/editor/anim_editor_layout.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/editor/dope_sheet.h"
#include "animation/editor/key_payload.h"
#include "animation/track_services.h"
#include "desk/desk_hooks.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/sys/paths.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "project/undo_stack.h"
#include "render/render_settings.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/messages.h"

namespace {

// Highest frame a step may carry: EditorValuesFit and KeyFrameLine both refuse anything above it.
constexpr int LastFrame = 9999;
// Fixes the number of lines after >ANMEDITOR; EditorValues, SetEditorValues and the reader all
// rely on this same count and order.
constexpr int EditorValueCount = 11;

// Steps are numbered from 1, so entry 0 stays unused. The list grows on demand, which lets callers
// name a step that has no entry yet. Use the reference at once, as a later call may grow the list
// again.
std::string& StepFile(int i) {
    if (static_cast<int>(AnimUndoFile.size()) <= i) AnimUndoFile.resize(static_cast<std::size_t>(i) + 1);
    return AnimUndoFile[static_cast<std::size_t>(i)];
}
// A setting of zero or less still counts as one, so the present state can be stored.
int Capacity() { return std::max<int>(AnimUndoCapacity, 1); }

// Both ends are included, and a range with last below first does nothing. The name is cleared with
// the file, so a second pass over the same step finds nothing to delete.
void DeleteSteps(int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (!StepFile(i).empty()) plat::DeleteFile(StepFile(i));
        StepFile(i).clear();
    }
}

// The editor's values a step keeps, in the order of the file.
std::array<std::int32_t, EditorValueCount> EditorValues() {
    return {TreeFirstRow,   AnimEditorFirstFrame, CurrentFrame,        AnimRangeAnchorFrame,
            AnimStartFrame, AnimEndFrame,         AnimFramesPerSecond, AnimFrameCount,
            MotionBlurOn,   MotionBlurFrames,     MotionBlurInbetweens};
}

// The casts to 16 bits lose nothing because Read calls this only after EditorValuesFit has limited
// every value to 9999.
void SetEditorValues(const std::array<std::int32_t, EditorValueCount>& v) {
    TreeFirstRow = static_cast<std::int16_t>(v[0]);
    AnimEditorFirstFrame = v[1];
    CurrentFrame = v[2];
    AnimRangeAnchorFrame = v[3];
    AnimStartFrame = v[4];
    AnimEndFrame = v[5];
    AnimFramesPerSecond = v[6];
    AnimFrameCount = static_cast<std::int16_t>(v[7]);
    MotionBlurOn = static_cast<std::int16_t>(v[8]);
    MotionBlurFrames = static_cast<std::int16_t>(v[9]);
    MotionBlurInbetweens = static_cast<std::int16_t>(v[10]);
}

// Every value a step holds: within 0..9999 (the first shown frame and the length from 1).
bool EditorValuesFit(const std::array<std::int32_t, EditorValueCount>& v) {
    for (int i = 0; i < EditorValueCount; ++i) {
        // Indices 1 and 7 are AnimEditorFirstFrame and AnimFrameCount in the order of
        // EditorValues; reordering that list means changing them here. A stored length of 0 is
        // refused, while a CurrentFrame of 0 passes.
        const int lowest = (i == 1 || i == 7) ? 1 : 0;
        if (v[static_cast<std::size_t>(i)] < lowest || v[static_cast<std::size_t>(i)] > LastFrame) return false;
    }
    return v[0] <= TreeRowCapacity;
}

// Writes the object at tree row p. Tree rows and object tables count from 1, but the key tables
// count objects from 0, hence o - 1 for TrackKeyCount and KeyFrame, while LoadKeyValues takes o
// itself. BeginObject reads the lines back in exactly this order.
void WriteObjectBlock(int p) {
    const int o = TreeObjectAt[static_cast<std::size_t>(p)];
    const ObjectRecord& rec = ObjectRecordTable[static_cast<std::size_t>(o)];
    const TreeRowRecord& row = TreeRowState[static_cast<std::size_t>(p)];
    WriteFileLine(">BEGIN_OB");
    WriteIntPairLine(p, o);
    WriteIntTripleLine(row.depth, row.key, row.fold);
    WriteIntLine(AnimEditorRowObject[static_cast<std::size_t>(o)]);
    WriteIntLine(rec.TrackCount);
    WriteIntLine(static_cast<std::int32_t>(rec.TrackMask));
    WriteIntLine(static_cast<std::int32_t>(rec.ShownTrackMask));
    // All seven tracks are written, even those missing from TrackMask, because the reader accepts
    // an object only when it has seen every one.
    for (int t = 0; t < 7; ++t) {
        const int n = TrackKeyCount(o - 1, t);
        WriteFileLine(">BEGIN_TRACK");
        WriteIntLine(t);
        WriteFileLine(">KEY_NO");
        WriteIntLine(n);
        // The count leaves out key 0, so a track with count 3 writes four keys, 0 to 3.
        for (int k = 0; k <= n; ++k) {
            WriteFileLine(">BEGIN_KEY");
            WriteFileLine(">KEY_FRAMEPOINTER");
            WriteIntLine(KeyFrame(k, o - 1, t));
            WriteFileLine(">KEY_DATA");
            WriteKeyValues(t, LoadKeyValues(k, o, t));
        }
    }
}

// The lines up to the object count form a fixed sequence that ReadStepHeader follows; the rest is
// tagged and goes through Dispatch. The closing >EOF is what tells a whole step from one cut
// short.
void WriteStepLines() {
    WriteFileLine(AnimUndoMagic);
    WriteFileLine("VERSION");
    WriteFileLine(ProgramVersionText.empty() ? "10.05" : ProgramVersionText);
    WriteFileLine("DATE");
    WriteFileLine(FileDateText());
    WriteFileLine(">KEYMAX");
    WriteIntLine(KeyCapacity);
    WriteFileLine(">OBNO");
    WriteIntLine(ObjectCount);
    WriteFileLine(">ANMEDITOR");
    for (std::int32_t v : EditorValues()) WriteIntLine(v);
    for (int p = 1; p <= ObjectCount; ++p) WriteObjectBlock(p);
    WriteFileLine(">EOF");
}

// What a read may change, kept so that a step that turns out damaged leaves the scene as it was.
struct SceneKeys {
    // The capacities are kept along with the tables because fitting the tables to a step can
    // change both, and they have to agree again after PutBack.
    std::int16_t capacity = 0;
    std::int32_t objectCapacity = 0;
    decltype(KeyPosition) position;
    decltype(KeyRotationFrame) rotationFrame;
    decltype(KeyRotationAngle) rotationAngle;
    decltype(KeyScale) scale;
    decltype(KeyLightValues) lightValues;
    decltype(KeyDeformData) deformData;
    decltype(KeyKinematicData) kinematicData;
    decltype(KeyCameraFocus) cameraFocus;
    decltype(KeyBackgroundValues) backgroundValues;
    decltype(KeyCloudLayers) cloudLayers;
    decltype(KeyPathPoint) pathPoint;
    decltype(KeyFrame) frame;
    decltype(KeyMaterialPercents) materialPercents;
    decltype(KeyLightColors) lightColors;
    decltype(KeyLightShape) lightShape;
    decltype(KeyAcceleration) acceleration;
    decltype(KeyMaterialBytes) materialBytes;
    decltype(KeyLightFlags) lightFlags;
    decltype(KeyBsplineOn) bsplineOn;
    decltype(KeyOff) off;
    decltype(KeyBackgroundColorMap) backgroundColorMap;
    decltype(TrackKeyCount) trackKeyCount;
    std::vector<std::int16_t> treeObjectAt;
    std::vector<TreeRowRecord> treeRowState;
    std::vector<std::int16_t> rowObject;
    // Indexed by object number, with entry 0 unused; only the three record fields that BeginObject
    // overwrites are kept.
    std::vector<std::array<std::uint32_t, 3>> records;  // TrackCount, TrackMask, ShownTrackMask

    // The one list of table pairs, used for saving and for restoring alike. A table that the
    // reader changes but that is missing here would keep damaged values after a failed read.
    template <class F>
    static void Each(SceneKeys& s, F f) {
        f(s.position, KeyPosition), f(s.rotationFrame, KeyRotationFrame), f(s.rotationAngle, KeyRotationAngle);
        f(s.scale, KeyScale), f(s.lightValues, KeyLightValues), f(s.deformData, KeyDeformData);
        f(s.kinematicData, KeyKinematicData), f(s.cameraFocus, KeyCameraFocus);
        f(s.backgroundValues, KeyBackgroundValues), f(s.cloudLayers, KeyCloudLayers), f(s.pathPoint, KeyPathPoint);
        f(s.frame, KeyFrame), f(s.materialPercents, KeyMaterialPercents), f(s.lightColors, KeyLightColors);
        f(s.lightShape, KeyLightShape), f(s.acceleration, KeyAcceleration), f(s.materialBytes, KeyMaterialBytes);
        f(s.lightFlags, KeyLightFlags), f(s.bsplineOn, KeyBsplineOn), f(s.off, KeyOff);
        f(s.backgroundColorMap, KeyBackgroundColorMap), f(s.trackKeyCount, TrackKeyCount);
        f(s.treeObjectAt, TreeObjectAt), f(s.treeRowState, TreeRowState), f(s.rowObject, AnimEditorRowObject);
    }

    // Copies whole tables, so it must run before the capacity is fitted and before the first value
    // is read.
    void Keep() {
        capacity = KeyCapacity;
        objectCapacity = KeyObjectCapacity;
        Each(*this, [](auto& kept, auto& live) { kept = live; });
        records.assign(static_cast<std::size_t>(ObjectCount) + 1, {});
        for (int o = 1; o <= ObjectCount; ++o) {
            const ObjectRecord& r = ObjectRecordTable[static_cast<std::size_t>(o)];
            records[static_cast<std::size_t>(o)] = {r.TrackCount, r.TrackMask, r.ShownTrackMask};
        }
    }
    void PutBack() {
        KeyCapacity = capacity;
        KeyObjectCapacity = objectCapacity;
        // The tables are moved back, not copied, so a SceneKeys can be put back only once.
        Each(*this, [](auto& kept, auto& live) { live = std::move(kept); });
        for (int o = 1; o <= ObjectCount; ++o) {
            ObjectRecord& r = ObjectRecordTable[static_cast<std::size_t>(o)];
            const auto& v = records[static_cast<std::size_t>(o)];
            r.TrackCount = static_cast<std::uint8_t>(v[0]);
            r.TrackMask = v[1];
            r.ShownTrackMask = v[2];
        }
    }
};

// Consumes one line whether or not it matches. The line is read first, so the end-of-file flag
// tested after it belongs to this very read.
bool Expect(const char* line) { return ReadFileLine() == line && !FileEndReached; }

// Touches no scene table, so a failure here needs no restoring. The version and date lines are
// skipped without being compared.
bool ReadStepHeader(int& keyMax) {
    if (ReadFileMagic(AnimUndoMagic.size()) != AnimUndoMagic) return false;
    if (!Expect("VERSION")) return false;
    ReadFileLine();
    if (!Expect("DATE")) return false;
    ReadFileLine();
    if (!Expect(">KEYMAX")) return false;
    keyMax = ReadIntLine();
    if (!Expect(">OBNO")) return false;
    // The stored object count is passed over here; BeginObject and the final check in Read refuse
    // a step whose rows do not match ObjectCount.
    ReadIntLine();
    return !FileEndReached && keyMax >= 0;
}

// The key tables hold the stored number of key slots: grown to it, or shrunk to it (at least 20)
// when 20 slots or more would be spare.
bool FitStoredCapacity(int keyMax) {
    // With KeyCapacity 100, a stored 120 grows the tables, 85 leaves them alone (15 spare) and 80
    // shrinks them (20 spare).
    if (keyMax > KeyCapacity) return EnsureAnimationKeyCapacity(ObjectCount, keyMax, 29, false);
    if (KeyCapacity - keyMax >= 20) return EnsureAnimationKeyCapacity(ObjectCount, keyMax, 29, true);
    return EnsureAnimationKeyCapacity(ObjectCount, KeyCapacity, 29, false);
}

// Reads the step's body into the live tables, checking as it goes; false at the first value
// that does not fit the scene, or when the step is not whole.
class StepReader {
public:
    explicit StepReader(int keyMax)
        : keyMax_(keyMax),
          rowSeen_(static_cast<std::size_t>(ObjectCount) + 1, 0),
          objectSeen_(static_cast<std::size_t>(ObjectCount) + 1, 0),
          tracksRead_(static_cast<std::size_t>(ObjectCount) + 1, 0) {}

    // Runs through the tagged lines up to >EOF. Key and row tables are filled on the way, so after
    // false they may be half changed and the caller must put them back.
    bool Read() {
        std::string line = ReadFileLine();
        while (line != ">EOF") {
            if (FileEndReached || !Dispatch(line)) return false;
            line = ReadFileLine();
        }
        // TrackDone is otherwise tested only when the next track or object begins, so the last
        // track needs this test of its own.
        if (FileEndReached || !TrackDone() || !editorSeen_ || !EditorValuesFit(editor_)) return false;
        // 127 is the seven track bits together. Rows and objects share the range 1..ObjectCount,
        // so one index serves both checks.
        for (int i = 1; i <= ObjectCount; ++i)
            if (!rowSeen_[static_cast<std::size_t>(i)] || tracksRead_[static_cast<std::size_t>(i)] != 127) return false;
        // Set only after everything has passed, which is why SceneKeys does not need to keep the
        // editor's values.
        SetEditorValues(editor_);
        return true;
    }

private:
    // A small state machine: object, then track, count and keys, each tag accepted only when the
    // state before it is complete. Lines with an unknown tag are skipped.
    bool Dispatch(const std::string& line) {
        if (line == ">ANMEDITOR") {
            for (auto& v : editor_) v = ReadIntLine();
            editorSeen_ = true;
        } else if (line == ">BEGIN_OB") {
            return TrackDone() && BeginObject();
        } else if (line == ">BEGIN_TRACK") {
            if (!TrackDone() || object_ == 0) return false;
            track_ = ReadIntLine();
            // Marks the count as still to come, so >BEGIN_KEY is refused until >KEY_NO has been
            // read.
            count_ = -1;
            return track_ >= 0 && track_ <= 6;
        } else if (line == ">KEY_NO") {
            if (track_ < 0 || count_ >= 0) return false;
            auto& done = tracksRead_[static_cast<std::size_t>(object_)];
            count_ = ReadIntLine();
            // The count has to fit both the step's own key maximum and the live tables, since it
            // bounds the key index of every later store. A track already read for this object is
            // refused too.
            if (count_ < 0 || count_ > keyMax_ || count_ > KeyCapacity || (done >> track_ & 1)) return false;
            done |= static_cast<std::uint8_t>(1 << track_);
            TrackKeyCount(object_ - 1, track_) = static_cast<std::int16_t>(count_);
            // No key is open yet; the flags start as true so that the first >BEGIN_KEY passes its
            // test that the previous key is complete.
            key_ = -1;
            framed_ = dataRead_ = true;
        } else if (line == ">BEGIN_KEY") {
            // The increment comes last and so happens only when the previous key is complete. With
            // a count of 2, keys 0, 1 and 2 are accepted and a fourth is refused.
            if (count_ < 0 || !framed_ || !dataRead_ || ++key_ > count_) return false;
            framed_ = dataRead_ = false;
        } else if (line == ">KEY_FRAMEPOINTER") {
            return KeyFrameLine();
        } else if (line == ">KEY_DATA") {
            if (key_ < 0 || dataRead_) return false;
            KeyValues v;
            ReadKeyValues(track_, v);
            StoreKeyValues(key_, object_, track_, v, {true, true});
            dataRead_ = true;
        }
        return true;
    }

    // Checks every value before the first table is written, as p and o serve as indices below.
    bool BeginObject() {
        std::int32_t p = 0, o = 0, depth = 0, key = 0, fold = 0;
        ReadIntPairLine(p, o);
        if (p < 1 || p > ObjectCount || o < 1 || o > ObjectCount) return false;
        // Each row and each object may appear once, so the rows read end up as a one-to-one order
        // of the objects.
        if (rowSeen_[static_cast<std::size_t>(p)] || objectSeen_[static_cast<std::size_t>(o)]) return false;
        rowSeen_[static_cast<std::size_t>(p)] = objectSeen_[static_cast<std::size_t>(o)] = 1;
        ReadIntTripleLine(depth, key, fold);
        // The declarators are evaluated from left to right, so these four reads follow the order
        // of WriteObjectBlock.
        const std::int32_t row = ReadIntLine(), tracks = ReadIntLine(), mask = ReadIntLine(), shown = ReadIntLine();
        if (depth < 0 || depth >= ObjectCount || fold < 0 || fold > 2 || row < 0 || row > 1 || tracks < 0 ||
            tracks > 7 || mask < 0 || mask > 127 || shown < 0 || shown > 127)
            return false;
        TreeObjectAt[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(o);
        TreeRowState[static_cast<std::size_t>(p)] = {static_cast<std::int16_t>(depth), key,
                                                     static_cast<std::int16_t>(fold)};
        AnimEditorRowObject[static_cast<std::size_t>(o)] = static_cast<std::int16_t>(row);
        ObjectRecord& rec = ObjectRecordTable[static_cast<std::size_t>(o)];
        rec.TrackCount = static_cast<std::uint8_t>(tracks);
        rec.TrackMask = static_cast<std::uint32_t>(mask);
        rec.ShownTrackMask = static_cast<std::uint32_t>(shown);
        object_ = o;
        track_ = count_ = -1;
        return true;
    }

    // Key 0 at frame 0, the others rising within 1..9999.
    bool KeyFrameLine() {
        if (key_ < 0 || framed_) return false;
        const std::int32_t f = ReadIntLine();
        // The -1 lets key 0 pass the rising test at frame 0. After a key at frame 12, another 12
        // is refused and 13 is accepted.
        const int before = key_ == 0 ? -1 : KeyFrame(key_ - 1, object_ - 1, track_);
        if ((key_ == 0 && f != 0) || f <= before || f > LastFrame) return false;
        KeyFrame(key_, object_ - 1, track_) = f;
        framed_ = true;
        return true;
    }

    // The track being read (if any) holds every key its count names, each with frame and values.
    bool TrackDone() const { return track_ < 0 || (count_ >= 0 && key_ == count_ && framed_ && dataRead_); }

    int keyMax_;
    // Entries count from 1; tracksRead_ holds one bit per track, so track 6 adds 64.
    std::vector<std::uint8_t> rowSeen_, objectSeen_, tracksRead_;
    std::array<std::int32_t, EditorValueCount> editor_{};
    bool editorSeen_ = false;
    // -1 stands for "not read yet" and object 0 for "no object yet".
    int object_ = 0, track_ = -1, count_ = -1, key_ = -1;
    bool framed_ = true, dataRead_ = true;
};

void Fail() { AnimUndoFlags |= AnimUndoFailed; }
bool Failed() { return (AnimUndoFlags & AnimUndoFailed) != 0; }

// Clears an earlier failure, then hands the path over in CurrentFilePath. The writing flag makes
// WriteAnimUndoFile report trouble as a failed step; the failure flag stays set for the caller to
// test.
void WriteStep(const std::string& path) {
    AnimUndoFlags = static_cast<std::uint8_t>((AnimUndoFlags & ~AnimUndoFailed) | AnimUndoWriting);
    CurrentFilePath = path;
    WriteAnimUndoFile();
    AnimUndoFlags &= static_cast<std::uint8_t>(~AnimUndoWriting);
}

void ShowField(int slot, int value) {
    if (slot > 0) SetFieldText(slot, std::to_string(value));
}

}  // namespace

// Single writes are not checked one by one: trouble gathers in WriteFailed, which is reset before
// opening and tested after closing. A failed file is deleted so that no partial step stays behind.
void WriteAnimUndoFile() {
    const std::string path = CurrentFilePath;
    if (path.empty() || CheckFilePath(path, true, false) != 1) {
        if (AnimUndoFlags & AnimUndoWriting) Fail();  // a step with no file cannot be restored
        return;
    }
    SetMousePointer(2);
    WriteFailed = 0;
    WriteBudget = DiskWriteBudget(path);
    if (OpenFileForWriting(path, 1)) WriteStepLines();
    CloseFileChannel(1);
    if (!WriteFailed) return;
    QueueFileErrorMessage();
    MessageState = 0;
    plat::DeleteFile(path);
    if (AnimUndoFlags & AnimUndoWriting) Fail();
}

// The header is checked first, then the scene is copied, the tables are fitted and the body is
// read. Failing in either of the last two steps puts the copy back.
void ReadAnimUndoFile() {
    const std::string path = CurrentFilePath;
    if (!plat::IsRegularFile(path) || !OpenFileForReading(path, 1)) return Fail();
    int keyMax = 0;
    if (!ReadStepHeader(keyMax)) {
        CloseFileChannel(1);
        return Fail();
    }
    SceneKeys kept;
    kept.Keep();
    bool whole = FitStoredCapacity(keyMax);
    if (whole) whole = StepReader(keyMax).Read();
    CloseFileChannel(1);
    if (whole) return;
    kept.PutBack();
    Fail();
}

void PushAnimUndoStep() {
    // A new change after undoing ends the redo branch: at step 3 of 5, the files of steps 4 and 5
    // are deleted and the count becomes 3.
    if (AnimUndoPosition < AnimUndoCount) {
        DeleteSteps(AnimUndoPosition + 1, AnimUndoCount);
        AnimUndoCount = AnimUndoPosition;
    }
    if (AnimUndoCount >= Capacity()) {
        DeleteSteps(1, 1);
        // Only names move, the files stay where they are: with three steps, 2 and 3 become 1 and
        // 2. The last entry is then cleared so that no two steps name the same file.
        for (int i = 1; i < AnimUndoCount; ++i) StepFile(i) = std::move(StepFile(i + 1));
        StepFile(AnimUndoCount).clear();
        --AnimUndoCount;
    }
    const std::string path = MakeUndoTempFile("QV");
    WriteStep(path);
    if (Failed()) {
        // Emptying the history deletes its files, which may free the room the second attempt
        // needs; if that succeeds, the step becomes step 1.
        ClearAnimUndo();
        WriteStep(path);
    }
    if (!Failed()) {
        ++AnimUndoCount;
        StepFile(AnimUndoCount) = path;
    } else if (!path.empty()) {
        plat::DeleteFile(path);
    }
    // The newest step is on show, or position 0 when nothing could be stored.
    AnimUndoPosition = AnimUndoCount;
    UpdateAnimUndoButtons();
}

// At either end of the history no step is read, but the refresh below still runs. It also runs
// after a failed read, when the scene is back as it was and the history is empty.
void StepAnimUndo(int direction) {
    if ((direction == 1 && AnimUndoPosition < AnimUndoCount) || (direction == -1 && AnimUndoPosition > 1)) {
        AnimUndoPosition = static_cast<std::int16_t>(AnimUndoPosition + direction);
        // The failure flag has to be cleared here because ReadAnimUndoFile only ever sets it.
        AnimUndoFlags = static_cast<std::uint8_t>((AnimUndoFlags & ~AnimUndoFailed) | AnimUndoWriting);
        CurrentFilePath = StepFile(AnimUndoPosition);
        ReadAnimUndoFile();
        AnimUndoFlags &= static_cast<std::uint8_t>(~AnimUndoWriting);
        if (Failed()) ClearAnimUndo();
    }
    UpdateAnimUndoButtons();
    UpdateTreeScrollBar(TreeVisibleRows, 0);
    SetDopeSheetZoom();
    UpdateKeyButtons();
    DrawDopeSheet();
    CallDeskHook(DeskHooks.DrawObjectTree);
    ShowAnimationLength(0);
    const AnimEditorControlSlots& c = AnimEditorControls;
    ShowField(c.rateField, AnimFramesPerSecond);
    ShowField(c.blurFrames, MotionBlurFrames);
    ShowField(c.blurInbetweens, MotionBlurInbetweens);
    if (c.blurOn > 0) SetButtonState(c.blurOn, MotionBlurOn ? 1 : 0, 1);
    DialogModified = 255;
}

// Leaves the undo and redo buttons as they are; PushAnimUndoStep and StepAnimUndo refresh them
// afterwards.
void ClearAnimUndo() {
    DeleteSteps(1, std::max<int>(AnimUndoCount, 0));
    AnimUndoCount = 0;
    AnimUndoPosition = 0;
}

void UpdateAnimUndoButtons() {
    const AnimEditorControlSlots& c = AnimEditorControls;
    // At step 2 of 3 both buttons are enabled; at step 1 of 1, or with an empty history, neither
    // is.
    if (c.undo > 0) EnableControlIfChanged(c.undo, AnimUndoPosition > 1);
    if (c.redo > 0) EnableControlIfChanged(c.redo, AnimUndoPosition < AnimUndoCount);
}
