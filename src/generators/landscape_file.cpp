/*
 * Writes the current landscape as keyed text lines with raw blocks for the picture and the painted
 * heights, and reads such a file back. One table, kParameters, drives the writer, the reader and
 * the snapshot, so its order is both the file's order and the order of the saved values. Reading
 * goes straight into the landscape globals: a snapshot is taken first, LandscapeReader fills the
 * globals key by key, and the result is then either settled by KeepLandscapeInvariants or undone
 * by RestoreSnapshot. When writing, WriteFailed carries a failure on to the end of the save.
 */
#include "generators/landscape_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generators/landscape_generation.h"
#include "generators/landscape_state.h"
#include "model/builtin_tables.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/image/imaging.h"
#include "project/line_layer.h"
#include "project/material_block.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"

// The height block moves floats between memory and file without swapping bytes, so a big-endian
// build has to stop here.
static_assert(std::endian::native == std::endian::little, "the height block is written as little-endian floats");

namespace {

// How a parameter's value line is written.
enum class Field {
    Switch,  // an integer 0 or 1
    Int,
    Real,
    Grid,  // two integers, x and z
    Box,   // two lines of three reals
};

// The value pointer must lead to a 32-bit integer for Switch and Int and to a double for Real,
// because the casts further down go by kind alone. Grid and Box have a null pointer and use the
// named globals instead, so a loop over the table must skip them before it dereferences.
struct Parameter {
    const char* key;
    Field kind;
    void* value;
    bool brushLimit;  // left out of undo steps
};

// Every parameter line of the file, in the file's order (">EDITED" follows them).
const Parameter kParameters[] = {
    {">FORMATION", Field::Int, &LandscapeFormation, false},
    {">WIDTH", Field::Real, &LandscapeWidth, false},
    {">DEPTH", Field::Real, &LandscapeDepth, false},
    {">RESOLUTION", Field::Int, &LandscapeResolution, false},
    {">GRIDDIMENSION", Field::Grid, nullptr, false},
    {">HEIGHT", Field::Real, &LandscapeHeight, false},
    {">GROUNDLEVEL", Field::Real, &LandscapeGroundLevel, false},
    {">SCALE", Field::Real, &LandscapeScale, false},
    {">GRIDDX", Field::Real, &LandscapeGridDX, false},
    {">GRIDDZ", Field::Real, &LandscapeGridDZ, false},
    {"BOUNDINGBOX", Field::Box, nullptr, false},
    {">PEDESTAL", Field::Switch, &LandscapePedestal, false},
    {">NOISE", Field::Switch, &LandscapeNoise, false},
    {">NOISEINIT", Field::Real, &LandscapeNoiseInit, false},
    {">ITERATION", Field::Int, &LandscapeIteration, false},
    {">SMOOTHSLOPE", Field::Real, &LandscapeSmoothSlope, false},
    {">RUGGEDNESS", Field::Real, &LandscapeRuggedness, false},
    {">FLATBORDER", Field::Switch, &LandscapeFlatBorder, false},
    {">FLATBORDER_R", Field::Real, &LandscapeFlatBorderRatio, false},
    {">CLIP", Field::Switch, &LandscapeClip, false},
    {">CLIPHEIGHT", Field::Real, &LandscapeClipHeight, false},
    {">PLATEAU", Field::Switch, &LandscapePlateau, false},
    {">PLATEAUHEIGHT", Field::Real, &LandscapePlateauHeight, false},
    {">LIMITINTERPOLHEIGHT", Field::Switch, &LandscapeLimitInterpolHeight, false},
    {">INTERPOLHEIGHT", Field::Real, &LandscapeInterpolHeight, false},
    {">DIVISION", Field::Int, &LandscapeDivision, false},
    {">PEAK", Field::Switch, &LandscapePeak, false},
    {">PEAKFILTER", Field::Real, &LandscapePeakFilter, false},
    {">DUNES", Field::Switch, &LandscapeDunes, false},
    {">DUNESFILTER", Field::Real, &LandscapeDunesFilter, false},
    {">DUNESROWS", Field::Int, &LandscapeDunesRows, false},
    {">DUNESTURB", Field::Real, &LandscapeDunesTurb, false},
    {">CRATER", Field::Switch, &LandscapeCrater, false},
    {">CRATERNO", Field::Int, &LandscapeCraterNo, false},
    {">CRATERSIZE", Field::Real, &LandscapeCraterSize, false},
    {">CRACKS", Field::Switch, &LandscapeCracks, false},
    {">CRACKSNO", Field::Int, &LandscapeCracksNo, false},
    {">CRACKSLENGTH", Field::Real, &LandscapeCracksLength, false},
    {">TERRACE", Field::Switch, &LandscapeTerrace, false},
    {">TERRACENO", Field::Int, &LandscapeTerraceNo, false},
    {">TERRACERATIO", Field::Real, &LandscapeTerraceRatio, false},
    {">EDITLIMITYMAX", Field::Switch, &LandscapeEditLimitYMax, true},
    {">EDITLIMITYMIN", Field::Switch, &LandscapeEditLimitYMin, true},
    {">EDITYMAX", Field::Real, &LandscapeEditYMax, true},
    {">EDITYMIN", Field::Real, &LandscapeEditYMin, true},
};

// Charges raw bytes against the budget as the line writer charges lines; false once it ran out.
bool ChargeBudget(std::int64_t bytes) {
    // Once a write has failed, later charges are refused too, so no further raw block is started.
    if (WriteFailed) return false;
    // The subtraction runs in 64 bits and the result is held at INT32_MIN, so a large block cannot
    // wrap the 32-bit budget round to a positive number.
    const std::int64_t left = std::int64_t{WriteBudget} - bytes;
    WriteBudget = static_cast<std::int32_t>(std::max<std::int64_t>(left, INT32_MIN));
    // A budget used up exactly counts as run out: with 19200 left, the 80 x 80 x 3 = 19200 bytes
    // of a thumbnail leave 0 and fail.
    if (WriteBudget > 0) return true;
    WriteFailed = 1;
    return false;
}

// The terrain picture scaled into the middle of an 80 x 80 thumbnail on (0, 0, 128); false when
// there is no picture of the grid's size or the scaling fails.
bool BuildThumbnail(std::vector<std::uint8_t>& thumb) {
    const int nx = LandscapeGridX, nz = LandscapeGridZ, size = LandscapeThumbnailSize;
    thumb.assign(static_cast<std::size_t>(size) * size * 3, 0);
    for (std::size_t p = 0; p < thumb.size(); p += 3) thumb[p + 2] = 128;
    // The picture must hold three bytes for each grid point, since the scaling below reads it with
    // the grid's width and height.
    if (nx < 1 || nz < 1 || LandscapeImage.size() < static_cast<std::size_t>(nx) * nz * 3) return false;
    // The smaller ratio keeps the proportions and fits both sides. A 200 x 100 grid gives min(0.4,
    // 0.8) = 0.4, so the picture becomes 80 x 40 and starts at row 20.
    const double s = std::min(double(size) / nx, double(size) / nz);
    // The lower bound of 1 matters for very long grids: at 1000 x 2 the scale is 0.08 and the
    // short side would round from 0.16 to 0.
    const int w = std::clamp(static_cast<int>(std::lround(s * nx)), 1, size);
    const int h = std::clamp(static_cast<int>(std::lround(s * nz)), 1, size);
    std::vector<std::uint8_t> small(static_cast<std::size_t>(w) * h * 3);
    if (!plat::ISResizeFilterImage(LandscapeImage.data(), nx, nz, small.data(), w, h, 3, 5)) return false;
    const int x0 = (size - w) / 2, y0 = (size - h) / 2;
    for (int y = 0; y < h; ++y)
        std::copy_n(&small[static_cast<std::size_t>(y) * w * 3], w * 3,
                    &thumb[(static_cast<std::size_t>(y0 + y) * size + x0) * 3]);
    return true;
}

// Writes the key on a line of its own and the value after it, in the form ReadParameter expects
// for the same kind. The two switches over Field have to change together.
void WriteParameter(const Parameter& p) {
    WriteFileLine(p.key);
    switch (p.kind) {
        case Field::Switch:
            WriteIntLine(*static_cast<std::int32_t*>(p.value) != 0 ? 1 : 0);
            break;
        case Field::Int:
            WriteIntLine(*static_cast<std::int32_t*>(p.value));
            break;
        case Field::Real:
            WriteRealLine(*static_cast<double*>(p.value));
            break;
        case Field::Grid:
            WriteIntPairLine(LandscapeGridX, LandscapeGridZ);
            break;
        case Field::Box:
            WriteRealTripleLine(LandscapeMinX, LandscapeMinY, LandscapeMinZ);
            WriteRealTripleLine(LandscapeMaxX, LandscapeMaxY, LandscapeMaxZ);
            break;
    }
}

// The heights row by row from the far edge, each row from -x.
void WriteHeightBlock() {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    const std::int32_t count = nx * nz;
    WriteFileLine(">HEIGHTFIELD");
    WriteFileLine(">SINGLE");
    WriteIntLine(count);
    // The whole block is charged before its first byte, so a short budget stops it here and not in
    // the middle of a row.
    if (!ChargeBudget(std::int64_t{count} * 4)) return;
    // Each call writes nx floats from the address of a row's first point, which relies on the
    // first index running through adjacent memory.
    for (int k = 1; k <= nz; ++k) WriteRawBytes(&LandscapeHeights(1, k), static_cast<std::size_t>(nx) * 4);
}

// ---- Reading ----

// The landscape as it stood before a read, put back when the file is refused.
struct LandscapeSnapshot {
    std::vector<double> values;  // the table's parameters in its order (integers exactly)
    std::int16_t gridX, gridZ, edited;
    double box[6];
    Table<float, 2> heights;
    std::vector<std::uint8_t> image;
    ColorMapRecord colorMap;
};

// Saves the table's values by position, without keys. RestoreSnapshot has to walk the same table
// and skip the same null entries, or values would land in the wrong parameters.
LandscapeSnapshot TakeSnapshot() {
    LandscapeSnapshot s{};
    for (const Parameter& p : kParameters) {
        if (p.value == nullptr) continue;
        s.values.push_back(p.kind == Field::Real ? *static_cast<double*>(p.value)
                                                 : double(*static_cast<std::int32_t*>(p.value)));
    }
    s.gridX = LandscapeGridX, s.gridZ = LandscapeGridZ, s.edited = LandscapeEdited;
    const double box[6] = {LandscapeMinX, LandscapeMinY, LandscapeMinZ, LandscapeMaxX, LandscapeMaxY, LandscapeMaxZ};
    std::copy_n(box, 6, s.box);
    s.heights = LandscapeHeights;
    s.image = LandscapeImage;
    s.colorMap = LandscapeColorMap;
    return s;
}

// The counter n moves on only for entries that have a value pointer, which keeps it in step with
// the list TakeSnapshot built.
void RestoreSnapshot(const LandscapeSnapshot& s) {
    std::size_t n = 0;
    for (const Parameter& p : kParameters) {
        if (p.value == nullptr) continue;
        if (p.kind == Field::Real)
            *static_cast<double*>(p.value) = s.values[n++];
        else
            *static_cast<std::int32_t*>(p.value) = static_cast<std::int32_t>(s.values[n++]);
    }
    LandscapeGridX = s.gridX, LandscapeGridZ = s.gridZ, LandscapeEdited = s.edited;
    LandscapeMinX = s.box[0], LandscapeMinY = s.box[1], LandscapeMinZ = s.box[2];
    LandscapeMaxX = s.box[3], LandscapeMaxY = s.box[4], LandscapeMaxZ = s.box[5];
    LandscapeHeights = s.heights;
    LandscapeImage = s.image;
    LandscapeColorMap = s.colorMap;
}

// The editor's range of a value read from a file (reals and counts; switches are 0 or 1).
struct ValueRange {
    const char* key;
    double lo, hi;  // a bound of +-1e300 stands for +-WorldLimit
};
// A marker is used in place of the real limit because ClampToRange looks up WorldLimit at the time
// of each call.
constexpr double kWorld = 1e300;
const ValueRange kRanges[] = {
    {">FORMATION", 0, 1},
    {">WIDTH", 5, kWorld},
    {">DEPTH", 5, kWorld},
    {">RESOLUTION", 25, 1000},
    {">HEIGHT", 0, kWorld},
    {">GROUNDLEVEL", -kWorld, kWorld},
    {">SCALE", 0.01, 1},
    {">NOISEINIT", 0.01, 1},
    {">ITERATION", 1, 10},
    {">SMOOTHSLOPE", 0.01, 1},
    {">RUGGEDNESS", 0, 1},
    {">FLATBORDER_R", 0.01, 1},
    {">CLIPHEIGHT", -kWorld, kWorld},
    {">PLATEAUHEIGHT", -kWorld, kWorld},
    {">DIVISION", 0, 4},
    {">PEAKFILTER", 0.01, 1},
    {">DUNESFILTER", 0.01, 1},
    {">DUNESROWS", 1, 20},
    {">DUNESTURB", 0, 1},
    {">CRATERNO", 1, 1000},
    {">CRATERSIZE", 0.01, 1},
    {">CRACKSNO", 1, 200},
    {">CRACKSLENGTH", 0.01, 1},
    {">TERRACENO", 2, 100},
    {">TERRACERATIO", 0, 1},
    {">EDITYMAX", -kWorld, kWorld},
    {">EDITYMIN", -kWorld, kWorld},
};

// Finds the range by the key's text and limits v to it, so a resolution of 2000 becomes 1000. A
// key without a range, such as >GRIDDX or >INTERPOLHEIGHT, returns v unchanged.
double ClampToRange(const char* key, double v) {
    for (const ValueRange& r : kRanges) {
        if (std::string_view(r.key) != key) continue;
        const double world = WorldLimit;
        const double lo = r.lo <= -kWorld ? -world : r.lo, hi = r.hi >= kWorld ? world : r.hi;
        // std::clamp needs its lower bound not above the upper one. Should the world limit lie
        // below a fixed minimum such as 5, the minimum wins.
        return std::clamp(v, lo, std::max(lo, hi));
    }
    return v;
}

// Reads one key at a time and lets the key decide how the following lines or bytes are consumed. A
// false result from a handler ends the read, and the caller then restores the landscape, so
// handlers may leave values half read.
class LandscapeReader {
public:
    explicit LandscapeReader(bool undoStep) : undoStep_(undoStep) {}

