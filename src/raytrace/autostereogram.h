#pragma once
// Autostereograms: the ray tracer records one depth byte per pixel of a row (255 nearest, 0
// farthest or nothing), and each row is turned into dots that repeat at the separation the eyes
// need to see that depth. Columns that show the same point are linked, outward from the middle of
// the row (the left half leftwards, the right half rightwards), skipping points one eye cannot
// see; a column linked to itself receives a new dot.
#include <cstdint>
#include <vector>

// Per column: the column whose colour this column repeats.
inline std::vector<std::int16_t> StereoLinks;
// Result of the last hidden-surface test.
inline std::uint8_t StereoVisible = 0;

// Builds picture row CurrentRow from the depth bytes in RowBufferR over ViewRectLeft..ViewRectRight.
void BuildStereogramRow();
// Colours columns first..last (from last down to first when `direction` is 0, upwards when 1):
// a new dot or the colour of the linked column, into RowBufferR.. and the picture.
void ColorStereogramColumns(int direction, int first, int last);
// A new dot's colour by AutostereoMode into PixelRed, PixelGreen, PixelBlue and RowBufferR.. [column].
void StereogramDotColor(int column);
// The pattern picture's colour for the column of CurrentRow, into PixelRed, PixelGreen, PixelBlue.
void StereogramTileColor(int column);
