// The material file: writing it with its thumbnail, and reading it only once it was found whole.
#include "materials/material_file.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "materials/material_editor_state.h"
#include "model/column_registry.h"
#include "model/object_defaults.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/image/imaging.h"
#include "project/line_layer.h"
#include "project/material_block.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"

namespace {

constexpr std::size_t ThumbBytes = std::size_t{MaterialThumbWidth} * MaterialThumbHeight * 3;
constexpr int MaterialFileKind = 10;  // message 142's line for material files

// Charges raw bytes against the budget as the line writer charges lines; false once it ran out.
bool ChargeBudget(std::int64_t bytes) {
    if (WriteFailed) return false;
    const std::int64_t left = std::int64_t{WriteBudget} - bytes;
    WriteBudget = static_cast<std::int32_t>(std::max<std::int64_t>(left, INT32_MIN));
    if (WriteBudget > 0) return true;
    WriteFailed = 1;
    return false;
}

// The preview scaled to 80 x 60 (filter 5) and sharpened (strength 25); false, with the
// imaging library's error set, when either step fails.
bool BuildThumbnail(std::vector<std::uint8_t>& thumb) {
    std::vector<std::uint8_t> small(ThumbBytes, 0);
    thumb.assign(ThumbBytes, 0);
    const std::size_t have = static_cast<std::size_t>(std::max(PreviewWidth, 0)) * std::max(PreviewHeight, 0) * 3;
    if (have == 0 || PreviewBuffer.size() < have) {
        plat::ISSetLastError(plat::kImageBadArgument);
        return false;
    }
    if (!plat::ISResizeFilterImage(PreviewBuffer.data(), PreviewWidth, PreviewHeight, small.data(), MaterialThumbWidth,
                                   MaterialThumbHeight, 3, 5))
        return false;
    return plat::ISSharpenRGB(small.data(), MaterialThumbWidth, MaterialThumbHeight, thumb.data(), 25) != 0;
}

// Reads the lines after the date into object n's material: keys the material reader knows go
// to it; a thumbnail and the typed block of a key it does not know are passed over by their
// sizes; other lines are skipped. True when the file's own ">EOF" was reached with every block
// inside the file and every value readable.
bool ReadMaterialLines(int n) {
    StartMaterialReading();
    FileDamageFound = false;
    std::string key;
    while (true) {
        if (key.empty()) key = ReadFileLine();
        if (FileEndReached) return false;
        if (key == ">EOF") return !FileDamageFound;
        if (key.empty() || key[0] != '>') {
            key.clear();
            continue;
        }
        if (key == ">THUMBNAIL_RGB") {
            key.clear();
            if (!SkipThumbnail()) return false;
            continue;
        }
        const std::string line = key;
        if (ReadMaterialKey(n, key)) continue;  // key may hold a line read ahead
        key.clear();
        if (TypedBlockElementSize(line) > 0 && !SkipTypedBlock(line)) return false;
    }
}

// An object slot whose material the check may fill and clear again: the first one above the
// scene, or slot 0 when the scene is full and slot 0 is not the one loaded; -1 when none.
int SpareSlot(int n) {
    if (ObjectCount < MaxObjects) return ObjectCount + 1;
    return n != 0 ? 0 : -1;
}

void ResetForFile(int n) {
    MaterialFileLoad = 1;
    InitObjectMaterial(n);
    MaterialFileLoad = 0;
}

// The header lines: the magic (with its line end), "VERSION", the version, "DATE", the date.
bool ReadHeader() {
    const std::string magic = MaterialFileMagic;
    if (ReadFileMagic(magic.size()) != magic || FileEndReached) return false;
    if (ReadFileLine() != "VERSION" || FileEndReached) return false;
    FileVersion = ReadRealLine();
    if (FileEndReached || FileDamageFound) return false;
    if (ReadFileLine() != "DATE" || FileEndReached) return false;
    ReadFileLine();
    return !FileEndReached;
}

}  // namespace

void SaveMaterialFile(int n, bool& saved) {
    WriteFailed = 0;
    const std::string path = CurrentFilePath;
    if (!CheckFilePath(path, true, false)) return;
    saved = true;
    SetMousePointer(2);
    WriteBudget = DiskWriteBudget(path);
    if (OpenFileForWriting(path, 1)) {
        WriteFileLine(MaterialFileMagic);
        WriteFileLine("VERSION");
        WriteFileLine(ProgramVersionText.empty() ? "10.05" : ProgramVersionText);
        WriteFileLine("DATE");
        WriteFileLine(FileDateText());
        std::vector<std::uint8_t> thumb;
        if (!BuildThumbnail(thumb)) {
            QueueImageLibraryMessage();
        } else if (ChargeBudget(static_cast<std::int64_t>(ThumbBytes))) {
            WriteThumbnail(MaterialThumbWidth, MaterialThumbHeight, thumb);
        }
        WriteMaterialBlock(n);
        WriteFileLine(">EOF");
    }
    // A file that failed is not put in place: the one it was to replace stays as it was.
    const bool failed = WriteFailed != 0;
    CloseFileChannel(1);
    if (failed || WriteFailed) {
        QueueFileWriteErrorMessage(path, WriteErrorCode);
        MessageState = 0;
    }
    SetMousePointer(0);
}

bool OpenCheckedMaterialFile(const std::string& path, int n) {
    bool whole = false;
    if (OpenFileForReading(path, 1)) {
        SetMousePointer(2);
        whole = ReadHeader();
        const std::int64_t body = FileReadPosition();
        const int spare = SpareSlot(n);
        if (whole && spare >= 0) {
            ResetForFile(spare);
            whole = ReadMaterialLines(spare);
            ResetObjectSlot(spare, ColumnMaterial);
        }
        if (whole) {
            SeekFileRead(body);
            FileDamageFound = false;
            return true;
        }
        CloseFileChannel(1);
    }
    QueueWrongFileMessage(MaterialFileKind, path);
    MessageState = 0;
    return false;
}

void ReadMaterialFileBody(int n) {
    ResetForFile(n);
    ReadMaterialLines(n);
    FinishMaterialReading(n);
    CloseFileChannel(1);
}
