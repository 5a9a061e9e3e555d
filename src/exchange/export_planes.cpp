#include "exchange/export_planes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/pool_tables.h"
#include "model/scene_tables.h"

namespace {

using Vec = std::array<double, 3>;

Vec Minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
bool Normalize(Vec& v) {
    const double length = std::sqrt(Dot(v, v));
    if (!(length > 0) || !std::isfinite(length)) return false;
    for (double& c : v) c /= length;
    return true;
}
Vec PointAt(std::int32_t p) { return {PointX[p], PointY[p], PointZ[p]}; }

bool Written(int n, int mode) {
    return ObjectKind[n] <= KindLastGeometric && (mode != 2 || ObjectVisible(ObjectGroup, n) == 1);
}

struct Range {
    double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
    void Take(double x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    double Width() const { return hi - lo; }
};

// The box of the points of the objects the export writes beside its planes; false for none.
bool OtherObjectsBox(int mode, std::array<Range, 3>& box) {
    bool any = false;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!Written(n, mode) || ObjectKind[n] == KindPlane) continue;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            const Vec v = PointAt(p);
            for (int a = 0; a < 3; ++a) box[static_cast<std::size_t>(a)].Take(v[static_cast<std::size_t>(a)]);
            any = true;
        }
    }
    return any;
}

// The unit normal of plane n from its largest facet; false when it has no facet of any area.
bool PlaneNormal(int n, Vec& normal) {
    double best = 0;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const Vec a = PointAt(FacetCornerA[f]);
        const Vec c = Cross(Minus(PointAt(FacetCornerB[f]), a), Minus(PointAt(FacetCornerC[f]), a));
        const double area = Dot(c, c);
        if (area > best) best = area, normal = c;
    }
    return best > 0 && Normalize(normal);
}

// Maps x from the plane's range onto the footprint's, where the footprint is narrower.
double Drawn(double x, const Range& plane, const Range& footprint) {
    if (plane.Width() <= footprint.Width()) return x;
    return footprint.lo + (x - plane.lo) * (footprint.Width() / plane.Width());
}

}  // namespace

ExportPlaneScope::ExportPlaneScope(int mode) {
    std::array<Range, 3> box;
    if (!OtherObjectsBox(mode, box)) return;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!Written(n, mode) || ObjectKind[n] != KindPlane || ObjectLastPoint[n] < ObjectFirstPoint[n]) continue;
        Vec normal{};
        if (!PlaneNormal(n, normal)) continue;
        // Axes within the plane: world X laid into it (world Z where X stands along the normal).
        Vec u = Minus({1, 0, 0}, {normal[0] * normal[0], normal[0] * normal[1], normal[0] * normal[2]});
        if (Dot(u, u) < 0.5) u = Minus({0, 0, 1}, {normal[2] * normal[0], normal[2] * normal[1], normal[2] * normal[2]});
        if (!Normalize(u)) continue;
        const Vec v = Cross(normal, u);
        const Vec origin = PointAt(ObjectFirstPoint[n]);

        Range planeU, planeV, footU, footV;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            const Vec d = Minus(PointAt(p), origin);
            planeU.Take(Dot(d, u));
            planeV.Take(Dot(d, v));
        }
        for (int corner = 0; corner < 8; ++corner) {
            const Vec c{corner & 1 ? box[0].hi : box[0].lo, corner & 2 ? box[1].hi : box[1].lo,
                        corner & 4 ? box[2].hi : box[2].lo};
            footU.Take(Dot(Minus(c, origin), u));
            footV.Take(Dot(Minus(c, origin), v));
        }
        // A footprint flat in one direction (the scene seen edge on) is as wide there as in the
        // other; one flat in both (a single point) gives the plane no size to take.
        if (footU.Width() <= 0 && footV.Width() <= 0) continue;
        if (footU.Width() <= 0) footU = {footU.lo - footV.Width() / 2, footU.hi + footV.Width() / 2};
        if (footV.Width() <= 0) footV = {footV.lo - footU.Width() / 2, footV.hi + footU.Width() / 2};
        if (planeU.Width() <= footU.Width() && planeV.Width() <= footV.Width()) continue;

        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            const Vec point = PointAt(p);
            const Vec d = Minus(point, origin);
            const double a = Drawn(Dot(d, u), planeU, footU), b = Drawn(Dot(d, v), planeV, footV), w = Dot(d, normal);
            points_.push_back(p);
            kept_.push_back(point);
            PointX[p] = origin[0] + a * u[0] + b * v[0] + w * normal[0];
            PointY[p] = origin[1] + a * u[1] + b * v[1] + w * normal[1];
            PointZ[p] = origin[2] + a * u[2] + b * v[2] + w * normal[2];
        }
    }
}

ExportPlaneScope::~ExportPlaneScope() {
    for (std::size_t k = 0; k < points_.size(); ++k) {
        const std::int32_t p = points_[k];
        PointX[p] = kept_[k][0];
        PointY[p] = kept_[k][1];
        PointZ[p] = kept_[k][2];
    }
}
