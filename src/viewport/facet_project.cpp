#include "viewport/facet_project.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/scene_tables.h"
#include "viewport/camera_lines.h"
#include "viewport/camera_space.h"
#include "viewport/plane_view.h"
#include "viewport/viewport_settings.h"

namespace {

// The mask being built by the current step of ProjectFacetClippedForView.
thread_local std::uint8_t NextEdgeMask = 0;

void SetCornersAndVertices(std::int32_t facet);

// a + b limited to the 32-bit range: the projections of far points lie at its ends.
std::int32_t SumWithin32(std::int64_t a, std::int64_t b) {
    const std::int64_t v = a + b;
    return static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// The screen lists the projections write, each reached once: every reach into a per-thread
// table costs a call.
struct ScreenLists {
    std::vector<std::int32_t>& columns = PolyPointListA;
    std::vector<std::int32_t>& rows = PolyPointListB;
    std::vector<std::int32_t>& depths = PolyPointListC;
    const bool withDepth = ShadedCameraDrawing != 0;
};

// The screen column, row and depth of a camera-space point.
struct ScreenPoint {
    std::int32_t column, row, depth;
};

ScreenPoint Projected(double x, double y, double z) {
    const double s = FocalFactor / z;
    return {SumWithin32(RoundToIntInline(x * s), ProjCenterX), SumWithin32(ProjCenterY, -std::int64_t{RoundToIntInline(y * s)}),
            SumWithin32(0, -std::int64_t{RoundToIntInline(z)})};
}

void PutVertex(const ScreenLists& l, int k, const ScreenPoint& v) {
    l.columns[k] = v.column;
    l.rows[k] = v.row;
    if (l.withDepth) l.depths[k] = v.depth;
}

// Writes screen vertex k of the camera-space point (x, y, z).
void ProjectVertex(const ScreenLists& l, int k, double x, double y, double z) { PutVertex(l, k, Projected(x, y, z)); }

// Inside all five planes (TestViewClipPlane gives 0 for each).
bool InsideEveryPlane(double x, double y, double z) {
    const double ky = ViewHalfHeightRatio, kx = ViewHalfWidthRatio;
    return !(y > ky * z) && !(x > kx * z) && !(-y > ky * z) && !(-x > kx * z) && !(z < 1.001);
}

// What one walk of facets learnt of each pool point it met: whether it lies inside every plane,
// and then its screen vertex. A point is shared by several facets; each is worked out once.
class KnownPoints {
public:
    void Begin() {
        on_ = true;
        if (++walk_ == 0) {  // after 2^32 walks: start the entries afresh
            std::fill(known_.begin(), known_.end(), Known{});
            walk_ = 1;
        }
    }
    void End() { on_ = false; }
    bool On() const { return on_; }
    // Point q as it stands in PointX..Z (a copy: a later point may grow the table).
    auto Of(int q) {
        Known& k = Entry(q);
        if (k.walk == walk_) return k;
        const double x = PointX[q], y = PointY[q], z = PointZ[q];
        k.walk = walk_;
        k.inside = InsideEveryPlane(x, y, z);
        if (k.inside) k.screen = Projected(x, y, z), k.projected = walk_;
        return k;
    }
    // The screen vertex of point q, standing at (x, y, z) = PointX..Z[q], in front of the camera.
    ScreenPoint ScreenOf(int q, double x, double y, double z) {
        Known& k = Entry(q);
        if (k.projected != walk_) k.screen = Projected(x, y, z), k.projected = walk_;
        return k.screen;
    }

private:
    struct Known {
        std::uint32_t walk = 0;       // the walk that found `inside`
        std::uint32_t projected = 0;  // the walk that put the vertex in `screen`
        bool inside = false;
        ScreenPoint screen{};
    };
    Known& Entry(int q) {
        if (static_cast<std::size_t>(q) >= known_.size()) known_.resize(std::max(PointX.size(), std::size_t(q) + 1));
        return known_[static_cast<std::size_t>(q)];
    }
    std::vector<Known> known_;
    std::uint32_t walk_ = 0;
    bool on_ = false;
};

thread_local KnownPoints ThePoints;

enum class Carry { IfAsked, Mask, Values };

// Appends vertex i of the first lists (with its values and its edge bit).
void AppendVertex(int i, bool values, bool mask) {
    const int o = ClipOutCount++;
    ClipListX2[o] = ClipListX[i], ClipListY2[o] = ClipListY[i], ClipListZ2[o] = ClipListZ[i];
    if (values)
        for (int c = 0; c < 3; ++c) ClipVertexValuesB(o, c) = ClipVertexValuesA(i, c);
    if (mask && (ClipEdgeMask >> i & 1) != 0) NextEdgeMask |= static_cast<std::uint8_t>(1u << o);
}

// Appends the crossing of edge i -> j with plane p; hideEdge sets its edge bit.
void AppendCrossing(int p, int i, int j, bool values, bool mask, bool hideEdge) {
    ComputeLineDirection(p);  // one end inside and one outside: the denominator is not 0
    const double t = RayParam;
    const int o = ClipOutCount++;
    ClipListX2[o] = BoxAxis3X, ClipListY2[o] = BoxAxis3Y;
    ClipListZ2[o] = p == 5 ? 1 : BoxAxis3Z;  // the near cut lies at z = 1 exactly
    if (values)
        for (int c = 0; c < 3; ++c)
            ClipVertexValuesB(o, c) = (1 - t) * ClipVertexValuesA(i, c) + t * ClipVertexValuesA(j, c);
    if (mask && hideEdge) NextEdgeMask |= static_cast<std::uint8_t>(1u << o);
}

void ClipEdge(int p, int i, int j, Carry carry) {
    const bool values = carry == Carry::Values || ClipCarriesValues != 0;
    const bool mask = carry == Carry::Mask;
    EdgeABX = ClipListX[i], EdgeABY = ClipListY[i], EdgeABZ = ClipListZ[i];
    EdgeACX = ClipListX[j], EdgeACY = ClipListY[j], EdgeACZ = ClipListZ[j];
    const bool in1 = TestViewClipPlane(p, EdgeABX, EdgeABY, EdgeABZ) == 0;
    const bool in2 = TestViewClipPlane(p, EdgeACX, EdgeACY, EdgeACZ) == 0;
    if (in1) {
        AppendVertex(i, values, mask);
        if (!in2) AppendCrossing(p, i, j, values, mask, true);
    } else if (in2) {
        AppendCrossing(p, i, j, values, mask, (ClipEdgeMask >> i & 1) != 0);
    }
}

// The facet's three corners as the first three entries of a set of lists.
template <class List>
void PutCorners(List& x, List& y, List& z) {
    x[0] = VertexAX, y[0] = VertexAY, z[0] = VertexAZ;
    x[1] = VertexBX, y[1] = VertexBY, z[1] = VertexBZ;
    x[2] = VertexCX, y[2] = VertexCY, z[2] = VertexCZ;
}

// A triangle with every corner inside every plane passes each step unchanged: the state the
// five steps would leave, without them.
void PassWhole(bool values, Carry carry) {
    PutCorners(ClipListX2, ClipListY2, ClipListZ2);
    if (values) {
        auto& a = ClipVertexValuesA;
        auto& b = ClipVertexValuesB;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) b(k, c) = a(k, c);
    }
    ClipOutCount = 3;
    ClipPointCount = 3;
    // The last edge tested: plane 5's from vertex 2 to vertex 0.
    EdgeABX = VertexCX, EdgeABY = VertexCY, EdgeABZ = VertexCZ;
    EdgeACX = VertexAX, EdgeACY = VertexAY, EdgeACZ = VertexAZ;
    NextEdgeMask = carry == Carry::Mask ? static_cast<std::uint8_t>(ClipEdgeMask & 7u) : 0;
    if (carry == Carry::Mask) ClipEdgeMask = NextEdgeMask;
}

void LoadClipCorners() { PutCorners(ClipListX, ClipListY, ClipListZ); }

// Sutherland-Hodgman over the five planes from the corners in the first lists; the number of
// vertices left, or 0.
int ClipCurrentFacet(Carry carry) {
    const bool values = carry == Carry::Values || ClipCarriesValues != 0;
    LoadClipCorners();
    if (InsideEveryPlane(VertexAX, VertexAY, VertexAZ) && InsideEveryPlane(VertexBX, VertexBY, VertexBZ) &&
        InsideEveryPlane(VertexCX, VertexCY, VertexCZ)) {
        PassWhole(values, carry);
        return 3;
    }
    ClipPointCount = 3;
    for (int p = 1; p <= 5; ++p) {
        ClipOutCount = 0;
        NextEdgeMask = 0;
        const int n = ClipPointCount;
        for (int i = 0; i < n; ++i) ClipEdge(p, i, i + 1 < n ? i + 1 : 0, carry);
        if (ClipOutCount < 3) return 0;
        for (int k = 0; k < ClipOutCount; ++k) {
            ClipListX[k] = ClipListX2[k], ClipListY[k] = ClipListY2[k], ClipListZ[k] = ClipListZ2[k];
            if (values)
                for (int c = 0; c < 3; ++c) ClipVertexValuesA(k, c) = ClipVertexValuesB(k, c);
        }
        ClipPointCount = ClipOutCount;
        if (carry == Carry::Mask) ClipEdgeMask = NextEdgeMask;
    }
    return ClipOutCount;
}

void SetCornersAndVertices(std::int32_t facet) {
    CurrentFacetCornerA = FacetCornerA[facet];
    CurrentFacetCornerB = FacetCornerB[facet];
    CurrentFacetCornerC = FacetCornerC[facet];
    VertexAX = PointX[CurrentFacetCornerA], VertexAY = PointY[CurrentFacetCornerA], VertexAZ = PointZ[CurrentFacetCornerA];
    VertexBX = PointX[CurrentFacetCornerB], VertexBY = PointY[CurrentFacetCornerB], VertexBZ = PointZ[CurrentFacetCornerB];
    VertexCX = PointX[CurrentFacetCornerC], VertexCY = PointY[CurrentFacetCornerC], VertexCZ = PointZ[CurrentFacetCornerC];
}

// The facet of the current corners when every corner is inside every plane, from what the walk
// knows of its points: what the clip and the projection would leave. False otherwise.
bool ProjectKnownWhole(KnownPoints& known, Carry carry) {
    const auto a = known.Of(CurrentFacetCornerA);
    const auto b = known.Of(CurrentFacetCornerB);
    const auto c = known.Of(CurrentFacetCornerC);
    if (!(a.inside && b.inside && c.inside)) return false;
    LoadClipCorners();
    PassWhole(carry == Carry::Values || ClipCarriesValues != 0, carry);
    const ScreenLists lists;
    PutVertex(lists, 0, a.screen);
    PutVertex(lists, 1, b.screen);
    PutVertex(lists, 2, c.screen);
    PolygonVertexCount = 3;
    return true;
}

void ProjectClipped(std::int32_t facet, int& count, Carry carry) {
    SetCornersAndVertices(facet);
    KnownPoints& known = ThePoints;  // one reach into the per-thread table
    if (known.On() && ProjectKnownWhole(known, carry)) {
        count = 3;
        return;
    }
    count = ClipCurrentFacet(carry);
    const auto& x = ClipListX;
    const auto& y = ClipListY;
    const auto& z = ClipListZ;
    const ScreenLists lists;
    for (int k = 0; k < count; ++k) ProjectVertex(lists, k, x[k], y[k], z[k]);
    PolygonVertexCount = static_cast<std::int16_t>(count);
}

}  // namespace

