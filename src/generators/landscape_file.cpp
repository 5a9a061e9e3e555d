#include "generators/landscape_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "generators/landscape_state.h"
#include "model/builtin_tables.h"
#include "model/program_paths.h"
#include "platform/image/imaging.h"
#include "project/line_layer.h"
#include "project/material_block.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"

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
    if (WriteFailed) return false;
    const std::int64_t left = std::int64_t{WriteBudget} - bytes;
    WriteBudget = static_cast<std::int32_t>(std::max<std::int64_t>(left, INT32_MIN));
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
    if (nx < 1 || nz < 1 || LandscapeImage.size() < static_cast<std::size_t>(nx) * nz * 3) return false;
    const double s = std::min(double(size) / nx, double(size) / nz);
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
    if (!ChargeBudget(std::int64_t{count} * 4)) return;
    for (int k = 1; k <= nz; ++k) WriteRawBytes(&LandscapeHeights(1, k), static_cast<std::size_t>(nx) * 4);
}

}  // namespace

void SaveLandscapeFile(bool& written) {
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
        if (!BuildThumbnail(thumb))
            QueueImageLibraryMessage();
        else if (ChargeBudget(static_cast<std::int64_t>(thumb.size())))
            WriteThumbnail(LandscapeThumbnailSize, LandscapeThumbnailSize, thumb);
        for (const Parameter& p : kParameters)
            if (!(p.brushLimit && undoStep)) WriteParameter(p);
        WriteFileLine(">EDITED");
        WriteIntLine(LandscapeEdited != 0 ? 1 : 0);
        const bool heights = LandscapeEdited != 0 && LandscapeHeights.Upper(0) >= LandscapeGridX &&
                             LandscapeHeights.Upper(1) >= LandscapeGridZ;
        if (heights) WriteHeightBlock();
        WriteFileLine(">COLORMAP");
        WriteColorMapLines(LandscapeColorMap);
        WriteFileLine(">EOF");
    }
    // A file that failed is not put in place: the one it was to replace stays as it was.
    const bool failed = WriteFailed != 0;
    CloseFileChannel(1);
    if (failed || WriteFailed) {
        SetMousePointer(0);
        QueueFileErrorMessage();
        MessageState = 0;
        if (undoStep) LandscapeUndoFlags |= LandscapeUndoWriteFailedBit;
    }
    SetMousePointer(0);
}
