/*
 * Settles how one object appears in a shaded view and turns real colours into a record holding
 * both the reals and rounded bytes. LookOfObject decides visibility first: an outline-only object
 * leaves early with zero facet colour and stipple. For the others the facet colour must be chosen
 * before the stipple, whose level is worked out from it.
 */
#include "viewport/shaded_look.h"

#include <cmath>

#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"

ShadedLook LookOfObject(int n, const ViewportRecord& view, bool lit) {
    const ObjectRecord& rec = ObjectRecordTable[n];
    ShadedLook s;
    s.hidden = IsObjectHiddenAtFrame(n);
    const bool bonesTool = ToolMode == 10;
    s.passive = bonesTool && rec.BoneKind == 0 && rec.CarriesBones == 0;
    s.seeThrough = rec.CarriesBones != 0 && (bonesTool || view.SkinSeeThrough != 0);
    if (!s.Filled()) return s;
    if (lit || FacetObjectColor == 1) {
        s.facet[0] = MaterialColor1R[n], s.facet[1] = MaterialColor1G[n], s.facet[2] = MaterialColor1B[n];
    } else {
        for (int c = 0; c < 3; ++c) s.facet[c] = ViewportColors(3, c + 1);
    }
    const SurfaceRecord& surface = SurfaceRecordTable[n];
    if (s.seeThrough) {
        s.stipple = 2;
    } else if (surface.TransparentOn != 0 && TransparentOn != 0) {
        const double mean = (s.facet[0] + s.facet[1] + s.facet[2]) / 3;
        // Halves round to even: transparency 0.5 on a white facet gives 2.5, so level 2, while a
        // black facet gives 0 and stays solid.
        s.stipple = static_cast<int>(std::nearbyint(5 * surface.Transparency * mean));
    }
    return s;
}

WireColor WireColorFromReals(const double c[3]) {
    WireColor w;
    w.r = c[0], w.g = c[1], w.b = c[2];
    w.R = static_cast<int>(std::nearbyint(c[0] * 255));
    w.G = static_cast<int>(std::nearbyint(c[1] * 255));
    w.B = static_cast<int>(std::nearbyint(c[2] * 255));
    return w;
}