void BeginKnownPoints() { ThePoints.Begin(); }

void EndKnownPoints() { ThePoints.End(); }

void ProjectFacet(std::int32_t facet, int& count) {
    SetCornersAndVertices(facet);
    const ScreenLists lists;
    KnownPoints& known = ThePoints;  // one reach into the per-thread table
    if (known.On()) {
        // A point's vertex is the same for every facet at it: projected once a walk.
        PutVertex(lists, 0, known.ScreenOf(CurrentFacetCornerA, VertexAX, VertexAY, VertexAZ));
        PutVertex(lists, 1, known.ScreenOf(CurrentFacetCornerB, VertexBX, VertexBY, VertexBZ));
        PutVertex(lists, 2, known.ScreenOf(CurrentFacetCornerC, VertexCX, VertexCY, VertexCZ));
    } else {
        ProjectVertex(lists, 0, VertexAX, VertexAY, VertexAZ);
        ProjectVertex(lists, 1, VertexBX, VertexBY, VertexBZ);
        ProjectVertex(lists, 2, VertexCX, VertexCY, VertexCZ);
    }
    count = 3;
    PolygonVertexCount = 3;
}

void ProjectFacetClipped(std::int32_t facet, int& count) { ProjectClipped(facet, count, Carry::IfAsked); }

void ProjectFacetClippedForView(std::int32_t facet, int& count) { ProjectClipped(facet, count, Carry::Mask); }

void ClipFacetToView() {
    const auto& x = PointX;
    const auto& y = PointY;
    const auto& z = PointZ;
    VertexAX = x[CurrentFacetCornerA], VertexAY = y[CurrentFacetCornerA], VertexAZ = z[CurrentFacetCornerA];
    VertexBX = x[CurrentFacetCornerB], VertexBY = y[CurrentFacetCornerB], VertexBZ = z[CurrentFacetCornerB];
    VertexCX = x[CurrentFacetCornerC], VertexCY = y[CurrentFacetCornerC], VertexCZ = z[CurrentFacetCornerC];
    if (ClipCurrentFacet(Carry::Values) == 0) ClipOutCount = 0;
}

void ClipEdgeForBox(int p, int i, int j) { ClipEdge(p, i, j, Carry::IfAsked); }

void ClipEdgeWithEdgeMask(int p, int i, int j) { ClipEdge(p, i, j, Carry::Mask); }

void ClipEdgeWithValues(int p, int i, int j) { ClipEdge(p, i, j, Carry::Values); }