    // Reads the lines after the magic; true when the file's own ">EOF" was read and nothing in it
    // was damaged.
    bool Read() {
        while (true) {
            // A line left in pending_ by the colour map reader is taken as the next key before a
            // new one is read; the exchange empties it so that it is used once.
            std::string key = pending_.empty() ? ReadFileLine() : std::exchange(pending_, {});
            // Running out of lines before >EOF means the file was cut short, even if the keys so
            // far were good.
            if (FileEndReached) return false;
            if (key == ">EOF") return !FileDamageFound;
            if (!ReadKey(key)) return false;
        }
    }

private:
    bool ReadKey(const std::string& key) {
        if (key == ">THUMBNAIL_RGB") return SkipThumbnail();
        if (key == ">EDITED") {
            LandscapeEdited = ReadIntLine() != 0 ? 1 : 0;
            return !FileEndReached;
        }
        if (key == ">HEIGHTFIELD") return ReadHeights();
        if (key == ">COLORMAP") {
            // The lines are read into a copy, so the current map is replaced only after the reader
            // has got through them.
            ColorMapRecord map = LandscapeColorMap;
            ReadColorMapLines(map, pending_);
            if (FileEndReached) return false;
            if (map.Entries[0].Position >= 1) LandscapeColorMap = map;  // an empty map keeps the current one
            return true;
        }
        for (const Parameter& p : kParameters)
            if (key == p.key) return ReadParameter(p);
        return true;  // a line of no key (the version and date among them)
    }

