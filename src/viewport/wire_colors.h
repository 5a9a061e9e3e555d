#pragma once
// The colours every viewport drawing takes its wires from: an object's wire colour (current,
// selected or other object, softened in the bones tool), the colour of selected facets set off
// against a given colour, and the grid colour of the editors' drawing areas.
#include <cstdint>

// Viewport colour k (1 wires, 2 selected wires, 3 bone-bound points, 4 background, 6 current
// object, 7 selected facets) as bytes: each real channel x 255, rounded.
void ViewportColorBytes(int k, int& r, int& g, int& b);

// Colour 6 for the current object of the group, 2 for a selected one, else 1. In the bones tool
// an object that is no bone goes halfway to the background, and one carrying bones lighter
// again (reals + 0.2 up to 1, bytes + 50 with 205 and above becoming 255).
void ObjectWireColorGL(int n, double& r, double& g, double& b);
void ObjectWireColorGDI(int n, int& r, int& g, int& b);

// Colour 7, with one channel moved by 0.4 when it lies within 0.15 of the given colour in
// every channel; the result replaces the arguments.
void ContrastingColor(double& r, double& g, double& b);

// Each background byte + 45 when it is at most 210, else - 45, as a colour value 0x00BBGGRR.
std::uint32_t GridColor();

// A hidden object's colour: 20 % of its own over 80 % of the background, per channel.
void DimToBackground(double& r, double& g, double& b);
// ObjectWireColorGDI, with hidden faded the same way on bytes (rounded down).
void ObjectWireColorBytes(int n, bool hidden, int& r, int& g, int& b);
// The colour of the lines and points that follow: object n's wire colour (faded when hidden) as
// the OpenGL colour in OpenGL mode, else as the own rasteriser's RasterColor.
void SetObjectLineColor(int n, bool hidden);
