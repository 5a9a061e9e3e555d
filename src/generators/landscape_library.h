#pragma once
// The landscape editor's library column as the editor reaches it.
// Stand-in: each routine records its call (model/call_record.h); lacks the library listing,
// the thumbnails, the folder choices, saving and deleting.
#include <string>

// The library's selection: the subfolder shown ("name\" or empty for the root) and the name of
// the landscape last loaded or saved. The listed files and the selected one are the
// LandscapeGrid (materials/library_settings.h).
inline std::string LandscapeLibrarySubfolder;
inline std::string CurrentLandscapeName;

// The first turn of the editor: list the library folder, set its scroll bar, draw the
// thumbnails.
void ShowLandscapeLibrary();
// The window closes: the thumbnail atlas is freed.
void ForgetLandscapeThumbnails();
// Commands 50, 51, 84 and 86.
void ChooseLandscapeLibraryFolder();
void ShowLandscapeRecentFolders();
void SaveLandscapeToLibrary();
void DeleteLandscapeLibraryFile();