    bool ReadParameter(const Parameter& p) {
        switch (p.kind) {
            case Field::Grid:
                ReadFileLine();  // the grid follows the resolution, width and depth
                return !FileEndReached;
            case Field::Box: {
                double b[6];
                ReadRealTripleLine(b[0], b[1], b[2]);
                ReadRealTripleLine(b[3], b[4], b[5]);
                // Both corners are read and tested before the first is stored, as one infinite or
                // NaN bound would spoil the box.
                if (FileEndReached || !std::all_of(b, b + 6, [](double v) { return std::isfinite(v); })) return false;
                LandscapeMinX = b[0], LandscapeMinY = b[1], LandscapeMinZ = b[2];
                LandscapeMaxX = b[3], LandscapeMaxY = b[4], LandscapeMaxZ = b[5];
                return true;
            }
            case Field::Switch:
                *static_cast<std::int32_t*>(p.value) = ReadIntLine() != 0 ? 1 : 0;
                return !FileEndReached;
            case Field::Int: {
                // The limit is applied to a double and cast back; the ranges of the Int keys all
                // fit 32 bits, so the cast is exact.
                const auto v = static_cast<std::int32_t>(ClampToRange(p.key, ReadIntLine()));
                if (FileEndReached) return false;
                // The value has already been consumed here, so skipping the store leaves the next
                // read at the following key.
                if (p.value == &LandscapeFormation && undoStep_) return true;
                *static_cast<std::int32_t*>(p.value) = v;
                // The grid is resized at once because >HEIGHTFIELD later compares its count with
                // the grid. Width and depth stand before the resolution in the table and are
                // already in place.
                if (p.value == &LandscapeResolution) ResizeLandscapeGrid();
                return true;
            }
            case Field::Real: {
                const double v = ReadRealLine();
                // The test has to come before the clamp: NaN compares false with both bounds and
                // would pass through std::clamp.
                if (FileEndReached || !std::isfinite(v)) return false;
                *static_cast<double*>(p.value) = ClampToRange(p.key, v);
                return true;
            }
        }
        return true;
    }

