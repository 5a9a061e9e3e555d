#pragma once
// RAW triangle files: a line of text names an object, every following line of nine numbers is
// one triangle of it (x y z of its three corners). Read into new two-sided meshes, corner by
// corner through the shared point merging and scaling of exchange/dxf/import_points.h, and
// written from the scene's meshes. Lines end in CR, LF, CR LF or LF CR when read and in CR LF
// when written; coordinates are taken and written as they stand.
#include <array>
#include <cstdint>
#include <string>

// The results of ReadRawLine.
inline std::int16_t RawTokenCount = -1;    // values found; -1 for an empty line
inline std::uint8_t RawEndOfFile = 0;      // the file ended while the line was read
inline std::string RawLineText;            // the line as read, untrimmed and whole
inline std::array<double, 10> RawValue{};  // values 1..9
inline bool RawValuesFinite = true;        // every value taken is a finite number

// Reads the next line of file channel 1. The line is trimmed of blanks; values are split off at
// blanks: each of the first eight counts only when a blank follows it, and once eight are taken
// the rest of the line is the ninth (read as the number at its start). Text that is no number
// reads as 0. So nine numbers give 9, ten give 9 as well, "1 2 3" gives 2, a one-word name 0.
void ReadRawLine();

// Reads the file at CurrentFilePath into the scene: replacing it when ReplaceScene is odd,
// adding to it otherwise. A file that is missing, holds bytes that are no text, a triangle
// value that is no finite number, or no triangle of three different corners (so no object) is
// refused with a message naming it, before the scene is touched. Triangles before the first name line go into an object named after the file.
// True once the file was read into the scene; false when it was refused and the scene kept.
bool ImportRawFile();

// Writes the file at CurrentFilePath: mode 1 every geometric object, 2 only those visible in
// the current object group; a name line, a line per facet, an empty line between objects. Every
// name line reads back as a name: an empty name is written as the object's default name, and
// the blanks of a name from its eighth run of blanks on (which would read as a triangle's nine
// values) and its control bytes as "_". Ground planes go out no larger than the rest of the
// scene (exchange/export_planes.h).
void ExportRawFile(int mode);

// The name an import gives the object of a file's first triangles: the file's name after the
// last "/" or "\" without its extension, at most 255 characters.
std::string RawFileObjectName(const std::string& path);
