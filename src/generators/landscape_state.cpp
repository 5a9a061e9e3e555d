/*
 * Sets the landscape editor's shared variables to their defaults and keeps the grid dimensions,
 * the height field and the picture in step. SetLandscapeStartValues runs the reset first and then
 * adds the values the reset leaves alone. ResizeLandscapeGrid takes its size from
 * LandscapeGridDimensions, reallocates on a change and passes the new size on to the counts label.
 */
#include "generators/landscape_state.h"

#include <algorithm>
#include <cmath>

#include "model/program_paths.h"
#include "ui/control_paint.h"
#include "ui/labels.h"

void ResetLandscapeParameters() {
    LandscapeFormation = 0;
    LandscapeWidth = 10000;
    LandscapeDepth = 10000;
    LandscapeHeight = 2500;
    LandscapeScale = 0.1;
    LandscapePedestal = 0;
    LandscapeNoise = 1;
    LandscapeNoiseInit = 0.97;
    LandscapeIteration = 6;
    LandscapeSmoothSlope = 0.5;
    LandscapeRuggedness = 0;
    LandscapeFlatBorder = 1;
    LandscapeFlatBorderRatio = 0.5;
    LandscapeClip = 0;
    LandscapeClipHeight = 1;
    LandscapePlateau = 0;
    LandscapePlateauHeight = 1500;
    LandscapeLimitInterpolHeight = 0;
    LandscapeInterpolHeight = 0.75;
    LandscapePeak = 0;
    LandscapePeakFilter = 0.5;
    LandscapeDunes = 0;
    LandscapeDunesFilter = 0.6;
    LandscapeDunesRows = 1;
    LandscapeDunesTurb = 0.15;
    LandscapeCrater = 0;
    LandscapeCraterNo = 15;
    LandscapeCraterSize = 0.3;
    LandscapeCracks = 0;
    LandscapeCracksNo = 3;
    LandscapeCracksLength = 0.3;
    LandscapeTerrace = 0;
    LandscapeTerraceNo = 7;
    LandscapeTerraceRatio = 0.5;
}

void SetLandscapeStartValues() {
    ResetLandscapeParameters();
    LandscapeFormation = 0;
    LandscapeAddPlane = 0;
    LandscapePlaceCamera = 1;
    LandscapePreviewShaded = 1;
    LandscapeBrushRadius = 0.2;
    LandscapeBrushStrength = 0.4;
    LandscapeEditLimitYMax = LandscapeEditLimitYMin = 1;
    LandscapeBrushTargetHeight = 50;
    LandscapeBrushMode = LandscapeBrushProfile = LandscapeBrushShape = 1;
    LandscapeDivision = 2;
    LandscapeResolution = 100;
    LandscapeGridX = LandscapeGridZ = 100;
    LandscapeHeights.Dim(100, 100);
    // Every other value starts at 0.
    LandscapeGroundLevel = 0;
    LandscapeGridDX = LandscapeGridDZ = 0;
    LandscapeMinX = LandscapeMaxX = LandscapeMinY = LandscapeMaxY = LandscapeMinZ = LandscapeMaxZ = 0;
    LandscapeEditYMax = LandscapeEditYMin = 0;
    LandscapeEdited = 0;
    LandscapePlanetRadius = 0;
    LandscapeGenerated = 0;
}

// With width 10000, depth 5000 and r = 100 the shorter side gets lround(0.5 * 100) = 50 points, so
// the grid is 100 x 50.
void LandscapeGridDimensions(int r, std::int16_t& gridX, std::int16_t& gridZ) {
    const double w = LandscapeWidth, d = LandscapeDepth;
    if (std::abs(w - d) <= 0.01) {
        gridX = gridZ = static_cast<std::int16_t>(r);
        return;
    }
    const double shorter = std::min(w, d), longer = std::max(w, d);
    // At least 2 points, because a single row has no cells: 5 by 10000 at r = 100 gives 0.05,
    // which rounds to 0 and is raised to 2.
    const int n = std::max(2, static_cast<int>(std::lround(shorter / longer * r)));
    gridX = static_cast<std::int16_t>(w > d ? r : n);
    gridZ = static_cast<std::int16_t>(w > d ? n : r);
}

std::string LandscapeCountsText(int gridX, int gridZ) {
    // Two triangles per grid cell, with one cell fewer than points along each side: 100 x 50
    // points give 2 * 99 * 49 = 9702.
    const long facets = 2L * (gridX - 1) * (gridZ - 1);
    return std::string(LanguageCode == "D" ? "Pkt: " : "Pnt: ") + std::to_string(gridX) + " * " +
           std::to_string(gridZ) + "    Fac: " + std::to_string(facets);
}

void ShowLandscapeCounts(int gridX, int gridZ) {
    // The slot is tested before ControlWindow is called with it.
    if (LandscapePage != 0 || LandscapeCountsLabel <= 0 || ControlWindow(LandscapeCountsLabel) == -1) return;
    SetLabelText(LandscapeCountsLabel, LandscapeCountsText(gridX, gridZ));
}

void ResizeLandscapeGrid() {
    std::int16_t nx = 0, nz = 0;
    LandscapeGridDimensions(LandscapeResolution, nx, nz);
    // Equal dimensions keep the heights and the picture, as when width and depth change in the
    // same ratio.
    if (nx == LandscapeGridX && nz == LandscapeGridZ) return;
    LandscapeGridX = nx;
    LandscapeGridZ = nz;
    // Three bytes per pixel, so 100 x 50 takes 15000; the cast comes first so that the whole
    // product is computed as size_t.
    LandscapeImage.assign(static_cast<std::size_t>(nx) * nz * 3, 0);
    LandscapeHeights.Dim(nx, nz);
    ShowLandscapeCounts(nx, nz);
}