    // The type line, the count and, at the grid's count, the heights; another count is passed
    // over and the heights stay as they are.
    bool ReadHeights() {
        ReadFileLine();
        const std::int32_t count = ReadIntLine();
        if (FileEndReached || count < 0) return false;
        const int nx = LandscapeGridX, nz = LandscapeGridZ;
        // A 25 x 25 grid expects 625 heights; a count of 600 skips 2400 bytes, so that the reader
        // lands on the next key. The bounds are tested as well because the loop below writes
        // straight into the table.
        if (count != nx * nz || LandscapeHeights.Upper(0) < nx || LandscapeHeights.Upper(1) < nz)
            return SkipFileBytesChecked(std::int64_t{count} * 4);
        // A block longer than the rest of the file is refused before a height is overwritten.
        if (std::int64_t{count} * 4 > FileBytesLeft()) return false;
        // Each row passes through this buffer so that a value is tested before it is stored. Rows
        // already stored when a later one fails are put back by the snapshot.
        std::vector<float> row(static_cast<std::size_t>(nx));
        for (int k = 1; k <= nz; ++k) {
            if (!ReadRawBytes(row.data(), row.size() * 4)) return false;
            for (int i = 1; i <= nx; ++i) {
                if (!std::isfinite(row[i - 1])) return false;
                LandscapeHeights(i, k) = row[i - 1];
            }
        }
        return true;
    }

