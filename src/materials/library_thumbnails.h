#pragma once
// The thumbnail readers of the material and project libraries: each copies the 80 x 60 picture
// stored in a file into the file's cell of its grid's atlas (item i in atlas column (i - 1) mod
// 10, row (i - 1) div 10).
//
// Both read only as far as they must and never beyond the file: lines are read up to a bounded
// length, typed blocks are passed over by their counts, the end of the file ends the search, and
// of a picture cut short only the rows read whole are copied.
#include <string>

// A material file of version 8 or later gives its thumbnail; an older one, which carries none,
// fills the cell with the shadow colour. A file of another kind, a thumbnail of another size or
// none leaves the cell black.
void ReadMaterialThumbnail(const std::string& path, int item);

// A project file (any of the three magics) of version 10 or later gives the thumbnail stored
// before its render settings. Whatever is not copied (an unreadable file, an older version,
// another size, no thumbnail before ">SETTING", the rows after a cut) shows the shadow colour.
void ReadProjectThumbnail(const std::string& path, int item);
