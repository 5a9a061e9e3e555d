#pragma once
// The shaping effects of the landscape generation. Dunes and peak mix a profile into the raw
// height of one grid point (world x, z); craters, terraces and cracks work on the whole height
// field in place. Craters draw from the shared seedable generator, cracks from the program's own
// generator, both seeded from LandscapeNoiseInit, so the same parameters give the same terrain.

// Rows of dunes turned by 25 degrees, meandering, with noise turbulence.
void ApplyLandscapeDunes(double& h, double x, double z);
// One mountain in the middle of the field.
void ApplyLandscapePeak(double& h, double x, double z);
// Bowls with raised rims; widen the height range by every height they write.
void ApplyLandscapeCraters();
// Flat steps with risers over the lower part of the height range.
void ApplyLandscapeTerraces();
// Random walks from seeded start points, cut into the field; the height range stays.
void ApplyLandscapeCracks();
// One segment of a crack from grid point (c0, r0) to (c1, r1), two passes one row (or
// column) on; the end point is left to the next segment.
void DrawCrackLine(int c0, int r0, int c1, int r1);
// Lowers grid point (c, r) by w times the crack depth; points off the grid are skipped.
void DeepenCrackPoint(int c, int r, double w);

// World position of grid column i and row j (the generation's spacing).
double LandscapePointX(int i);
double LandscapePointZ(int j);
// Widens LandscapeMinY..LandscapeMaxY by h.
void WidenLandscapeRange(double h);