    bool undoStep_;
    std::string pending_;
};

// The editor's invariants between values, and the spacing of the grid.
void KeepLandscapeInvariants() {
    // Called again after the read, because a file may give width or depth after the resolution,
    // which alone triggers a resize while reading.
    ResizeLandscapeGrid();
    LandscapeGroundLevel = std::min(LandscapeGroundLevel, LandscapeHeight);
    LandscapeClipHeight = std::min(LandscapeClipHeight, LandscapeHeight - 1);
    // The ground level was held to the height two steps earlier, which gives this clamp valid
    // bounds. With height 100, ground 120 and plateau 110, the ground becomes 100 and then the
    // plateau too.
    LandscapePlateauHeight = std::clamp(LandscapePlateauHeight, LandscapeGroundLevel, LandscapeHeight);
    LandscapeEditYMin = std::min(LandscapeEditYMin, LandscapeEditYMax);
    // The spacing is worked out from the size and replaces what the file gave for >GRIDDX; the
    // divisor of at least 1 covers a grid with a single column.
    LandscapeGridDX = LandscapeWidth / std::max(1, LandscapeGridX - 1);
    LandscapeGridDZ = LandscapeDepth / std::max(1, LandscapeGridZ - 1);
}

}  // namespace

bool ReadLandscapeFile(const std::string& path) {
    const bool undoStep = LandscapeUndoMode();
    if (!OpenFileForReading(path, 1)) {
        if (!undoStep) QueueWrongFileMessage(-1, path);
        return false;
    }
    const std::string magic = LandscapeFileMagic;
    bool whole = ReadFileMagic(magic.size()) == magic && !FileEndReached;
    LandscapeSnapshot before;
    if (whole) {
        // The snapshot has to come before the reset, or a refused file would leave the default
        // parameters behind.
        before = TakeSnapshot();
        // The reset gives keys missing from a file their default. An undo step skips it, so the
        // brush limits it leaves out keep their current values.
        if (!undoStep) ResetLandscapeParameters();
        // Cleared first so that a file without an >EDITED line counts as unpainted and is
        // generated below.
        LandscapeEdited = 0;
        whole = LandscapeReader(undoStep).Read();
        if (whole)
            KeepLandscapeInvariants();
        else
            RestoreSnapshot(before);
    }
    CloseFileChannel(1);
    if (!whole) {
        if (!undoStep) QueueWrongFileMessage(-1, path);
        return false;
    }
    if (LandscapeEdited == 0) GenerateLandscapeHeights();
    return true;
}

