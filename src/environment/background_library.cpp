// The background library: member 2 of the libraries' thumbnail browser, the background file
// (writing, merging in, thumbnails) and deleting.
#include "environment/background_library.h"

#include <algorithm>
#include <vector>

#include "desk/dialog_windows.h"
#include "environment/background_editor.h"
#include "environment/background_type_panel.h"
#include "environment/sky_values.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "meshops/deform_pipeline.h"
#include "model/object_columns.h"
#include "model/object_delete.h"
#include "model/object_naming.h"
#include "model/program_paths.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/image/imaging.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/object_blocks.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "tools/tool_choices.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

constexpr int SaveTitleSection = 93;
constexpr int LibraryWindowNumber = 4;
constexpr int ThumbWidth = 80, ThumbHeight = 60;
// A header line of a background file is short; a longer one is not ours.
constexpr std::size_t LongestHeaderLine = 64;

// Kept from attaching to detaching because ShowRecentBackgroundFolders gets no control passed in;
// 0 while the editor is closed.
int RecentButton = 0;

// The double-click action. The preview is requested whether or not the load succeeded.
void LoadSelectedBackground() {
    LoadBackgroundFile();
    PendingPreviewUpdate = 1;
}

// The text after the last "\" up to the last "."; empty when there is no ".".
std::string NameOfPath(const std::string& path) {
    const std::string file = FileNameOfPath(path);
    // Only the last dot counts: "dusk.old.qvs" gives "dusk.old".
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(0, dot);
}

// Checks the 1-based selection against both the grid's count and the name list, because callers
// then index LibraryFileList with SelectedItem - 1.
bool SelectionListed() {
    const ThumbnailGrid& g = BackgroundGrid;
    return g.SelectedItem >= 1 && g.SelectedItem <= g.ItemCount &&
           static_cast<std::size_t>(g.SelectedItem) <= LibraryFileList.size();
}

// The kind is tested first, so the light columns are consulted just for lights. Visibility counts
// in the current group, so the same sun can be saved from one group and left out from another.
bool IsVisibleSun(int n) {
    return ObjectKind[n] == KindLight && LightKind[n] == 1 && LightRecordTable[n].IsSun &&
           ObjectVisible(ObjectGroup, n) == 1;
}

// The objects a background file holds, in tree order: the background object and the suns shown
// in the current group.
std::vector<int> BackgroundFileObjects() {
    std::vector<int> out;
    for (int row = 1; row <= ObjectCount; ++row) {
        const int n = TreeObjectAt[row];
        // A row without a valid object number is skipped before the number indexes ObjectKind.
        if (n < 1 || n > ObjectCount) continue;
        if (ObjectKind[n] == KindBackground || IsVisibleSun(n)) out.push_back(n);
    }
    return out;
}

// The editor's last preview shrunk to 80 x 60; empty when there is none or the resize fails
// (message 203 then).
std::vector<std::uint8_t> PreviewThumbnail() {
    const std::size_t need = static_cast<std::size_t>(PreviewWidth) * PreviewHeight * 3;
    // The buffer must hold a whole frame before the resize reads it: a 240 x 180 preview needs
    // 129600 bytes. An empty result makes the save go on without a thumbnail.
    if (PreviewWidth < 1 || PreviewHeight < 1 || PreviewBuffer.size() < need) return {};
    std::vector<std::uint8_t> thumb(static_cast<std::size_t>(ThumbWidth) * ThumbHeight * 3);
    if (!plat::ISResizeFilterImage(PreviewBuffer.data(), PreviewWidth, PreviewHeight, thumb.data(), ThumbWidth,
                                   ThumbHeight, 3, 5)) {
        QueueImageLibraryMessage();
        return {};
    }
    return thumb;
}

// The counts stand before the objects in the file, so the caller must have collected the whole
// list first. POINTS is written as 0.
void WriteBackgroundHeader(int objects, int lights) {
    WriteFileLine(ProjectFileMagic);
    WriteFileLine("VERSION");
    WriteFileLine(ProgramVersionText.empty() ? "10.05" : ProgramVersionText);
    WriteFileLine("DATE");
    WriteFileLine(FileDateText());
    WriteFileLine("OBJECTS");
    WriteIntLine(objects);
    WriteFileLine("POINTS");
    WriteIntLine(0);
    WriteFileLine("LIGHTOBJECTS");
    WriteIntLine(lights);
}

// One header line read raw, at most LongestHeaderLine bytes before its CR; false at the end of
// the file or for a longer line.
bool ReadHeaderLine(std::string& line) {
    line.clear();
    char c = 0;
    while (line.size() <= LongestHeaderLine) {
        if (!ReadRawBytes(&c, 1)) return false;
        if (c == '\r') {
            // An LF directly before the CR belongs to the line end and is dropped, so the caller
            // can compare the bare keyword.
            if (!line.empty() && line.back() == '\n') line.pop_back();
            return true;
        }
        line += c;
    }
    return false;
}

