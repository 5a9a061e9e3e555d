#pragma once
// The landscape editor's preview: the height field as a top view, one pixel per grid point
// coloured by LandscapeColorMap by height, lit from a fixed direction when LandscapePreviewShaded
// is on, clipped ground as water, scaled into PreviewBuffer and drawn centred in PreviewWindow
// with margins; the lowest and highest height as the colour-map bar's legend.

// With recompute the picture is computed into LandscapeImage and scaled into PreviewBuffer;
// without, the scaled picture is only drawn again. Nothing happens without the picture or the
// preview buffer.
void DrawLandscapePreview(bool recompute);
// The unit normal at grid point (i, j): the upward cross products of the mesh triangles that
// meet there, summed (larger triangles weigh more) and normalised.
void LandscapeGridNormal(int i, int j, double& nx, double& ny, double& nz);
// Height (i, j) of a planet as it is shown and built: rows 1 and nz take the pole heights top
// and bottom; columns below nx div 4 blend towards the opposite side of the seam, rows within
// nz div 4 of a pole towards the pole.
double PlanetBlendedHeight(int i, int j, double top, double bottom);
// The mean height of grid row j (a planet's pole height for rows 1 and nz).
double LandscapeRowMean(int j);
// The picture's size and place in the preview frame: w x h pixels at (ox, oy).
struct LandscapePreviewPlacement {
    int w = 0, h = 0, ox = 0, oy = 0;
};
LandscapePreviewPlacement PlaceLandscapePreview();
