#pragma once
// The DXF import driver: the file at CurrentFilePath checked, then read section by section into
// the scene (replacing it when ReplaceScene is odd, adding to it otherwise), and the closing
// steps of an import. A binary DXF, a missing file, or a file that is cut short, holds a group
// code or coordinate that is no number or a polygon mesh whose header claims more vertices than
// follow it, is refused with a message naming it, before the scene is touched. The file ends
// at the group code 0 with "EOF" (or where its bytes end), not at a text "EOF" under another code.
#include <string>

// The signature that opens a binary DXF file (its first line).
inline constexpr const char* DxfBinarySignature = "AutoCAD Binary DXF";

// The name the objects of a file are named after: the file name behind the last "/" or "\",
// without what follows its last "."; a name without a dot keeps at most its first 8 characters.
std::string DxfBaseNameOf(const std::string& path);

// Reads the file at CurrentFilePath into the scene. True once it was read; false when it was
// refused and the scene kept as it was.
bool ImportDxfFile();

// Walks the sections of the file open on channel 1: the LAYER table of the TABLES section and
// the ENTITIES section (made into objects after ImportBaseObjectCount), then scales and
// finishes the new objects. Nothing behind the ENTITIES section is read.
void ReadDxfSections();
