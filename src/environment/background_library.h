#pragma once
// The background library: whole skies kept as background files (".QVS") under a root folder and
// its subfolders, shown in the background editor as member 2 of the libraries' thumbnail
// browser (materials/library_browser.h). A background file is a project file of the newest form
// holding only the background object and the visible suns, with an 80 x 60 thumbnail of the
// editor's last preview; loading one merges it into the scene in place of the background object.
#include <cstdint>
#include <string>

// Loading keeps the suns that come with the file (and the former suns go); saving writes the
// objects' keys.
inline std::uint8_t BackgroundLoadSunsOn = 1;
inline std::uint8_t BackgroundSaveAnimationOn = 0;

// Binds the editor's thumbnail frame, scroll bar, subfolder list and root label to the library,
// gives the member its thumbnail reader and double-click action, and fills the subfolder list.
void AttachBackgroundLibrary(int rootLabel, int recentButton);
// The editor closes: the controls are forgotten and the thumbnail atlas freed.
void DetachBackgroundLibrary();

// The member's routines: list the folder (with thumbnails), set the scroll bar, fill the
// subfolder list, choose a root, make recent root k current, pop up the recent roots.
void ListBackgroundFiles();
void UpdateBackgroundScroll();
void FillBackgroundFolderCombo();
void ChooseBackgroundLibraryRoot();
void SelectRecentBackgroundFolder(int k);
void ShowRecentBackgroundFolders();
// List, scroll bar and grid after the folder's files changed.
void RefreshBackgroundLibrary();

// The save dialog, then SaveBackgroundFile when a name was chosen; saved tells whether the
// file was written (it stays set when the write failed after the file was begun).
void SaveBackgroundToLibrary(bool& saved);
// Writes the background object and the visible suns to CurrentFilePath. A failed write leaves
// an older file at the path as it was and queues message 143; no background object: nothing.
void SaveBackgroundFile(bool& saved);
// Merges the selected library file into the scene (the background object replaced, the suns
// by BackgroundLoadSunsOn); a refused file leaves the scene, the lights and the panel as they
// were. The editor's type panel follows the loaded type when the editor is open.
void LoadBackgroundFile();
// Command 67: asks (section 254), deletes the selected file and selects the item before it;
// then lists the folder again.
void DeleteBackgroundLibraryFile();
// Copies the 80 x 60 thumbnail of the background file at path into atlas cell `item`
// (1-based). Another kind of file, the old text form, another size, no thumbnail or a file cut
// short leaves the cell black.
void ReadBackgroundThumbnail(const std::string& path, int item);
// The path of listed item n (1-based): root + subfolder + name + ".qvs".
std::string BackgroundLibraryPath(int n);
