#pragma once
// The camera view drawn shaded (shading 2 unlit and flat, 3 lit and flat, 4 lit and smooth): one
// walk of decisions over the scene moved into camera space, with two back ends, the own
// rasteriser and OpenGL, that differ only in how the surface is prepared, a polygon filled, an
// outline drawn and the overlays framed. Hidden surfaces are left to the depth buffer, in object
// and facet order; transparency is drawn through the stipple masks.
//
// The caller sets ShadedCameraDrawing (and, for the lit shadings, collects the active lights)
// before, and moves the scene back with TransformSceneToWorld after. The pass leaves
// ClipCarriesValues clear, ObjectInterpolationOn as it found it and, in the lit shadings at an
// animation frame, LightOn cleared for the lights switched off at that frame.
#include "viewport/wire_walk.h"  // WireColor

class ShadedCameraBackEnd {
public:
    virtual ~ShadedCameraBackEnd() = default;
    // Background, backdrop and a cleared depth buffer under the objects.
    virtual void PrepareSurface() = 0;
    virtual void SetColor(const WireColor& c) = 0;
    // 0 opaque, 1..5 the stipple mask of the fills that follow.
    virtual void SetStipple(int level) = 0;
    // The polygon of n vertices in PolyPointListA (columns), PolyPointListB (rows) and
    // PolyPointListC (depths), in the current colour.
    virtual void FillFlat(int n) = 0;
    // The same with the colours rgb[k] (0..1) at the vertices, interpolated between them.
    virtual void FillSmooth(int n, const double (*rgb)[3]) = 0;
    // The polygon's edges one depth unit nearer than its fill: all of them, or those from vertex
    // i to i + 1 (the last to 0) whose bit i of `hidden` is clear.
    virtual void Outline(int n, bool all, unsigned hidden) = 0;
    // Around the light symbols and key paths drawn over the objects.
    virtual void BeginOverlays() = 0;
    virtual void EndOverlays() = 0;
};

void WalkShadedCamera(ShadedCameraBackEnd& out);

// Into the current viewport's picture and depth buffer.
void DrawObjectsShaded();
// Through OpenGL into the current drawing surface.
void DrawObjectsShadedGL();
