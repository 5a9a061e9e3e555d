#pragma once
// The project library: a modal window (Win_4, owner 56) that shows the project files (".QVO")
// of a library folder by the thumbnails stored in them, and opens, merges, saves and deletes
// projects there through the program's file commands. It is member 0 of the libraries'
// thumbnail browser (materials/library_browser.h), which draws, scrolls and lists the grid and
// keeps the roots.

// Builds the window, runs its loop until it is closed and cleans up; after a project was
// opened or merged from it the current tool refreshes its state for the new scene.
void RunProjectLibrary();
// Creates the window's controls; the group box is groupHeight high.
void BuildProjectLibraryWindow(int groupHeight);
// The window's loop (help topic 6; the close box acts as the close button, command 99) and its
// command switch: 1 root, 2 recent roots, 5 open, 6 merge, 7 save, 8 save group, 9 delete,
// 99 close.
void RunProjectLibraryLoop();
void HandleProjectLibraryCommand();
// Opens (CommandOpenMerge[0]) or merges (CommandOpenMerge[1]) the selected project through the
// file command, as if it had been dropped on the main window; the window stays open.
void OpenLibraryProject(int fileCommand);
// Makes recent root k of the project library current (k: the entry of its recent-roots menu).
void SelectRecentProjectFolder(int k);
