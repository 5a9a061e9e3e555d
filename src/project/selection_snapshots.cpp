/*
 * Stores the selection and the view centre in small files of their own and puts them back. Both
 * writers hand a body to WriteSnapshotFile, which frames it with a magic and ">EOF"; both readers
 * start with OpenSnapshotFile and then look for their key line. Data passes through file channel 1
 * and the globals of the scene, so CurrentFilePath must be set first. A failure is reported
 * through UndoFileFailed, which is set here but not cleared, so the caller has to clear it
 * beforehand.
 */
#include "project/selection_snapshots.h"

#include <algorithm>
#include <string>
#include <vector>

#include "animation/track_services.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/sys/paths.h"
#include "platform/ui/controls_list.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "tools/selection_box.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr int kGroups = 8;

// Returns 0 for a row outside 1..ObjectCount and for a row that holds no valid object. Rows read
// from a file go through here, so a damaged number cannot become an index.
int ObjectAtRow(int row) {
    if (row < 1 || row > ObjectCount) return 0;
    const int n = TreeObjectAt[row];
    return n >= 1 && n <= ObjectCount ? n : 0;
}

// Writes the bits, then both counts, then one byte block with the points first and the facets
// after them: 8 points and 12 facets give a block of 20 bytes. With bits of 0 the single line is
// all, and ReadSubSelection stops at the same place.
void WriteSubSelection(int n) {
    const std::uint8_t bits = ObjectSubSelectionBits[n];
    WriteIntLine(bits);
    if (bits == 0) return;
    const std::int32_t points = ObjectPointCount[n], facets = ObjectFacetCount[n];
    WriteIntLine(points);
    WriteIntLine(facets);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(points) + facets);
    for (std::int32_t i = 0; i < points; ++i) bytes.push_back(PointSelectionBits[ObjectFirstPoint[n] + i]);
    for (std::int32_t i = 0; i < facets; ++i) bytes.push_back(FacetSelectionBits[ObjectFirstFacet[n] + i]);
    WriteBlockElements(">BYTE", static_cast<std::int32_t>(bytes.size()), bytes.data());
}

// Reads one row's sub-selection: taken over when the stored counts fit the object.
void ReadSubSelection(int n) {
    const std::uint8_t bits = static_cast<std::uint8_t>(ReadIntLine() & 0xFF);
    if (bits == 0) {
        if (n && ObjectSubSelectionBits[n] != 0 && !SelectionReadMode) ClearObjectSubSelection(n);
        return;
    }
    const std::int32_t points = ReadIntLine(), facets = ReadIntLine();
    ReadFileLine();  // ">BYTE"
    ReadIntLine();   // the count
    // Added in 64 bits, with negative counts taken as 0, so that two large counts from the file
    // cannot overflow the length to skip.
    const std::int64_t stored = std::int64_t{std::max(points, 0)} + std::max(facets, 0);
    // Both counts must match, because the bytes go straight into the object's own ranges of the
    // two tables; a larger stored count would run into the next object's entries.
    if (n && points == ObjectPointCount[n] && facets == ObjectFacetCount[n]) {
        ObjectSubSelectionBits[n] = bits;
        if (points > 0) ReadRawBytes(&PointSelectionBits[ObjectFirstPoint[n]], static_cast<std::size_t>(points));
        if (facets > 0) ReadRawBytes(&FacetSelectionBits[ObjectFirstFacet[n]], static_cast<std::size_t>(facets));
        return;
    }
    // The bytes are passed over even when there is no object to take them, or the next row would
    // start reading in the middle of them.
    SkipFileBytesChecked(stored);
    if (n && !SelectionReadMode) ClearObjectSubSelection(n);
}

void ClearAllSubSelections() {
    if (!SelectionReadMode) ClearSubSelections(false);
    HasSubSelection = 0;
    UpdateSubSelectionFlag();
}

// Writes magic, body and ">EOF" into CurrentFilePath in the undo form.
template <class Body>
void WriteSnapshotFile(const char* magic, Body body) {
    WrittenFileSize = 0;
    WriteFailed = 0;
    const std::string path = CurrentFilePath;
    if (CheckFilePath(path, false, true) != 1) {
        UndoFileFailed = 1;  // no snapshot: the stack must not record an empty entry
        return;
    }
    SetMousePointer(2);
    WriteBudget = DiskWriteBudget(path);
    if (OpenFileForWriting(path, 1)) {
        WriteFileLine(magic);
        body();
        WriteFileLine(">EOF");
    }
    CloseFileChannel(1);
    if (WriteFailed) {
        QueueFileErrorMessage();
        // A half-written snapshot is deleted, so that it cannot be read back later as a whole one.
        MessageState = 0;
        if (plat::IsRegularFile(path)) plat::DeleteFile(path);
        UndoFileFailed = 1;
        return;
    }
    // The size is held in 32 bits, so a longer file is reported as INT32_MAX instead of wrapping
    // to a negative number.
    WrittenFileSize = static_cast<std::int32_t>(std::clamp<std::int64_t>(plat::FileSize(path), 0, INT32_MAX));
}

