#pragma once
// How one object looks in a shaded view, plane or camera: whether it is only outlined (switched
// off at the frame, or a plain object in the bones tool), seen through (a skin), the colour its
// facets start from and the stipple level that stands for its transparency.
#include "viewport/wire_walk.h"  // WireColor

struct ViewportRecord;

struct ShadedLook {
    bool hidden = false;      // off at the current frame: a dim outline, no fill, no marks
    bool passive = false;     // neither skin nor bone in the bones tool: an outline, no fill
    bool seeThrough = false;  // a skin in the bones tool or with the view's see-through switch
    double facet[3] = {0, 0, 0};  // lit: material colour 1; unlit: it or colour 3 (FacetObjectColor)
    int stipple = 0;              // 0 solid, 1..5 a mask (only for filled objects)

    bool Filled() const { return !hidden && !passive; }
};

// The look of object n in `view`; `lit` for shadings 3 and 4. A see-through skin gets level 2
// (the even neighbour of 2.5); a transparent material, while the render's transparency is on,
// round(5 x transparency x the mean of the facet colour).
ShadedLook LookOfObject(int n, const ViewportRecord& view, bool lit);

// A colour of reals 0..1 in both forms, the bytes rounded.
WireColor WireColorFromReals(const double c[3]);
