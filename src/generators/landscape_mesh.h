#pragma once
// The landscape editor's height field as scene objects: a flat grid of two triangles a cell,
// optionally standing on a pedestal, or a planet lathed from a half circle and pushed out by the
// heights. Both can drop what lies below the clip height, shade flat above the interpolation
// limit, carry the colour map as a gradient texture and be cut into parts of their own.
//
// Grid notation: nx = LandscapeGridX, nz = LandscapeGridZ, H(i, j) the height field, dx, dz the
// spacing, W, D the width and depth, R the planet radius. MeshMarkByte marks points during a
// build: in the flat form 1 = no triangle uses the point yet; in the planet form bit 0 = below
// the clip height, bit 1 = above the interpolation limit.

// Builds the landscape or planet as the newest object (and its parts). The caller has made room
// for nx nz + 1 points and 2 (nx - 1)(nz - 1) facets; without that room, or at the object limit,
// message 137 is queued and nothing is built. When clipping leaves no triangle nothing is
// added. The landscape box is the same afterwards as before.
void BuildLandscapeObject();
// Whether the grid makes a planet with a volume: at least three columns round its axis (nx 4)
// and one row between its poles (nz 3). BuildLandscapeObject builds nothing otherwise.
bool PlanetGridHasVolume();

// The planet's sphere as the points and triangles of object ObjectCount: the half circle from
// the north to the south pole in the profile buffers, lathed and welded.
void BuildPlanetSphere();
// The lathe of the profile's `rows` points about the y axis in nx - 1 columns, column q turned
// by q x 360 / (nx - 1) degrees; one triangle a column at each pole, two a cell between.
void BuildPlanetLathe(int rows);

// Removes the marked points of the newest object, renumbers its triangle corners and sets the
// landscape box to the points kept.
void RemoveUnusedLandscapePoints();

// Cuts flat landscape n (its last point used by no triangle) into LandscapeDivision + 1 tiles a
// side; the tile with the highest point stays in n, every other becomes an object named after n
// with "_2", "_3", ..., one tree level below it.
void SplitLandscapeIntoParts(int n);
// Cuts planet n into boxes (2 x 2 x 1, 2 x 2 x 2, 3 x 3 x 2 or 3 x 3 x 3 in x, z, y for the
// divisions 1 to 4); the box at the lowest x, z and y stays in n.
// Both make room for each part's points before it is cut; the object limit or room that cannot
// be had stops the cutting with one message 137, the parts made so far staying.
void SplitPlanetIntoParts(int n);
