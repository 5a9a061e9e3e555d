#pragma once
// The five libraries' folders and layouts, and the previews of the editors.
// Stand-in: the library windows and editors are not built yet.
#include <cstdint>
#include <string>
#include <vector>

#include "model/table.h"

inline std::string BackgroundLibraryRoot;
inline std::string ColorMapLibraryRoot;
inline std::string ProjectLibraryRoot;
// The project library while its window is open: the subfolder shown and the file chosen last.
inline std::uint8_t ProjectLibraryOpen = 0;
inline std::string ProjectLibrarySubfolder;
inline std::string ProjectLibraryFolder;
inline std::string MaterialLibraryRoot;
inline std::string LandscapeLibraryFolder;

// One library's dialog layout: its open subfolder (empty: the root), thumbnail
// size, grid and first shown entry.
struct LibraryLayout {
    std::string OpenFolder;
    std::int32_t ThumbWidth = 0;
    std::int32_t ThumbHeight = 0;
    std::int32_t Rows = 0;
    std::int32_t Columns = 0;
    std::int32_t FirstShown = 0;
    std::int32_t ItemCount = 0;  // files listed
    std::int32_t Selected = 1;   // the chosen file, 1-based
};
// Index: 0 projects, 1 materials, 2 backgrounds, 3 landscapes, 4 colour maps.
inline std::vector<LibraryLayout> LibraryLayouts = std::vector<LibraryLayout>(5);
inline std::int32_t ThumbnailWidth = 0;   // project thumbnails
inline std::int32_t ThumbnailHeight = 0;

// [0..7, library 0..4]: recent root folders, newest first; and their counts.
inline Table<std::string, 2> LibraryFolders;
inline std::vector<std::int32_t> LibraryFolderCount = std::vector<std::int32_t>(5);
inline std::vector<std::string> LibraryFileList;
// The RGB thumbnail at the head of project files: 80 x 60 x 3 bytes.
inline std::vector<std::uint8_t> ProjectThumbnail;

inline std::int16_t AutoPreview = 0;
inline std::int16_t PreviewQuality = 0;
inline std::int16_t PreviewSmall = 0;
inline std::vector<std::int16_t> DialogItemControl;  // [0..300]
