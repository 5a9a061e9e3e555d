#pragma once
// Cloud layers of the sky: each layer is fractal 2-D value noise over its own
// density table (CloudDensityTables row = layer), laid on a shell of radius
// 2560 around an earth of radius 2545 seen from the earth's surface, so that
// clouds crowd towards the horizon. Layers drift, are displaced by turbulence,
// may be limited to a soft stripe, fade with distance and are shaded by the
// suns through the density drop towards each sun.
#include <cstdint>

// The unit world-space direction of the sky sample (y >= 0) and the point
// where it meets the current layer's shell; one pair per thread.
inline thread_local double SkyDirX = 0, SkyDirY = 1, SkyDirZ = 0;
inline thread_local double CloudPointX = 0, CloudPointY = 0, CloudPointZ = 0;

// Fills the density tables of layers 0..CloudLayerLast from their Random (the
// seed x 100) and Frequency (1: the seeded values as they are; lower values
// sharpen them with a gain curve and punch holes of -1).
void BuildCloudDensityTables();

// The distance along SkyDirX.. to the shell of `layer` (scaled by its Height),
// the cloud point there and, with suns, the directions and sample points
// towards each sun.
void CloudShellPoint(double& distance, std::int16_t layer);

// Lays the layers 0..CloudLayerLast in draw order over the colour (R, G, B)
// seen along SkyDirX..; returns the cloud cover, the sum of the layers' opacities.
double LayCloudLayers(double& R, double& G, double& B);