// The atlas has ten cells to a row, filled left to right. Item 13 starts at x = (12 % 10) * 80 =
// 160 and y = (12 / 10) * 60 = 60. A cell reaching beyond the atlas is left alone. The caller must
// pass a full 80 x 60 RGB image, as rgb is not measured here.
void CopyIntoCell(const std::vector<std::uint8_t>& rgb, int item) {
    ThumbnailGrid& g = BackgroundGrid;
    const int x0 = ((item - 1) % 10) * ThumbWidth, y0 = ((item - 1) / 10) * ThumbHeight;
    const std::size_t stride = static_cast<std::size_t>(g.AtlasWidth) * 3;
    if (x0 + ThumbWidth > g.AtlasWidth || y0 + ThumbHeight > g.AtlasHeight ||
        g.AtlasPixels.size() < stride * static_cast<std::size_t>(g.AtlasHeight))
        return;
    const std::size_t row = static_cast<std::size_t>(ThumbWidth) * 3;
    for (int y = 0; y < ThumbHeight; ++y)
        std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    g.AtlasPixels.begin() + static_cast<std::ptrdiff_t>((y0 + y) * stride + x0 * 3));
}

// Removes light n from the tree and the scene.
void RemoveLight(int n) {
    // The row is looked up by object number, so it is removed while the object still exists.
    RemoveTreeRow(TreeRowOfObject(n));
    DeleteObject(n);
}

// Step 5 and 6 of a load: the loaded suns replace the former ones (other parallel lights are
// switched off), or the loaded suns go again. True when a light was removed.
bool SettleLoadedSuns(int lightsBefore) {
    // Relies on loaded lights standing behind the former ones in LightList. With 3 lights before
    // and 5 after, keeping the loaded suns walks entries 3, 2, 1, and dropping them removes 5 and
    // 4. Both loops run downwards so that a removal does not shift the entries still to be
    // visited.
    bool removed = false;
    const auto removeOnce = [&](int n) {
        // The points go back to their undeformed state once, before the first removal. The caller
        // must apply the deformations again when the result is true.
        if (!removed) RestoreUndeformedPoints();
        removed = true;
        RemoveLight(n);
    };
    if (BackgroundLoadSunsOn) {
        for (int i = lightsBefore; i >= 1; --i) {
            const int n = LightList[static_cast<std::size_t>(i)];
            if (LightKind[n] != 1) continue;
            if (LightRecordTable[n].IsSun) {
                removeOnce(n);
            } else {
                // These lights stay in the scene; they are hidden and deselected in the current
                // group only.
                ObjectVisible(ObjectGroup, n) = 0;
                ObjectSelected(ObjectGroup, n) = 0;
            }
        }
    } else {
        for (int i = LightCount; i > lightsBefore; --i) removeOnce(LightList[static_cast<std::size_t>(i)]);
    }
    return removed;
}

}  // namespace

std::string BackgroundLibraryPath(int n) {
    // An unlisted n yields a path with an empty name, so callers check the selection first. Root
    // and subfolder are joined without adding a separator and must bring their own.
    const std::string name = n >= 1 && static_cast<std::size_t>(n) <= LibraryFileList.size()
                                 ? LibraryFileList[static_cast<std::size_t>(n - 1)]
                                 : std::string();
    return BackgroundLibraryRoot + BackgroundLibrarySubfolder + name + ".qvs";
}

// The thumbnail reader and the double-click action are set before the controls are bound and the
// folder list is filled, so both are in place when the browser first needs them. The editor must
// have created its thumbnail frame, scroll bar and combo by then.
void AttachBackgroundLibrary(int rootLabel, int recentButton) {
    RecentButton = recentButton;
    LibraryMember& m = LibraryMemberOf(BackgroundLibrary);
    m.readThumbnail = ReadBackgroundThumbnail;
    m.doubleClickAction = LoadSelectedBackground;
    AttachLibraryControls(BackgroundLibrary, BackgroundThumbFrame, BackgroundThumbScroll, ComboBkgVBpath, rootLabel);
    FillBackgroundFolderCombo();
}

void DetachBackgroundLibrary() {
    RecentButton = 0;
    DetachLibraryControls(BackgroundLibrary);
}

