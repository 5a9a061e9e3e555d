#pragma once
// The plane views' wireframe and boxes as one walk of decisions over the scene, drawn through a
// back end: the own rasteriser into the viewport's picture, or OpenGL into its bitmap. The two
// differ only in how a line, a point square, a selected facet or a box reaches the pixels.
#include <cstdint>

// One drawing colour in both forms: reals 0..1 for OpenGL, bytes for the own rasteriser.
struct WireColor {
    double r = 0, g = 0, b = 0;
    int R = 0, G = 0, B = 0;
};

// Object n's wire colour; a hidden object 20 % of it over 80 % of the background (the bytes
// taken down to whole numbers).
WireColor ObjectWireColor(int n, bool hidden);
// Viewport colour k.
WireColor ViewportWireColor(int k);

class WireBackEnd {
public:
    virtual ~WireBackEnd() = default;
    // The background layers under the objects (fill or gradient, grid, backdrop).
    virtual void PrepareSurface() = 0;
    virtual void FinishSurface() {}
    // The picture as it stands taken aside, just before the walk's object `keepAt`.
    virtual void KeepPicture() {}
    virtual void SetColor(const WireColor& c) = 0;
    // A line between screen points; `clip` when an end may lie outside the client area.
    virtual void Line(int x1, int y1, int x2, int y2, bool clip) = 0;
    // True when an unclipped line puts the same pixels whichever end it starts from, and every
    // line, point square and selected facet puts pixels of the one colour last set: a facet pass
    // then draws an edge two facets share once.
    virtual bool LinesEitherWay() const { return false; }
    // The outline of the square (x - half, y - half) .. (x + half, y + half).
    virtual void Square(int x, int y, int half) = 0;
    // A selected facet between projected points a, b, c, stippled; `clip` as for lines.
    virtual void StippledTriangle(int a, int b, int c, bool clip) = 0;
    // A box's outline through two opposite screen corners.
    virtual void Box(int x1, int y1, int x2, int y2) = 0;
};

// Objects `from`..ObjectCount; the background layers only when `from` is 1 (a later start draws
// over a picture that already holds them and the objects before `from`). KeepPicture is called
// when the walk reaches object `keepAt` (0: never).
void WalkPlaneWireframe(WireBackEnd& out, int from = 1, int keepAt = 0);
void WalkObjectBoxes(WireBackEnd& out);
