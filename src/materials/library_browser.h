#pragma once
// The thumbnail browser that every library of the program shows: a grid of thumbnails with
// captions drawn from an atlas that is read once per folder scan, a vertical scroll bar beside
// it, the root folder in a label with a browse button and a button for the recently used roots,
// and a drop-down list of the root's subfolders. One set of routines serves the five libraries;
// the table of members (LibraryMemberOf) tells them apart.
//
// Order every holder of a grid keeps: scan, then update the scroll bar, then draw the grid.
#include <string>
#include <vector>

#include "materials/library_settings.h"
#include "platform/ui/ui_types.h"

// What tells one library of the browser from another, and the controls of its open window.
struct LibraryMember {
    int library = 0;  // 0 projects .. 4 colour maps
    ThumbnailGrid* grid = nullptr;
    std::string* root = nullptr;
    std::string* subfolder = nullptr;
    std::vector<std::string>* names = nullptr;  // the caption list
    const char* extension = "";                 // upper case with its dot, e.g. ".MAT"
    int windowNumber = 4;                       // the shared window that holds the grid
    int browseCommand = 0, recentCommand = 0;
    std::vector<int> itemCommands;  // buttons enabled only while the folder lists files
    // Fills the item's atlas cell from the file (1-based item); null: the cell stays black.
    void (*readThumbnail)(const std::string& path, int item) = nullptr;
    void (*doubleClickAction)() = nullptr;
    // While an editor preview renders: every frame and scroll-bar event but Paint does nothing
    // and the subfolder list returns to its entry; or the wheel alone does nothing.
    bool previewGuardsAll = false;
    bool previewGuardsWheel = false;
    // Choosing the subfolder entry that is already chosen does nothing.
    bool remembersFolderPlace = false;

    // The controls while the holding window is open (0 otherwise).
    plat::WindowId scrollBar = 0, folderCombo = 0;
    int rootLabel = 0;
    int folderPlace = 0;  // the subfolder list's entry when it was filled or last chosen
};

// The member of a library number (0..4).
LibraryMember& LibraryMemberOf(int library);
// The member's window handle (window 4 or 8).
plat::WindowId LibraryWindow(const LibraryMember& m);

// Binds the frame, scroll bar and subfolder list made by the holding window to the library and
// remembers the root label; the scroll bar gets a page of 5 rows and a step of 1.
void AttachLibraryControls(int library, plat::WindowId frame, plat::WindowId scrollBar, plat::WindowId folderCombo,
                           int rootLabel);
// Forgets the controls and frees the atlas (the holding window closes).
void DetachLibraryControls(int library);

// The frame's size for a grid: Columns x (ThumbWidth + 10) + 10 by
// VisibleRows x (ThumbHeight + CharHeight + 7) + 10.
int ThumbnailFrameWidth(const ThumbnailGrid& grid);
int ThumbnailFrameHeight(const ThumbnailGrid& grid);

// Lists the current folder's files of the library's extension (regular files only) into the
// caption list and reads their thumbnails into a new atlas. An empty folder keeps the old atlas
// and list; an atlas that cannot be had lists nothing and queues message 137.
void ScanLibraryFolder(int library);
// The scroll bar's range and value from the item count; TopRow clamped to 0..maxTop.
void UpdateLibraryScroll(int library);
// Draws the visible cells of the grid into its frame; library chooses the caption list.
void DrawThumbnailGrid(ThumbnailGrid& grid, int library);
// The item under a frame point by the hit rules (0 when none).
int ThumbnailItemAt(const ThumbnailGrid& grid, double x, double y);

// Event procedures of a library's frame, scroll bar and subfolder list.
void LibraryFrameMouseDown(int library, int button, double x, double y);
void LibraryFrameDblClick(int library, int button, double x, double y);
void LibraryFrameWheel(int library, int delta);
void LibraryScrollMoving(int library, int value);
void LibraryScrollChanged(int library, int value);
void LibraryFolderComboClick(int library);

// Fills the subfolder list: "\" for the root, then the root's folders; the current subfolder is
// chosen, or the root when it is gone (the subfolder then becomes empty).
void FillLibraryFolderCombo(int library);
// The folder chooser; a new root becomes entry 0 of the recent list (at most 8 kept).
void ChooseLibraryRoot(int library);
// Makes recent root k current; the current root changes nothing.
void SelectRecentLibraryFolder(int library, int k);
// The pop-up of the recent roots under the button (a control slot of the member's window); the
// chosen entry arrives as a menu event of that window.
void ShowRecentFoldersMenu(int library, int buttonSlot);
// A library folder as the file dialogs show folders: "/" between the names and none at the
// end. The folder list names the root itself kShownLibraryRoot.
inline constexpr const char* kShownLibraryRoot = "/";
std::string ShownLibraryFolder(std::string folder);
// Shortens the text until it fits the label's width (its first 3 characters, "..." and the
// longest tail that fits; never a text of 7 characters or fewer) and sets it.
void FitTextIntoLabel(int labelSlot, std::string& text);
// The shortening alone, for a width in pixels and a text measure.
std::string ShortenTextToWidth(const std::string& text, int width, int (*measure)(const std::string&));

// The members' named routines.
void ScanMaterialLibrary();
void UpdateMaterialThumbScroll();
void FillMaterialFolderCombo();
void ChooseMaterialLibraryRoot();
void SelectRecentMaterialFolder(int k);
void ListColorMapFiles();
void UpdateColorMapScroll();
void FillColorMapFolderCombo();
void ChooseColorMapLibraryRoot();
void SelectRecentColorMapFolder(int k);

// Asks in a yes/no box over the owner window whether the library file named file (as shown) is
// to be deleted; true for yes.
bool ConfirmLibraryFileDelete(plat::WindowId owner, const std::string& file);

// The lower-case form of a name (ASCII letters only; UTF-8 sequences are kept).
std::string LowerAscii(std::string text);