void ListBackgroundFiles() { ScanLibraryFolder(BackgroundLibrary); }
void UpdateBackgroundScroll() { UpdateLibraryScroll(BackgroundLibrary); }
void FillBackgroundFolderCombo() { FillLibraryFolderCombo(BackgroundLibrary); }
void ChooseBackgroundLibraryRoot() { ChooseLibraryRoot(BackgroundLibrary); }
void SelectRecentBackgroundFolder(int k) { SelectRecentLibraryFolder(BackgroundLibrary, k); }
void ShowRecentBackgroundFolders() { ShowRecentFoldersMenu(BackgroundLibrary, RecentButton); }

void RefreshBackgroundLibrary() {
    ListBackgroundFiles();
    UpdateBackgroundScroll();
    DrawThumbnailGrid(BackgroundGrid, BackgroundLibrary);
}

void SaveBackgroundToLibrary(bool& saved) {
    saved = false;
    // ProjectFilePath holds the library path only while the dialog runs. It is put back at once,
    // so the project keeps its own path even when the user cancels.
    const std::string kept = ProjectFilePath;
    ProjectFilePath = BackgroundLibraryRoot + BackgroundLibrarySubfolder + BackgroundLibraryName + ".qvs";
    ChooseLibraryFile(LibraryWindowNumber, 1, "QVS", MessageSectionText(SaveTitleSection, 1));
    ProjectFilePath = kept;
    const std::string path = CurrentFilePath;
    const std::string name = NameOfPath(path);
    // An empty name counts as no choice; this also covers a path whose file name has no dot.
    if (name.empty()) return;
    // Remembered before the path check, so the next save dialog proposes this name even if the
    // check refuses the path.
    BackgroundLibraryName = name;
    if (CheckFilePath(path, false, false) == 1) SaveBackgroundFile(saved);
}

void SaveBackgroundFile(bool& saved) {
    saved = false;
    WriteFailed = 0;
    // The objects are collected and the background looked for before anything touches the disk, so
    // a scene without a background object creates no file.
    const std::vector<int> objects = BackgroundFileObjects();
    const bool hasBackground =
        std::any_of(objects.begin(), objects.end(), [](int n) { return ObjectKind[n] == KindBackground; });
    if (!hasBackground) return;
    const int lights = static_cast<int>(
        std::count_if(objects.begin(), objects.end(), [](int n) { return ObjectKind[n] == KindLight; }));
    const std::string path = CurrentFilePath;
    if (CheckFilePath(path, true, false) != 1) return;
    saved = true;
    SetMousePointer(2);
    WriteBudget = DiskWriteBudget(path);
    if (OpenFileForWriting(path, 1)) {
        WriteBackgroundHeader(static_cast<int>(objects.size()), lights);
        CounterD = static_cast<std::int32_t>(objects.size());
        // The list is also laid out 1-based in globals: objects 7 and 12 give ObjectMark[1] = 7,
        // ObjectMark[2] = 12 and CounterD = 2.
        for (std::size_t i = 0; i < objects.size(); ++i) ObjectMark[i + 1] = static_cast<std::int16_t>(objects[i]);
        GroupSaveKey = -1;
        GroupSavePreviousRow = -1;
        const std::vector<std::uint8_t> thumb = PreviewThumbnail();
        // The thumbnail's raw bytes count against the budget like every line.
        if (!thumb.empty()) {
            // For 80 x 60 this charges 14400 + 24 = 14424 bytes. A smaller budget sets
            // WriteFailed, and the object loop below then stops before its first object.
            const auto bytes = static_cast<std::int32_t>(thumb.size()) + 24;
            if (WriteBudget < bytes) WriteFailed = 1;
            WriteBudget -= bytes;
            WriteThumbnail(ThumbWidth, ThumbHeight, thumb);
        }
        // Both switches are global and are cleared right after the loop, so they do not carry over
        // into a later save of the project.
        WriteWithoutAnimation = 1;
        SaveBackgroundAnimation = BackgroundSaveAnimationOn;
        for (int n : objects) {
            if (WriteFailed) break;
            WriteSceneObject(2, n);
        }
        WriteWithoutAnimation = 0;
        SaveBackgroundAnimation = 0;
        WriteFileLine(">EOF");
    }
    CloseFileChannel(1);  // the file replaces an older one only when every write succeeded
    SetMousePointer(0);
    // Tested after the channel is closed, since only then is it settled whether the older file was
    // replaced.
    if (WriteFailed) {
        QueueFileWriteErrorMessage(path, WriteErrorCode);
        MessageState = 0;
    }
}

