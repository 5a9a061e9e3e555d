#pragma once
// The landscape editor's state, kept for the whole run: the parameters (with the keys of the
// landscape file beside them), the height field, the terrain picture and the state that no
// file stores; the reset, the grid dimensions of a resolution and the point and facet counts.
// The colour map is LandscapeColorMap (model/builtin_tables.h).
#include <cstdint>
#include <string>
#include <vector>

#include "model/table.h"

// ---- Parameters (file key; range) ----
inline std::int32_t LandscapeFormation = 0;              // ">FORMATION": 0 flat, 1 planet
inline double LandscapeWidth = 10000;                    // ">WIDTH": extent along x; 5..WorldLimit
inline double LandscapeDepth = 10000;                    // ">DEPTH": extent along z; 5..WorldLimit
inline std::int32_t LandscapeResolution = 100;           // ">RESOLUTION": points along the longer side; 25..1000
inline std::int16_t LandscapeGridX = 100;                // ">GRIDDIMENSION": points along x; 2..1000
inline std::int16_t LandscapeGridZ = 100;                //   and along z
inline double LandscapeHeight = 2500;                    // ">HEIGHT": highest terrain point
inline double LandscapeGroundLevel = 0;                  // ">GROUNDLEVEL": lowest terrain point
inline double LandscapeScale = 0.1;                      // ">SCALE": size of the features; 0.01..1
inline double LandscapeGridDX = 0, LandscapeGridDZ = 0;  // ">GRIDDX", ">GRIDDZ": point spacing
// "BOUNDINGBOX": the generated terrain's box.
inline double LandscapeMinX = 0, LandscapeMaxX = 0, LandscapeMinY = 0, LandscapeMaxY = 0;
inline double LandscapeMinZ = 0, LandscapeMaxZ = 0;
inline std::int32_t LandscapePedestal = 0;             // ">PEDESTAL": outer rings held at 0
inline std::int32_t LandscapeNoise = 1;                // ">NOISE": noise terrain on
inline double LandscapeNoiseInit = 0.97;               // ">NOISEINIT": seed; 0.01..1
inline std::int32_t LandscapeIteration = 6;            // ">ITERATION": octaves; 1..10
inline double LandscapeSmoothSlope = 0.5;              // ">SMOOTHSLOPE": 0.01..1
inline double LandscapeRuggedness = 0;                 // ">RUGGEDNESS": 0..1
inline std::int32_t LandscapeFlatBorder = 1;           // ">FLATBORDER"
inline double LandscapeFlatBorderRatio = 0.5;          // ">FLATBORDER_R": 0.01..1
inline std::int32_t LandscapeClip = 0;                 // ">CLIP"
inline double LandscapeClipHeight = 1;                 // ">CLIPHEIGHT"
inline std::int32_t LandscapePlateau = 0;              // ">PLATEAU"
inline double LandscapePlateauHeight = 1500;           // ">PLATEAUHEIGHT"
inline std::int32_t LandscapeLimitInterpolHeight = 0;  // ">LIMITINTERPOLHEIGHT" (mesh builder)
inline double LandscapeInterpolHeight = 0.75;          // ">INTERPOLHEIGHT" (mesh builder)
inline std::int32_t LandscapeDivision = 2;             // ">DIVISION": parts list index 0..4
inline std::int32_t LandscapePeak = 0;                 // ">PEAK"
inline double LandscapePeakFilter = 0.5;               // ">PEAKFILTER": 0.01..1
inline std::int32_t LandscapeDunes = 0;                // ">DUNES"
inline double LandscapeDunesFilter = 0.6;              // ">DUNESFILTER": 0.01..1
inline std::int32_t LandscapeDunesRows = 1;            // ">DUNESROWS": 1..20
inline double LandscapeDunesTurb = 0.15;               // ">DUNESTURB": 0..1
inline std::int32_t LandscapeCrater = 0;               // ">CRATER"
inline std::int32_t LandscapeCraterNo = 15;            // ">CRATERNO": 1..1000
inline double LandscapeCraterSize = 0.3;               // ">CRATERSIZE": 0.01..1
inline std::int32_t LandscapeCracks = 0;               // ">CRACKS"
inline std::int32_t LandscapeCracksNo = 3;             // ">CRACKSNO": 1..200
inline double LandscapeCracksLength = 0.3;             // ">CRACKSLENGTH": 0.01..1
inline std::int32_t LandscapeTerrace = 0;              // ">TERRACE"
inline std::int32_t LandscapeTerraceNo = 7;            // ">TERRACENO": 2..100
inline double LandscapeTerraceRatio = 0.5;             // ">TERRACERATIO": 0..1
inline std::int32_t LandscapeEditLimitYMax = 1;        // ">EDITLIMITYMAX": brush keeps h <= EditYMax
inline std::int32_t LandscapeEditLimitYMin = 1;        // ">EDITLIMITYMIN": brush keeps h >= EditYMin
inline double LandscapeEditYMax = 0;                   // ">EDITYMAX"
inline double LandscapeEditYMin = 0;                   // ">EDITYMIN"
inline std::int16_t LandscapeEdited = 0;               // ">EDITED": the brush changed the field