// Opens CurrentFilePath and tests its magic; false (UndoFileFailed set) when refused.
bool OpenSnapshotFile(const std::string& magic) {
    const std::string path = CurrentFilePath;
    if (CheckFilePath(path, false, false) != 1 || !plat::IsRegularFile(path) || !OpenFileForReading(path, 1)) {
        UndoFileFailed = 1;
        return false;
    }
    // On success the channel stays open just behind the magic, and the caller has to close it; on
    // a wrong magic it is closed here.
    if (ReadFileMagic(magic.size()) != magic) {
        UndoFileFailed = 1;
        CloseFileChannel(1);
        return false;
    }
    return true;
}

}  // namespace

void WriteSelectionBlock() {
    WriteFileLine(">UNDO_OBSEL");
    WriteIntLine(ObjectGroup);
    // The number of objects is not stored. Two lines go out for each row in each group, so 3
    // objects make 8 * 3 * 2 = 48 lines, and the reader must run with the same ObjectCount to stay
    // in step.
    for (int g = 1; g <= kGroups; ++g)
        for (int r = 1; r <= ObjectCount; ++r) {
            const int n = ObjectAtRow(r);
            // A row without an object still writes its two zeros to keep the line count.
            WriteIntLine(n ? ObjectVisible(g, n) : 0);
            WriteIntLine(n ? ObjectSelected(g, n) : 0);
        }
    WriteFileLine(">ex_merk");
    for (int g = 1; g <= kGroups; ++g) {
        const int n = CurrentObject[g];
        WriteIntLine(n >= 1 && n <= ObjectCount ? TreeRowOfObject(n) : 0);
    }
    if (HasSubSelection == 0) {
        WriteFileLine(">P_NOSELECT");
        return;
    }
    WriteFileLine(">P_SELECT");
    WriteIntLine(SelectionLevel);
    for (int r = 1; r <= ObjectCount; ++r) {
        const int n = ObjectAtRow(r);
        if (n)
            WriteSubSelection(n);
        else
            WriteIntLine(0);
    }
}

void ReadSelectionBlock(std::int32_t frame) {
    const std::int32_t group = ReadIntLine();
    if (group != ObjectGroup && group >= 1 && group <= kGroups) {
        ObjectGroup = group;
        if (SetCombo) plat::SetListIndex(SetCombo, group - 1);
    }
    for (int g = 1; g <= kGroups; ++g)
        for (int r = 1; r <= ObjectCount; ++r) {
            // Both values are read before the row is tested, so a row without an object does not
            // shift the ones after it. At the end of the file the scene keeps its present values.
            const std::int32_t visible = ReadIntLine(), selected = ReadIntLine();
            const int n = ObjectAtRow(r);
            if (!n || FileEndReached) continue;
            ObjectVisible(g, n) = static_cast<std::uint8_t>(visible);
            ObjectSelected(g, n) = static_cast<std::uint8_t>(selected);
        }
    ReadFileLine();  // ">ex_merk"
    for (int g = 1; g <= kGroups; ++g) {
        const int row = ReadIntLine();
        if (!FileEndReached) CurrentObject[g] = ObjectAtRow(row);
    }
    const std::string line = ReadFileLine();
    if (line == ">P_SELECT") {
        const std::int32_t level = ReadIntLine();
        // The stored level has to equal the present one, and the frame, texture and tool modes
        // must allow it. Otherwise the rest of the block stays unread, which does no harm because
        // ReadSelectionSnapshot stops after this block.
        if (level == SelectionLevel && frame <= 0 && TextureMode != 1 && ToolMode != 10) {
            for (int r = 1; r <= ObjectCount && !FileEndReached; ++r) ReadSubSelection(ObjectAtRow(r));
            HasSubSelection = 0;
            UpdateSubSelectionFlag();
        } else {
            ClearAllSubSelections();
        }
    } else if (line == ">P_NOSELECT") {
        ClearAllSubSelections();
    }
}

void WriteSelectionSnapshot() { WriteSnapshotFile(SelectionSnapshotMagic, [] { WriteSelectionBlock(); }); }

void WriteViewCenterSnapshot() {
    WriteSnapshotFile(ViewCenterSnapshotMagic, [] {
        WriteFileLine(">WP");
        WriteRealTripleLine(ViewPanX, ViewPanY, ViewPanZ);
    });
}

void ReadSelectionSnapshot() {
    if (!OpenSnapshotFile(SelectionSnapshotMagic)) return;
    for (;;) {
        const std::string line = ReadFileLine();
        if (line == ">EOF" || FileEndReached) break;
        if (line == ">UNDO_OBSEL") {
            // Passing the current frame means that at frame 5, for example, objects are restored
            // but the point and facet selections are cleared.
            ReadSelectionBlock(CurrentFrame);
            EnsureCurrentObject(0);
            break;
        }
    }
    ToolStateDirty = 1;
    RefreshToolPanel();
    SetAllViewportsDirty(true);
    PostPaintToDirtyViewports();
    CloseFileChannel(1);
}

void ReadViewCenterSnapshot() {
    if (!OpenSnapshotFile(ViewCenterSnapshotMagic)) return;
    for (;;) {
        const std::string line = ReadFileLine();
        if (line == ">EOF" || FileEndReached) break;
        if (line != ">WP") continue;
        ReadRealTripleLine(ViewPanX, ViewPanY, ViewPanZ);
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        if (ToolMode == 2) ShowViewCenterCoordinates(3);
    }
    // The pan position belongs to the plane views, so the other views need no repaint for it.
    SetPlaneViewportsDirty(true);
    PostPaintToDirtyViewports();
    CloseFileChannel(1);
}
