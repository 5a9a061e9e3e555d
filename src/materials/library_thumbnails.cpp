// The thumbnail readers of the material and project libraries.
#include "materials/library_thumbnails.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "materials/library_settings.h"
#include "materials/material_file.h"
#include "platform/sys/paths.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "ui/ui_palette.h"

namespace {

// No line these readers look for is longer; the rest of a longer line is passed over.
constexpr std::size_t LineLimit = 256;

// The next line (up to CR, the LF before it dropped), at most LineLimit bytes of it; false at
// the end of the file.
bool ReadLine(std::string& line) {
    line.clear();
    char c = 0;
    while (ReadRawBytes(&c, 1)) {
        if (c == '\r') {
            if (!line.empty() && line.back() == '\n') line.pop_back();
            return true;
        }
        if (line.size() < LineLimit) line += c;
    }
    return false;  // a last line without its end is cut short
}

bool ReadNumberLine(double& value) {
    std::string line;
    if (!ReadLine(line) || !IsNumberText(line)) return false;
    value = ParseNumberText(line);
    return true;
}

// Passes over the count line and the elements of a typed block whose type line was read. False
// when the elements would run past the end of the file: the file is damaged.
bool SkipBlock(int elementSize) {
    double count = 0;
    if (!ReadNumberLine(count) || !(count >= 0)) return false;
    if (count > static_cast<double>(FileBytesLeft()) / elementSize) return false;
    return SkipFileBytesChecked(static_cast<std::int64_t>(count) * elementSize);
}

// The byte offset of item i's cell in the grid's atlas; false when the atlas has no such cell.
bool CellOrigin(const ThumbnailGrid& g, int item, std::size_t& origin) {
    if (item < 1 || g.ThumbWidth < 1 || g.ThumbHeight < 1) return false;
    const std::size_t x0 = static_cast<std::size_t>((item - 1) % 10) * g.ThumbWidth;
    const std::size_t y0 = static_cast<std::size_t>((item - 1) / 10) * g.ThumbHeight;
    const std::size_t stride = static_cast<std::size_t>(std::max(g.AtlasWidth, 0)) * 3;
    if (x0 + g.ThumbWidth > static_cast<std::size_t>(std::max(g.AtlasWidth, 0)) ||
        (y0 + g.ThumbHeight) * stride > g.AtlasPixels.size())
        return false;
    origin = y0 * stride + x0 * 3;
    return true;
}

void FillCellWithShadow(ThumbnailGrid& g, int item) {
    std::size_t origin = 0;
    if (!CellOrigin(g, item, origin)) return;
    const std::size_t stride = static_cast<std::size_t>(g.AtlasWidth) * 3;
    const std::array<std::uint8_t, 3> shadow = {static_cast<std::uint8_t>(UiShadowRgb.r),
                                                static_cast<std::uint8_t>(UiShadowRgb.g),
                                                static_cast<std::uint8_t>(UiShadowRgb.b)};
    for (int y = 0; y < g.ThumbHeight; ++y)
        for (int x = 0; x < g.ThumbWidth; ++x)
            std::copy(shadow.begin(), shadow.end(), g.AtlasPixels.begin() + origin + y * stride + x * 3);
}

// After ">THUMBNAIL_RGB": the size line and, when it is the grid's size, the rows of pixels that
// the file holds whole, each into the next row of the cell. True when every row was copied.
bool CopyThumbnailRows(ThumbnailGrid& g, int item) {
    std::string size;
    if (!ReadLine(size)) return false;
    const std::size_t semi = size.find(';');
    if (semi == std::string::npos) return false;
    const std::string_view w(size.data(), semi), h(size.data() + semi + 1, size.size() - semi - 1);
    if (!IsNumberText(w) || !IsNumberText(h) || ParseIntText(w) != g.ThumbWidth || ParseIntText(h) != g.ThumbHeight)
        return false;
    std::size_t origin = 0;
    if (!CellOrigin(g, item, origin)) return false;
    const std::size_t stride = static_cast<std::size_t>(g.AtlasWidth) * 3;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(g.ThumbWidth) * 3);
    for (int y = 0; y < g.ThumbHeight; ++y) {
        if (!ReadRawBytes(row.data(), row.size())) return false;
        std::copy(row.begin(), row.end(), g.AtlasPixels.begin() + origin + y * stride);
    }
    return true;
}

bool Opened(const std::string& path) {
    return CheckFilePath(path, false, false) && plat::IsRegularFile(path) && OpenFileForReading(path, 1);
}

// The magic of `length` characters with its line end, read raw; "" when the file is shorter.
std::string ReadMagic(std::size_t length) {
    std::string raw(length + 2, '\0');
    if (!ReadRawBytes(raw.data(), raw.size())) return {};
    return raw.substr(0, length);
}

// Reads lines up to ">THUMBNAIL_RGB" and copies its rows; false when the search ends without
// one: at ">EOF", at a stop line, at the end of the file, or at a typed block cut short.
bool SearchThumbnail(ThumbnailGrid& g, int item, std::string_view stopLine, bool& copiedAll) {
    std::string line;
    while (ReadLine(line)) {
        if (line == ">THUMBNAIL_RGB") {
            copiedAll = CopyThumbnailRows(g, item);
            return true;
        }
        if (line == ">EOF" || (!stopLine.empty() && line == stopLine)) return false;
        const int size = TypedBlockElementSize(line);
        if (size > 0 && !SkipBlock(size)) return false;
    }
    return false;
}

}  // namespace

void ReadMaterialThumbnail(const std::string& path, int item) {
    ThumbnailGrid& g = MaterialGrid;
    if (!Opened(path)) return;
    std::string line;
    double version = 0;
    if (ReadMagic(std::string_view(MaterialFileMagic).size()) == MaterialFileMagic && ReadLine(line) &&
        line == "VERSION" && ReadNumberLine(version)) {
        bool copiedAll = false;
        if (version >= 8)
            SearchThumbnail(g, item, {}, copiedAll);
        else
            FillCellWithShadow(g, item);  // such files carry no thumbnail
    }
    CloseFileChannel(1);
}

void ReadProjectThumbnail(const std::string& path, int item) {
    ThumbnailGrid& g = ProjectGrid;
    FillCellWithShadow(g, item);  // what no row of the file covers
    if (!Opened(path)) return;
    static const std::array<std::string_view, 3> magics = {"BRVK3D-QV-OBJECT", "BRVK3D-QV-BINOBJ", "BRVK3D-QV-BIN010"};
    const std::string magic = ReadMagic(16);
    std::string line;
    double version = 0, number = 0;
    const bool header = std::find(magics.begin(), magics.end(), magic) != magics.end() && ReadLine(line) &&
                        line == "VERSION" && ReadNumberLine(version) && ReadLine(line) && line == "DATE" &&
                        ReadLine(line) && ReadLine(line) && line == "OBJECTS" && ReadNumberLine(number) &&
                        ReadLine(line) && line == "POINTS" && ReadNumberLine(number);
    bool copiedAll = false;
    if (header && version >= 10) SearchThumbnail(g, item, ">SETTING", copiedAll);
    CloseFileChannel(1);
}
