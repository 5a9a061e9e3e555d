// Colour-map files: writing, reading, the gradient thumbnails, and saving and loading from the
// colour-range editor.
#include "materials/color_map_file.h"

#include <algorithm>

#include "materials/color_map.h"
#include "materials/color_range_editor.h"
#include "materials/color_range_state.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/material_block.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "ui/control_paint.h"
#include "ui/messages.h"
#include "ui/program_windows.h"

namespace {

// Writes and reads colour maps as line-based text files for the colour-range editor and for the
// thumbnails of the library grid. Saving goes from the file dialog through SaveColorMapFile to
// WriteColorMapFile; loading goes from the selected grid item through ReadColorMapFile into
// ColorRangeWorkMap. The reader works on a copy and hands it over after the whole pass has
// succeeded, so the caller's map is not left half filled. CurrentFilePath carries the chosen path
// from the dialog to the writer.
constexpr char Magic[] = "BRVK3D-QV-COLORMAP";
// The literal's terminating zero is taken off, which leaves the 18 characters that the reader
// compares.
constexpr std::size_t MagicLength = sizeof(Magic) - 1;
constexpr int SaveTitleSection = 262;

// The name part of a path: after its last separator, before its last ".".
std::string NamePart(const std::string& path) {
    std::string name = path;
    const std::size_t sep = name.find_last_of("\\/");
    if (sep != std::string::npos) name = name.substr(sep + 1);
    // The folder part is already cut off here, so a dot in a folder name does not count: "a.b/sky"
    // gives "sky". A bare ".qvc" gives an empty name, which SaveColorMapToLibrary takes as nothing
    // chosen.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The ">COLORMAP" block after its key line: false when it is cut short or holds a line that is
// no number.
bool ReadBlock(ColorMapRecord& map) {
    const std::string countLine = ReadFileLine();
    if (FileEndReached || !IsNumberText(countLine)) return false;
    // A count out of range is held, not refused: 40 becomes 30, and ReadColorMapFile's loop passes
    // over surplus lines because it looks for its two key lines alone.
    const int count = std::clamp(ParseIntText(countLine), 1, 30);
    return ReadColorMapEntries(map, count, 1, 100);
}

}  // namespace

ColorMapFileRead ReadColorMapFile(const std::string& path, ColorMapRecord& map) {
    if (!plat::IsRegularFile(path)) return ColorMapFileRead::Missing;
    if (!OpenFileForReading(path)) return ColorMapFileRead::Missing;
    ColorMapRecord read = map;
    bool blockRead = false, damaged = false;
    if (ReadFileMagic(MagicLength).compare(0, MagicLength, Magic) != 0) {
        damaged = true;
    } else {
        while (!FileEndReached) {
            const std::string line = ReadFileLine();
            if (line == ">EOF") break;
            if (line != ">COLORMAP") continue;
            // A further block starts from what was read before it, so the last block in a file
            // wins and a damaged one never reaches `read`.
            ColorMapRecord block = read;
            if (!ReadBlock(block)) {
                damaged = true;
                break;
            }
            read = block;
            blockRead = true;
        }
    }
    // Both breaks lead here, so the channel is closed for a damaged file as well.
    CloseFileChannel(1);
    if (damaged || !blockRead) return ColorMapFileRead::WrongKind;
    map = read;
    return ColorMapFileRead::Read;
}

bool WriteColorMapFile(const std::string& path, const ColorMapRecord& map) {
    // Cleared first because the result is taken from this flag after the close; a failure left by
    // an earlier file would otherwise count against this one.
    WriteFailed = 0;
    WriteBudget = DiskWriteBudget(path);
    if (!OpenFileForWriting(path)) return false;
    WriteFileLine(Magic);
    WriteFileLine("VERSION");
    WriteFileLine(ProgramVersionText);
    WriteFileLine("DATE");
    WriteFileLine(FileDateText());
    WriteFileLine(">COLORMAP");
    const int count = std::clamp<int>(map.Entries[0].Position, 1, 30);
    WriteIntLine(count);
    WriteIntTripleLine(map.Entries[0].Red, map.Entries[0].Green, map.Entries[0].Blue);
    for (int k = 1; k < count; ++k) {
        const ColorMapRecord::Entry& e = map.Entries[k];
        // Positions go out as fractions, so 25 percent is written as 0.25. Entry 1 gets no such
        // line, since its position byte holds the count.
        WriteRealLine(e.Position * 0.01);
        WriteIntTripleLine(e.Red, e.Green, e.Blue);
    }
    WriteFileLine(">EOF");
    CloseFileChannel(1);
    return WriteFailed == 0;
}

void SaveColorMapToLibrary(bool& saved) {
    saved = false;
    const std::string savedPath = ProjectFilePath;
    // The project path is borrowed to hand the dialog a full library path, and it is put back
    // before anything else can read it.
    ProjectFilePath = ColorMapLibraryRoot + ColorMapLibrarySubfolder + ColorMapLibraryName + ".qvc";
    ChooseLibraryFile(8, 1, "QVC", MessageSectionText(SaveTitleSection, 1));
    ProjectFilePath = savedPath;
    const std::string name = NamePart(CurrentFilePath);
    if (name.empty()) return;  // cancelled, or a file of no name
    ColorMapLibraryName = name;
    if (CheckFilePath(CurrentFilePath, false, false)) SaveColorMapFile(saved);
}

void SaveColorMapFile(bool& saved) {
    WriteFailed = 0;
    const std::string path = CurrentFilePath;
    if (!CheckFilePath(path, true, false)) return;
    saved = true;
    if (!WriteColorMapFile(path, ColorRangeWorkMap)) {
        QueueFileWriteErrorMessage(path, WriteErrorCode);
        MessageState = 0;
    }
}

std::string SelectedColorMapPath() {
    const ThumbnailGrid& g = ColorMapGrid;
    // Checked against the grid's count and the list's size, so a path that is not empty also
    // proves that SelectedItem - 1 is a valid index. LoadColorMapFile and the delete command rely
    // on this.
    if (g.ItemCount < g.SelectedItem || g.SelectedItem < 1 ||
        static_cast<std::size_t>(g.SelectedItem) > ColorMapFileList.size())
        return {};
    return ColorMapLibraryRoot + ColorMapLibrarySubfolder +
           ColorMapFileList[static_cast<std::size_t>(g.SelectedItem - 1)] + ".qvc";
}

void LoadColorMapFile() {
    const std::string path = SelectedColorMapPath();
    if (path.empty() || !CheckFilePath(path, false, false)) return;
    ColorMapLibraryName = ColorMapFileList[static_cast<std::size_t>(ColorMapGrid.SelectedItem - 1)];
    if (!plat::FileExists(path)) return;
    if (ReadColorMapFile(path, ColorRangeWorkMap) == ColorMapFileRead::WrongKind) {
        QueueWrongFileMessage(0, path);
        return;
    }
    // DrawColorRange paints around the bar but not the bar itself, so the bar is invalidated
    // separately.
    DrawColorRange();
    if (ColorRangeBar > 0 && Win8Handle) InvalidateControl(Win8Handle, ColorRangeBar);
}

void DrawColorMapThumbnail(const std::string& path, int item) {
    ThumbnailGrid& g = ColorMapGrid;
    if (item < 1 || !CheckFilePath(path, false, false)) return;
    ColorMapRecord map{};
    if (ReadColorMapFile(path, map) != ColorMapFileRead::Read) return;
    const int w = g.ThumbWidth, h = g.ThumbHeight;
    // The atlas holds ten cells to a row: item 23 lands in column 2 of row 2, both counted from 0.
    const int left = ((item - 1) % 10) * w, top = ((item - 1) / 10) * h;
    if (static_cast<std::size_t>(top + h) * g.AtlasWidth * 3 > g.AtlasPixels.size()) return;
    for (int x = 0; x < w; ++x) {
        std::uint8_t r, gr, b;
        // One lookup serves a whole pixel column; with a width of 64, column 16 shows the colour
        // at 0.25.
        ColorMapLookup(map, x / static_cast<double>(w), r, gr, b);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* p = &g.AtlasPixels[(static_cast<std::size_t>(top + y) * g.AtlasWidth + left + x) * 3];
            p[0] = r;
            p[1] = gr;
            p[2] = b;
        }
    }
}
