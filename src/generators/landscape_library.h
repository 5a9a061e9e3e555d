#pragma once
// The landscape editor's library column: the landscape files (".QVF") of a root folder and its
// subfolders as a grid of 80 x 80 thumbnails, the recently used roots, and Save, Load and
// Delete. It is member 3 of the libraries' thumbnail browser (materials/library_browser.h),
// which draws the grid, hit-tests and scrolls it and keeps the roots; the routines here are that
// member's entries and the landscape's own commands.
#include <string>

// The library's selection: the subfolder shown ("name\" or empty for the root) and the name of
// the landscape last loaded or saved, which the save dialog proposes. The listed files and the
// selected one are the LandscapeGrid (materials/library_settings.h).
inline std::string LandscapeLibrarySubfolder;
inline std::string CurrentLandscapeName;

// Binds the editor's thumbnail frame, its scroll bar, the subfolder list and the root label
// (with the recent-roots button) to the library, and fills the subfolder list. The label's
// right edge is taken as the end of the grid area before the root is fitted into it.
void AttachLandscapeLibrary(int rootLabel, int recentButton);
// The first turn of the editor: list the library folder, set its scroll bar, draw the
// thumbnails.
void ShowLandscapeLibrary();
// The window closes (or opens): the controls are forgotten and the thumbnail atlas is freed.
void ForgetLandscapeThumbnails();

// The member's entries.
void FillLandscapePathCombo();
void ComboLandscapeVBpath_Click();
// Lists the folder's ".QVF" files into LibraryFileList and reads their thumbnails into a new
// atlas; Load (85) and Delete (86) are enabled only while there are files.
void ListLandscapeFiles();
// Copies the 80 x 80 thumbnail of the landscape file at `path` into atlas cell n (1-based).
// A file of another kind, a thumbnail of another size or one cut short leaves the cell as it
// was (black); the reader stops at the end of the file.
void ReadLandscapeThumbnail(const std::string& path, int n);
void UpdateLandscapeThumbScroll();

// Commands 50, 51, 84 and 86 (85 is LoadLandscapeFile, generators/landscape_file.h).
void ChooseLandscapeLibraryFolder();
void ShowLandscapeRecentFolders();
// Recent root k (an entry of the menu that command 51 pops up) becomes the library's root.
void SelectRecentLandscapeFolder(int k);
void SaveLandscapeToLibrary();
void DeleteLandscapeLibraryFile();
