#pragma once
// Colour-map files (".QVC") of the colour-map library: a text file of the line layer with the
// magic "BRVK3D-QV-COLORMAP", the version and date lines and one ">COLORMAP" block (the count,
// the colour of entry 1, then each further entry's position as a fraction and its colour), ended
// by ">EOF". Saving, loading into the colour-range editor, deleting, and the gradient strips of
// the library's grid.
#include <string>

#include "ui/colormap_record.h"

// What reading a colour-map file gave.
enum class ColorMapFileRead { Read, Missing, WrongKind };
// Reads the file's ">COLORMAP" block into `map` (only the entries the file fills; count held
// in 1..30, positions in 1..100, colours in 0..255). A wrong magic, no block, or a block cut
// short or holding a line that is no number leaves `map` as it was and gives WrongKind.
ColorMapFileRead ReadColorMapFile(const std::string& path, ColorMapRecord& map);
// Writes the map to the path through the line layer's safe replacing; false when it failed (the
// old file then stays as it was).
bool WriteColorMapFile(const std::string& path, const ColorMapRecord& map);

// The save dialog, then SaveColorMapFile when a file was chosen; saved tells whether it wrote.
void SaveColorMapToLibrary(bool& saved);
// Writes ColorRangeWorkMap to CurrentFilePath; message 143 when the writing failed.
void SaveColorMapFile(bool& saved);
// Reads the selected library file into ColorRangeWorkMap and redraws the editor's bar; a file
// of the wrong kind gives message 142 and changes nothing.
void LoadColorMapFile();
// The thumbnail reader of the colour-map grid: the file's map as a gradient strip in the item's
// atlas cell (black when the file cannot be read).
void DrawColorMapThumbnail(const std::string& path, int item);
// The path of the selected library file (root + subfolder + name + ".qvc"); "" when none.
std::string SelectedColorMapPath();
