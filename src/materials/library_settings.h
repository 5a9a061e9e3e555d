#pragma once
// The state of the five libraries' thumbnail browsers (materials/library_browser.h): one grid
// record per library, the roots, subfolders and last names, the listed file names and the
// recently used roots; and the previews of the editors.
#include <cstdint>
#include <string>
#include <vector>

#include "model/table.h"
#include "platform/ui/ui_types.h"

// Library numbers: they choose the column of LibraryFolders, the folder count and the caption
// list of a grid.
inline constexpr int ProjectLibrary = 0;
inline constexpr int MaterialLibrary = 1;
inline constexpr int BackgroundLibrary = 2;
inline constexpr int LandscapeLibrary = 3;
inline constexpr int ColorMapLibrary = 4;

// One library's grid of thumbnails with captions.
struct ThumbnailGrid {
    plat::WindowId FrameWindow = 0;  // the frame control the grid is drawn into
    std::int32_t TopRow = 0;         // first visible row of cells, 0-based
    std::int32_t VisibleRows = 0;    // rows of cells the frame shows
    std::int32_t Columns = 0;        // cells per row
    std::int32_t ItemCount = 0;      // files listed from the current folder
    std::int32_t SelectedItem = 1;   // 1-based; 1 when the list is empty
    // The thumbnails of all listed files, 10 per atlas row whatever Columns is: RGB, rows from
    // the top, AtlasWidth x AtlasHeight pixels. Empty until a folder with files was scanned.
    std::vector<std::uint8_t> AtlasPixels;
    std::int32_t ThumbWidth = 0;
    std::int32_t ThumbHeight = 0;
    std::int32_t AtlasWidth = 0;   // always 10 x ThumbWidth
    std::int32_t AtlasHeight = 0;  // (ItemCount / 10 + 1) x ThumbHeight
};
inline ThumbnailGrid ProjectGrid;
inline ThumbnailGrid MaterialGrid;
inline ThumbnailGrid BackgroundGrid;
inline ThumbnailGrid LandscapeGrid;
inline ThumbnailGrid ColorMapGrid;
// The project grid's thumbnail size, which the project file writer also uses.
inline std::int32_t ThumbnailWidth = 0;
inline std::int32_t ThumbnailHeight = 0;

// Roots end in "\"; subfolders end in "\" or are empty for the root itself; last names are the
// name of the file last saved or loaded, without folder and extension.
inline std::string ProjectLibraryRoot;
inline std::string MaterialLibraryRoot;
inline std::string BackgroundLibraryRoot;
inline std::string LandscapeLibraryFolder;  // the landscape library's root
inline std::string ColorMapLibraryRoot;
inline std::string ProjectLibrarySubfolder;
inline std::string MaterialLibrarySubfolder;
inline std::string BackgroundLibrarySubfolder;
inline std::string ColorMapLibrarySubfolder;
inline std::string MaterialLibraryName;
inline std::string BackgroundLibraryName;
inline std::string ColorMapLibraryName;
// The project library while its window is open, and the file chosen last in it.
inline std::uint8_t ProjectLibraryOpen = 0;
inline std::string ProjectLibraryFolder;

// The names listed (lower case, without extension, sorted by character code): one list for the
// project, material, background and landscape libraries, one of its own for the colour maps,
// whose editor opens over the others. Entry i - 1 belongs to item i.
inline std::vector<std::string> LibraryFileList;
inline std::vector<std::string> ColorMapFileList;

// [entry 0..7, library 0..4]: the recently used roots, newest first; entry 0 is the root.
inline Table<std::string, 2> LibraryFolders;
// 0 until the start-up dimensions LibraryFolders and sets each to 1.
inline std::int32_t ProjectLibraryFolderCount = 0;
inline std::int32_t MaterialLibraryFolderCount = 0;
inline std::int32_t BackgroundLibraryFolderCount = 0;
inline std::int32_t LandscapeLibraryFolderCount = 0;
inline std::int32_t ColorMapLibraryFolderCount = 0;
inline constexpr int LibraryFolderCapacity = 8;
// The entries in use of a library's recent list (1..8).
inline std::int32_t& LibraryFolderCountOf(int library) {
    static std::int32_t* const counts[5] = {&ProjectLibraryFolderCount, &MaterialLibraryFolderCount,
                                            &BackgroundLibraryFolderCount, &LandscapeLibraryFolderCount,
                                            &ColorMapLibraryFolderCount};
    return *counts[library < 0 || library > 4 ? 0 : library];
}

// The RGB thumbnail at the head of project files: 80 x 60 x 3 bytes.
inline std::vector<std::uint8_t> ProjectThumbnail;

inline std::int16_t AutoPreview = 0;
inline std::int16_t PreviewQuality = 0;
inline std::int16_t PreviewSmall = 0;
inline std::vector<std::int16_t> DialogItemControl;  // [0..300]
