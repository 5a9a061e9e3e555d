#pragma once
// The shaded plane views (shading 2 flat unlit, 3 flat lit, 4 smooth lit) as one walk of
// decisions over the scene with two back ends, OpenGL and the own rasteriser, that differ only in
// how a facet, a line or a mark reaches the pixels. Hidden surfaces are left to the depth buffer;
// transparency is drawn through the stipple masks.
#include <cstdint>

#include "viewport/wire_walk.h"

class SolidBackEnd {
public:
    virtual ~SolidBackEnd() = default;
    // Background, grid and backdrop under the objects, and a cleared depth buffer.
    virtual void PrepareSurface() = 0;
    virtual void SetColor(const WireColor& c) = 0;
    // 0 opaque, 1..5 the stipple mask of the fills that follow.
    virtual void SetStipple(int level) = 0;
    // The facet whose corners stand in PolyPointListA/B/C (and, for smooth facets, whose world
    // positions and corner normals stand in ClipListX..Z and ClipVertexValuesA); false when it
    // leaves nothing to draw. `outside` when a corner lies outside the client area.
    virtual bool PrepareFacet(bool outside) = 0;
    virtual void FillFlat() = 0;
    // Colours at the polygon's vertices: `shade` lights vertices 0..n - 1, in order, from their
    // world positions and normals into rgb (0..1).
    virtual void FillSmooth(void (*shade)(int n, double (*rgb)[3])) = 0;
    // A line between screen points with depths; `clip` when a corner of its facet is outside.
    virtual void Line(int x1, int y1, int z1, int x2, int y2, int z2, bool clip) = 0;
    // A facet normal's line (ends already floored, depths + 1).
    virtual void NormalLine(int x1, int y1, int z1, int x2, int y2, int z2) = 0;
    // A square outline of the half size around a point at depth z.
    virtual void Square(int x, int y, int z, int half) = 0;
    // Extra depth of a patch surface's control points.
    virtual int ControlPointLift() const = 0;
};

void WalkPlaneSolid(SolidBackEnd& out);
