#pragma once
// The material library: the material files (".MAT") of the library folder in the material
// editor's grid (member 1 of the libraries' thumbnail browser, materials/library_browser.h), and
// the editor's commands that save the edited material into it, load a library material into the
// edited object and delete a library file.

// The editor's library commands: 52 save, 53 load (also the grid's double-click), 195 delete.
void RunMaterialLibraryCommand(int command);

// The save dialog in the library folder, proposing the name saved or loaded last; then
// SaveMaterialFile (materials/material_file.h) with the chosen path. `saved` as there.
void SaveMaterialToLibrary(int n, bool& saved);
// Reads the library file of the selected item into object n when the file is whole; true when it
// was read. Nothing happens when no item is selected; a refused file changes nothing (message 142).
bool LoadMaterialFile(int n);
// The grid's double-click: loads the selected material unless a preview is rendering.
void LoadMaterialOnDoubleClick();
