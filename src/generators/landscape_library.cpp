// The landscape library: member 3 of the libraries' thumbnail browser, its thumbnail reader,
// and the landscape's Save and Delete.
#include "generators/landscape_library.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "desk/dialog_windows.h"
#include "generators/landscape_editor.h"
#include "generators/landscape_file.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "ui/control_tables.h"
#include "ui/messages.h"

namespace {

constexpr int SaveTitleSection = 264;
constexpr int LibraryWindowNumber = 4;

int RecentButton = 0;  // the slot of the recent-roots button while the editor is open

// The text after the last "\" up to the last "."; empty when there is no ".".
std::string NameOfPath(const std::string& path) {
    const std::size_t sep = path.find_last_of("\\/");
    const std::string file = sep == std::string::npos ? path : path.substr(sep + 1);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(0, dot);
}

// A file of the library folder: its name in lower case (the platform's lookup finds a name in
// another case); the folders keep their case, since on a file system that tells cases apart a
// folder may stand beside a file whose name differs only in case.
std::string LibraryPath(const std::string& file) {
    return LandscapeLibraryFolder + LandscapeLibrarySubfolder + LowerAscii(file);
}

// The path of listed file n (1-based).
std::string ListedFilePath(int n) { return LibraryPath(LibraryFileList[static_cast<std::size_t>(n - 1)] + ".QVF"); }

bool SelectionListed() {
    const ThumbnailGrid& g = LandscapeGrid;
    return g.SelectedItem >= 1 && g.SelectedItem <= g.ItemCount &&
           static_cast<std::size_t>(g.SelectedItem) <= LibraryFileList.size();
}

// After every change of the folder's files: list, scroll bar, grid.
void RefreshLandscapeLibrary() {
    ListLandscapeFiles();
    UpdateLandscapeThumbScroll();
    DrawThumbnailGrid(LandscapeGrid, LandscapeLibrary);
}

// Copies an 80 x 80 thumbnail into atlas cell n, when the atlas has that cell.
void CopyIntoCell(const std::vector<std::uint8_t>& rgb, int n) {
    ThumbnailGrid& g = LandscapeGrid;
    const int size = LandscapeThumbnailSize;
    const int x0 = ((n - 1) % 10) * size, y0 = ((n - 1) / 10) * size;
    const std::size_t stride = static_cast<std::size_t>(g.AtlasWidth) * 3;
    if (x0 + size > g.AtlasWidth || y0 + size > g.AtlasHeight ||
        g.AtlasPixels.size() < stride * static_cast<std::size_t>(g.AtlasHeight))
        return;
    const std::size_t row = static_cast<std::size_t>(size) * 3;
    for (int y = 0; y < size; ++y)
        std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    g.AtlasPixels.begin() + static_cast<std::ptrdiff_t>((y0 + y) * stride + x0 * 3));
}

}  // namespace

void AttachLandscapeLibrary(int rootLabel, int recentButton) {
    RecentButton = recentButton;
    AttachLibraryControls(LandscapeLibrary, dFracThumbFrame, dFracThumbScroll, ComboLandscapeVBpath, rootLabel);
    FillLandscapePathCombo();
}

void ShowLandscapeLibrary() { RefreshLandscapeLibrary(); }

void ForgetLandscapeThumbnails() {
    RecentButton = 0;
    DetachLibraryControls(LandscapeLibrary);
}

void FillLandscapePathCombo() { FillLibraryFolderCombo(LandscapeLibrary); }
void ComboLandscapeVBpath_Click() { LibraryFolderComboClick(LandscapeLibrary); }
void ListLandscapeFiles() { ScanLibraryFolder(LandscapeLibrary); }
void UpdateLandscapeThumbScroll() { UpdateLibraryScroll(LandscapeLibrary); }

void ReadLandscapeThumbnail(const std::string& path, int n) {
    if (n < 1 || !CheckFilePath(path, false, false) || !plat::IsRegularFile(path)) return;
    if (!OpenFileForReading(path, 1)) return;
    const std::string magic = LandscapeFileMagic;
    if (ReadFileMagic(magic.size()) == magic && !FileEndReached) {
        while (true) {
            const std::string line = ReadFileLine();
            if (FileEndReached || line == ">EOF") break;
            if (line != ">THUMBNAIL_RGB") continue;
            int w = 0, h = 0;
            std::vector<std::uint8_t> rgb;
            const int size = LandscapeThumbnailSize;
            if (ReadThumbnail(w, h, rgb) && w == size && h == size &&
                rgb.size() == static_cast<std::size_t>(size) * size * 3)
                CopyIntoCell(rgb, n);
            break;
        }
    }
    CloseFileChannel(1);
}

void ChooseLandscapeLibraryFolder() { ChooseLibraryRoot(LandscapeLibrary); }

void ShowLandscapeRecentFolders() { ShowRecentFoldersMenu(LandscapeLibrary, RecentButton); }

void SelectRecentLandscapeFolder(int k) { SelectRecentLibraryFolder(LandscapeLibrary, k); }

void SaveLandscapeToLibrary() {
    const std::string savedPath = ProjectFilePath;
    ProjectFilePath = LibraryPath(CurrentLandscapeName + ".QVF");
    ChooseLibraryFile(LibraryWindowNumber, 1, "QVF", MessageSectionText(SaveTitleSection, 1));
    ProjectFilePath = savedPath;
    const std::string path = CurrentFilePath;
    const std::string name = NameOfPath(path);
    if (name.empty()) return;
    CurrentLandscapeName = name;
    bool written = false;
    if (CheckFilePath(path, false, false)) SaveLandscapeFile(written);
    if (!written) return;
    ListLandscapeFiles();
    ThumbnailGrid& g = LandscapeGrid;
    const std::string wanted = LowerAscii(name);
    for (int i = 1; i <= g.ItemCount && static_cast<std::size_t>(i) <= LibraryFileList.size(); ++i)
        if (LibraryFileList[static_cast<std::size_t>(i - 1)] == wanted) {
            g.SelectedItem = i;
            break;
        }
    g.TopRow = std::max(0, (g.SelectedItem + g.Columns - 1) / g.Columns - g.VisibleRows);
    UpdateLandscapeThumbScroll();
    DrawThumbnailGrid(g, LandscapeLibrary);
}

void DeleteLandscapeLibraryFile() {
    ThumbnailGrid& g = LandscapeGrid;
    if (SelectionListed()) {
        const std::string path = ListedFilePath(g.SelectedItem);
        if (plat::IsRegularFile(path)) {
            const std::string file = LowerAscii(LibraryFileList[static_cast<std::size_t>(g.SelectedItem - 1)] + ".QVF");
            if (!ConfirmLibraryFileDelete(DialogWindowHandle, file)) return;
            plat::DeleteFile(path);
            g.SelectedItem = std::max(g.SelectedItem - 1, 1);
        }
    }
    RefreshLandscapeLibrary();
}
