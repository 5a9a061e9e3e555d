#include "render/facet_preparation.h"

#include <array>
#include <cmath>
#include <vector>

#include "model/pool_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"
#include "viewport/camera_space.h"

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;

struct Unit {
    double x = 0, y = 0, z = 0;
};

void PlaneOfFacet(std::int32_t f, Unit& unit) {
    const std::int32_t a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
    const double ux = PointX[b] - PointX[a], uy = PointY[b] - PointY[a], uz = PointZ[b] - PointZ[a];
    const double vx = PointX[c] - PointX[a], vy = PointY[c] - PointY[a], vz = PointZ[c] - PointZ[a];
    const double nx = uy * vz - uz * vy, ny = uz * vx - vz * ux, nz = vy * ux - uy * vx;
    FacetNormalX[f] = nx, FacetNormalY[f] = ny, FacetNormalZ[f] = nz;
    FacetPlaneD[f] = PointX[a] * nx + PointY[a] * ny + PointZ[a] * nz;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0) unit = {nx / length, ny / length, nz / length};
}

void SetCornerNormal(std::int32_t f, int corner, const Unit& n) {
    auto set = [&](std::vector<double>& x, std::vector<double>& y, std::vector<double>& z) {
        x[f] = n.x, y[f] = n.y, z[f] = n.z;
    };
    if (corner == 0) set(FacetCornerNormalAX, FacetCornerNormalAY, FacetCornerNormalAZ);
    else if (corner == 1) set(FacetCornerNormalBX, FacetCornerNormalBY, FacetCornerNormalBZ);
    else set(FacetCornerNormalCX, FacetCornerNormalCY, FacetCornerNormalCZ);
}

}  // namespace

void PrepareObjectFacets(int n) {
    const std::int32_t first = ObjectFirstFacet[n], last = ObjectLastFacet[n];
    if (ObjectFacetCount[n] <= 0 || last < first) return;
    std::vector<Unit> unit(static_cast<std::size_t>(last - first + 1));
    for (std::int32_t f = first; f <= last; ++f) PlaneOfFacet(f, unit[static_cast<std::size_t>(f - first)]);
    if (ObjectRecordTable[n].Smooth == 0) return;

    // Facets on each point of the object, as one list with a start per point.
    const std::int32_t p0 = ObjectFirstPoint[n], points = ObjectPointCount[n];
    if (points <= 0) return;
    std::vector<std::int32_t> start(static_cast<std::size_t>(points) + 1, 0), onPoint;
    auto corners = [](std::int32_t f) { return std::array<std::int32_t, 3>{FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}; };
    for (std::int32_t f = first; f <= last; ++f)
        for (std::int32_t p : corners(f))
            if (p >= p0 && p < p0 + points) ++start[static_cast<std::size_t>(p - p0) + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    onPoint.resize(static_cast<std::size_t>(start.back()));
    std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
    for (std::int32_t f = first; f <= last; ++f)
        for (std::int32_t p : corners(f))
            if (p >= p0 && p < p0 + points) onPoint[static_cast<std::size_t>(fill[static_cast<std::size_t>(p - p0)]++)] = f;

    const double cosLimit = std::cos(ObjectRecordTable[n].SmoothingAngle * RadiansPerDegree);
    for (std::int32_t f = first; f <= last; ++f) {
        const Unit& own = unit[static_cast<std::size_t>(f - first)];
        const bool flat = own.x == 0 && own.y == 0 && own.z == 0;
        bool found = false;
        const auto cs = corners(f);
        for (int corner = 0; corner < 3; ++corner) {
            Unit sum = own;
            bool neighbour = false;
            const std::int32_t p = cs[static_cast<std::size_t>(corner)];
            if (!flat && p >= p0 && p < p0 + points) {
                for (std::int32_t k = start[static_cast<std::size_t>(p - p0)]; k < start[static_cast<std::size_t>(p - p0) + 1]; ++k) {
                    const std::int32_t g = onPoint[static_cast<std::size_t>(k)];
                    if (g == f) continue;
                    const Unit& other = unit[static_cast<std::size_t>(g - first)];
                    if (other.x == 0 && other.y == 0 && other.z == 0) continue;
                    if (own.x * other.x + own.y * other.y + own.z * other.z < cosLimit) continue;
                    sum.x += other.x, sum.y += other.y, sum.z += other.z;
                    neighbour = true;
                }
            }
            SetCornerNormal(f, corner, neighbour ? sum : Unit{});
            found = found || neighbour;
        }
        FacetFlatFlag[f] = found ? 0 : 1;
    }
}

// ---- The facets facing the camera ----

namespace {

bool TracedAnalytically(int n) {
    const bool rayTraced = ShadeMode == 2 || (AutostereoRender & 1) != 0;
    const int kind = ObjectKind[n];
    return rayTraced && ((kind != 0 && kind != 7) || ObjectRecordTable[n].PointsAsSpheres == 1);
}

// Back faces of textured transparent objects are drawn by the per-pixel scan-line render.
bool BackFacesDrawn(int n) {
    return ShadeMode == 1 && ShadeConstReal == 1 && SurfaceRecordTable[n].TransparentOn != 0 && TransparentOn != 0 &&
           ObjectTextureOn != 0 && TextureOn[n] != 0;
}

bool CornerInView(std::int32_t p) { return ViewClipCode(PointX[p], PointY[p], PointZ[p]) == 0; }

}  // namespace

void BuildVisibleFacetList() {
    VisibleFacetCount = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectFrustumCode[n] == 0 || TracedAnalytically(n)) continue;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            if (f < 1) continue;
            double d = ObjectTwoSided[n] ? -1 : FacetPlaneD[f];
            if (d > 0 && BackFacesDrawn(n)) d = -1;
            const std::int32_t a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
            if (!(d < 0) || !(PointZ[a] > 1 || PointZ[b] > 1 || PointZ[c] > 1)) continue;
            VisibleFacetList[static_cast<std::size_t>(VisibleFacetCount++)] = f;
            FacetObject[f] = static_cast<std::int16_t>(n);
            MeshMarkByte[f] = ObjectFrustumCode[n] <= 8 || (CornerInView(a) && CornerInView(b) && CornerInView(c)) ? 0 : 1;
        }
    }
}