void SaveLandscapeFile(bool& written) {
    // Cleared before anything is charged, since ChargeBudget refuses while an earlier failure is
    // still set.
    WriteFailed = 0;
    if (!CheckFilePath(CurrentFilePath, true, false)) return;
    written = true;
    SetMousePointer(2);
    WriteBudget = DiskWriteBudget(CurrentFilePath);
    const bool undoStep = LandscapeUndoMode();
    if (OpenFileForWriting(CurrentFilePath, 1)) {
        WriteFileLine(LandscapeFileMagic);
        WriteFileLine("VERSION");
        WriteFileLine(ProgramVersionText);
        WriteFileLine("DATE");
        WriteFileLine(FileDateText());
        std::vector<std::uint8_t> thumb;
        // A thumbnail that cannot be made costs only its own block; the save goes on with the
        // parameters.
        if (!BuildThumbnail(thumb))
            QueueImageLibraryMessage();
        else if (ChargeBudget(static_cast<std::int64_t>(thumb.size())))
            WriteThumbnail(LandscapeThumbnailSize, LandscapeThumbnailSize, thumb);
        for (const Parameter& p : kParameters)
            if (!(p.brushLimit && undoStep)) WriteParameter(p);
        WriteFileLine(">EDITED");
        WriteIntLine(LandscapeEdited != 0 ? 1 : 0);
        // Heights are stored only for a painted field, as an unpainted one is generated again from
        // its parameters on reading. The bounds are tested because the block is written by grid
        // size, not by table size.
        const bool heights = LandscapeEdited != 0 && LandscapeHeights.Upper(0) >= LandscapeGridX &&
                             LandscapeHeights.Upper(1) >= LandscapeGridZ;
        if (heights) WriteHeightBlock();
        WriteFileLine(">COLORMAP");
        WriteColorMapLines(LandscapeColorMap);
        WriteFileLine(">EOF");
    }
    // A file that failed is not put in place: the one it was to replace stays as it was.
    const bool failed = WriteFailed != 0;
    // The failure flag is copied before closing and looked at again afterwards, so a failure on
    // either side of the close is reported.
    CloseFileChannel(1);
    if (failed || WriteFailed) {
        SetMousePointer(0);
        QueueFileErrorMessage();
        MessageState = 0;
        if (undoStep) LandscapeUndoFlags |= LandscapeUndoWriteFailedBit;
    }
    SetMousePointer(0);
}