// ---- State that no file stores ----
inline std::int32_t LandscapeAddPlane = 0;       // the build also makes a grid plane
inline std::int32_t LandscapePlaceCamera = 1;    // the build aims the camera at the landscape
inline double LandscapePlanetRadius = 0;         // set by the generation
inline std::int32_t LandscapePreviewShaded = 1;  // the preview is lit
inline double LandscapeBrushRadius = 0.2;        // fraction of half the shorter side; 0.01..1
inline double LandscapeBrushStrength = 0.4;      // 0.01..1
inline std::int32_t LandscapeBrushMode = 1;      // 1..5
inline std::int32_t LandscapeBrushProfile = 1;   // 1..4
inline std::int32_t LandscapeBrushShape = 1;     // 1 circle, 2 rectangle
inline double LandscapeBrushTargetHeight = 50;   // the height brush action 3 works towards
inline std::uint8_t LandscapeGenerated = 0;      // generated once since the start

// The height field [1..LandscapeGridX, 1..LandscapeGridZ] (index 0 unused): i along +x, k from
// the far edge (+z) towards -z.
inline Table<float, 2> LandscapeHeights;
// The terrain picture: GridX x GridZ pixels of red, green, blue, rows in the order of k; empty
// while it does not exist.
inline std::vector<std::uint8_t> LandscapeImage;

// ---- The editor window's controls that this state shows itself in (0 while they do not
// exist; the editor window sets them as it builds its pages) ----
inline std::int16_t LandscapePage = 0;  // the page shown: 0 basic, 1 effects, 2 edit
inline int LandscapeCountsLabel = 0;    // the basic page's counts label
inline int LandscapeEditedMarker = 0;   // the label shown while LandscapeEdited is set
inline int LandscapeColorMapBar = 0;    // the colour-map bar under the preview
inline int LandscapeShadeCheck = 0;     // the preview-shading check box (the height readout's row)

// Sets every parameter that has a reset value to it; leaves the resolution and grid, the ground
// level, spacing and box, the division, the brush limits, LandscapeEdited, the colour map, the
// height field and the unstored state alone.
void ResetLandscapeParameters();
// The landscape state at program start: the reset, then the start values that differ from it,
// the height field for a 100 x 100 grid.
void SetLandscapeStartValues();
// The grid dimensions for resolution r: the longer side gets r points, the shorter the nearest
// integer of r shorter / longer (at least 2); both r when width and depth differ by at most 0.01.
void LandscapeGridDimensions(int r, std::int16_t& gridX, std::int16_t& gridZ);
// "Pnt: 100 * 100    Fac: 19602" ("Pkt: " for the language code "D").
std::string LandscapeCountsText(int gridX, int gridZ);
// Shows the counts on the basic page's counts label; does nothing on the other pages.
void ShowLandscapeCounts(int gridX, int gridZ);
// Brings the grid to the current resolution; on a change the heights and the picture are
// zeroed and the counts shown.
void ResizeLandscapeGrid();
