#include "materials/library_defaults.h"

#include "materials/library_settings.h"
#include "shell/viewport_layout.h"

namespace {

void SetLibrary(int index, int thumbWidth, int thumbHeight, int rows, int columns) {
    LibraryLayout& l = LibraryLayouts[index];
    l.OpenFolder.clear();
    l.ThumbWidth = thumbWidth;
    l.ThumbHeight = thumbHeight;
    l.Rows = rows;
    l.Columns = columns;
    l.FirstShown = 1;
}

}  // namespace

void InitLibraryGlobalState() { DimVector(DialogItemControl, 300); }

void InitLibrarySessionState() {
    AutoPreview = 1;
    PreviewQuality = 2;
    PreviewSmall = 0;
}

void SetLibraryDefaults(const std::string& folder) {
    BackgroundLibraryRoot = folder + "BACKGROUND\\";
    ColorMapLibraryRoot = folder + "COLORMAPS\\";
    ProjectLibraryRoot = folder + "PROJECTS\\";
    MaterialLibraryRoot = folder + "MATERIAL\\";
    LandscapeLibraryFolder = folder + "LANDSCAPES\\";

    ThumbnailWidth = 80;
    ThumbnailHeight = 60;
    SetLibrary(0, ThumbnailWidth, ThumbnailHeight, ScreenHeight > 1024 ? 6 : 5, 3);  // projects
    SetLibrary(1, 80, 60, 6, 3);                                                     // materials
    SetLibrary(2, 80, 60, 6, 3);                                                     // backgrounds
    SetLibrary(3, 80, 80, 4, 3);                                                     // landscapes
    SetLibrary(4, 100, 24, 5, 3);                                                    // colour maps

    LibraryFolders.Dim(7, 4);
    LibraryFolders(0, 0) = ProjectLibraryRoot;
    LibraryFolders(0, 1) = MaterialLibraryRoot;
    LibraryFolders(0, 2) = BackgroundLibraryRoot;
    LibraryFolders(0, 3) = LandscapeLibraryFolder;
    LibraryFolders(0, 4) = ColorMapLibraryRoot;
    LibraryFolderCount.assign(5, 1);
    LibraryFileList.assign(1, std::string());
    ProjectThumbnail.assign(80 * 60 * 3, 0);
}
