/*
 * Gives the library browsers their start-up values through shared globals. The defaults routine
 * derives the roots from the program folder, lays out the grids, then seeds the recent-folder
 * table from those roots. It reads the screen height, which must be known by then.
 */
#include "materials/library_defaults.h"

#include "desk/viewport_layout.h"
#include "materials/library_settings.h"

namespace {

void SetGrid(ThumbnailGrid& grid, int thumbWidth, int thumbHeight, int rows, int columns) {
    // Replacing the whole record also drops the atlas, frame handle and scroll position.
    grid = ThumbnailGrid{};
    grid.ThumbWidth = thumbWidth;
    grid.ThumbHeight = thumbHeight;
    grid.VisibleRows = rows;
    grid.Columns = columns;
    grid.SelectedItem = 1;
}

}  // namespace

void InitLibraryGlobalState() { DimVector(DialogItemControl, 300); }

void InitLibrarySessionState() {
    AutoPreview = 1;
    PreviewQuality = 2;
    PreviewSmall = 0;
}

void SetLibraryDefaults(const std::string& folder) {
    // Plain joining: "C:\App\" gives "C:\App\BACKGROUND\", but "C:\App" would give
    // "C:\AppBACKGROUND\".
    BackgroundLibraryRoot = folder + "BACKGROUND\\";
    ColorMapLibraryRoot = folder + "COLORMAPS\\";
    ProjectLibraryRoot = folder + "PROJECTS\\";
    MaterialLibraryRoot = folder + "MATERIAL\\";
    LandscapeLibraryFolder = folder + "LANDSCAPES\\";

    ThumbnailWidth = 80;
    ThumbnailHeight = 60;
    // A height of exactly 1024 still gets 5 rows.
    SetGrid(ProjectGrid, ThumbnailWidth, ThumbnailHeight, ScreenHeight > 1024 ? 6 : 5, 3);
    SetGrid(MaterialGrid, 80, 60, 6, 3);
    SetGrid(BackgroundGrid, 80, 60, 6, 3);
    SetGrid(LandscapeGrid, 80, 80, 4, 3);
    SetGrid(ColorMapGrid, 100, 24, 5, 3);
    ProjectLibrarySubfolder.clear();
    MaterialLibrarySubfolder.clear();
    BackgroundLibrarySubfolder.clear();
    ColorMapLibrarySubfolder.clear();
    MaterialLibraryName.clear();
    BackgroundLibraryName.clear();
    ColorMapLibraryName.clear();

    // Bounds are inclusive: 8 entries by 5 libraries.
    LibraryFolders.Dim(7, 4);
    LibraryFolders(0, 0) = ProjectLibraryRoot;
    LibraryFolders(0, 1) = MaterialLibraryRoot;
    LibraryFolders(0, 2) = BackgroundLibraryRoot;
    LibraryFolders(0, 3) = LandscapeLibraryFolder;
    LibraryFolders(0, 4) = ColorMapLibraryRoot;
    for (int library = 0; library < 5; ++library) LibraryFolderCountOf(library) = 1;
    LibraryFileList.clear();
    ColorMapFileList.clear();
    // 14400 zero bytes, sized independently of ThumbnailWidth and ThumbnailHeight.
    ProjectThumbnail.assign(80 * 60 * 3, 0);
}