void LoadBackgroundFile() {
    const ThumbnailGrid& g = BackgroundGrid;
    if (g.ItemCount < g.SelectedItem || !SelectionListed()) return;
    // The light count, type and mode are noted before the merge overwrites them; settling the suns
    // and updating the type panel both compare against them.
    const int lightsBefore = LightCount;
    const std::int16_t typeBefore = BackgroundType, modeBefore = ColorRangeMode;
    const std::string path = BackgroundLibraryPath(g.SelectedItem);
    if (CheckFilePath(path, false, false) != 1) return;
    BackgroundLibraryName = LibraryFileList[static_cast<std::size_t>(g.SelectedItem - 1)];

    // Making the file's objects marks the dialog changed; only a changed light count may.
    const std::uint8_t dialogModifiedBefore = DialogModified;
    const std::uint8_t replaceBefore = ReplaceScene;
    // The file is to be merged, not to replace the scene, and a singleton such as the background
    // object takes the place of the present one. These settings are put back before the result is
    // tested, so a refused file leaves none of them changed.
    ReplaceScene = 0;
    MergeReplacesSingletons = 1;
    CurrentFilePath = path;
    const bool read = LoadSceneFile();
    MergeReplacesSingletons = 0;
    ReplaceScene = replaceBefore;
    DialogModified = dialogModifiedBefore;
    if (!read) return;  // refused with its message: scene, lights and panel stay

    const bool lightsAdded = LightCount > lightsBefore;
    // Compared before the suns are settled: a sun that was loaded and is then removed again still
    // marks the dialog changed.
    if (LightCount != lightsBefore) DialogModified = 1;
    if (lightsAdded && SettleLoadedSuns(lightsBefore)) {
        // Needed only after a removal, because SettleLoadedSuns has then put the points back to
        // their undeformed state. Marking all objects dirty makes the deformations run over the
        // whole scene.
        std::fill(ObjectDirty.begin(), ObjectDirty.end(), static_cast<std::uint8_t>(1));
        ApplyAllDeformations();
        MarkDeformedObjects();
    }
    // The loaded sky may have fewer layers: with layer 4 current and a last layer of 1, layer 1
    // becomes current.
    CurrentCloudLayer = std::min(CurrentCloudLayer, CloudLayerLast);
    FollowLoadedBackgroundType(typeBefore, modeBefore);
    const int b = BackgroundObject;
    if (b >= 1 && b <= ObjectCount) {
        // The picture layer is switched on for type 5 and off for the other types, so the object
        // agrees with the loaded type.
        BitmapLayerTable(0, b).On = BackgroundType == 5 ? 1 : 0;
        ObjectVisible(ObjectGroup, b) = 1;
    }
    ShowBackgroundVisibleButton();
}

void DeleteBackgroundLibraryFile() {
    ThumbnailGrid& g = BackgroundGrid;
    if (SelectionListed()) {
        const std::string path = BackgroundLibraryPath(g.SelectedItem);
        // A listed file that has vanished from the disk is not asked about; the folder is just
        // listed again. Declining the question leaves list and selection as they are.
        if (plat::IsRegularFile(path)) {
            const std::string file = LibraryFileList[static_cast<std::size_t>(g.SelectedItem - 1)] + ".qvs";
            if (!ConfirmLibraryFileDelete(DialogWindowHandle, file)) return;
            plat::DeleteFile(path);
            // Item 5 moves the selection to 4; item 1 stays at 1.
            g.SelectedItem = std::max(g.SelectedItem - 1, 1);
        }
    }
    RefreshBackgroundLibrary();
}

void ReadBackgroundThumbnail(const std::string& path, int item) {
    if (item < 1 || CheckFilePath(path, false, false) != 1 || !plat::IsRegularFile(path)) return;
    if (!OpenFileForReading(path, 1)) return;
    // The first line is 16 characters of file mark and two further bytes, which are read past but
    // not compared. ReadHeaderLine then starts on the second line.
    char head[18] = {};
    if (ReadRawBytes(head, sizeof head)) {
        const std::string magic(head, 16);
        if (magic == "BRVK3D-QV-BINOBJ" || magic == "BRVK3D-QV-BIN010") {
            std::string line;
            // The thumbnail stands in the header, before the first object block.
            while (ReadHeaderLine(line)) {
                if (line == ">EOF" || line.rfind(">BEGIN_OBJECT", 0) == 0 || line == ">SETTING") break;
                if (line != ">THUMBNAIL_RGB") continue;
                int w = 0, h = 0;
                std::vector<std::uint8_t> rgb;
                // The size is checked in full because CopyIntoCell copies 60 rows of 240 bytes
                // without measuring the image. The first thumbnail ends the search, whether it
                // fits or not.
                if (ReadThumbnail(w, h, rgb) && w == ThumbWidth && h == ThumbHeight &&
                    rgb.size() == static_cast<std::size_t>(ThumbWidth) * ThumbHeight * 3)
                    CopyIntoCell(rgb, item);
                break;
            }
        }
    }
    // Every path after the successful open ends here, so the channel is free for the next
    // thumbnail.
    CloseFileChannel(1);
}
