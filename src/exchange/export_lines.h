#pragma once
// The line output of the text exporters (RAW, VRML, DXF, DirectX text): every line ends in CR
// then LF, the opposite order of the program's own files, and is charged against the disk
// budget of the line layer (project/line_layer.h). The file is written through the line layer's
// temporary file beside the target, which takes the target's place only when the export is whole:
// an export that fails, however far it got, leaves an older file of that name as it was.
#include <cstdint>
#include <string_view>

// One line on channel 1, charged its length + 2. Writes nothing and sets WriteFailed when the
// budget would not stay above zero; does nothing once WriteFailed is set. A line of any length
// is written whole.
void WriteExportLine(std::string_view text);
// n right-aligned in six characters ("    65").
void WriteExportIntLine(std::int16_t n);
// x rounded to 10 places as the line layer writes reals, with ".0" added to its digits when the
// text holds no point (3 gives "3.0", 1e20 "1.0e+20").
void WriteExportRealLine(double x);
// The opening steps of an export of CurrentFilePath: the path check (read-only refused), the
// hourglass, ProjectFilePath, the budget and the file. False when the path was refused; the
// exporter then writes nothing and only closes the channel.
bool BeginExportFile();
// The closing steps: the file takes its place when whole; otherwise the temporary file goes,
// the old file stays, and the message naming the file waits for the next loop turn
// (MessageState back to 0). Restores the arrow pointer.
void EndExportFile();
