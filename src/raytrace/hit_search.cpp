#include "raytrace/hit_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/facet_fetch.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "raytrace/analytic_objects.h"
#include "raytrace/bound_tests.h"
#include "raytrace/facet_weights.h"
#include "raytrace/point_spheres.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy_walk.h"
#include "raytrace/ray_state.h"
#include "raytrace/sector_walk.h"
#include "render/render_settings.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr double NoHit = NoHitDistance;
constexpr int SectorMeshFacets = 40;  // meshes from this size are searched by sectors

bool IsPlainMesh(int n) {
    const int kind = ObjectKind[n];
    return (kind == 0 || kind == 7) && ObjectRecordTable[n].PointsAsSpheres == 0;
}

bool IsPointSphereMesh(int n) {
    const int kind = ObjectKind[n];
    return (kind == 0 || kind == 7) && ObjectRecordTable[n].PointsAsSpheres != 0;
}

bool CacheIndexValid() { return RayDepth >= 0 && RayDepth <= RayIndexLast; }

// Set by IntersectCachedFacet when a convex object's first facet hit ends the facet walk.
thread_local bool ConvexStop = false;

void OrientHitNormal() {
    HitSide = 1.0;
    const int n = HitObject;
    if (ObjectRecordTable[n].PointsAsSpheres == 0 && HitFacing > 0 && ObjectTwoSided[n]) {
        SurfaceNormalX = -HitNormalX, SurfaceNormalY = -HitNormalY, SurfaceNormalZ = -HitNormalZ;
        HitSide = -1.0;
    } else {
        SurfaceNormalX = HitNormalX, SurfaceNormalY = HitNormalY, SurfaceNormalZ = HitNormalZ;
    }
}

bool SmoothFacetHit(std::int32_t f, int n) {
    return FacetFlatFlag[f] == 0 && ObjectRecordTable[n].Smooth != 0 && ObjectInterpolationOn != 0;
}

// The row's facets by column: the list as BuildRowFacetList made it with each listed facet's first
// and last column and its box (by list position; the candidates' boxes from the start, every
// facet's once the spans are made); for each column c of lo..hi the last position of the facets
// that span it (lastAt [c - lo], -1 none), the positions of the facets that span it in list order
// (spans [spanStart [c - lo] .. spanStart [c - lo + 1] - 1], made when first needed), and among
// them those whose boxes may hold the ray through the column's centre on row candidateY
// (candidates, laid out alike); how many facets end at each column from lastLow on, and the
// column reached so far with the facets ended left of it.
struct RowByColumn {
    std::vector<std::int32_t> list, firstColumn, lastColumn, lastAt, spanStart, spans, candidateStart, candidates;
    std::vector<std::int32_t> endingAt;
    std::vector<CameraSlopeBox> boxes;
    int lo = 0, hi = -1;
    bool spansMade = false;
    double candidateY = 0;
    std::size_t ended = 0;
    int lastLow = 0, nextEnd = 0;
    // Whether endingAt counts by picture column (lastLow 0), every count 0 but those of the
    // columns countedLo..countedHi.
    bool endingByColumn = false;
    int countedLo = 0, countedHi = -1;
    int reached = std::numeric_limits<int>::min();
};
thread_local RowByColumn Row;

// The boxes kept in the current pass, by facet: PassBoxes [f].box is f's box when its pass is
// the pass's number (never 0); a box and its mark share their place, read together.
struct KeptBox {
    CameraSlopeBox box;
    std::uint32_t pass = 0;
};
std::vector<KeptBox> PassBoxes;
std::uint32_t PassNumber = 0;
bool PassOpen = false;

// The boxes of a row's facets: those kept in the pass, the others made here (every direction
// while the boxes are off, when no kept box is read). The pass's tables are taken once for the
// row.
class RowFacetBoxes {
public:
    RowFacetBoxes()
        : kept_(PassBoxes.data()), size_(PassOpen && !PrimaryFacetBoxesOff ? PassBoxes.size() : 0),
          number_(PassNumber), off_(PrimaryFacetBoxesOff) {}

    // f's box: the kept one where it stands, else one made into `made`.
    const CameraSlopeBox& Of(std::int32_t f, CameraSlopeBox& made) const {
        const auto i = static_cast<std::size_t>(f);
        if (i < size_ && kept_[i].pass == number_) return kept_[i].box;
        made = Made(f);
        return made;
    }
    CameraSlopeBox Of(std::int32_t f) const {
        CameraSlopeBox made;
        return Of(f, made);
    }
    // Asks for f's kept box ahead of its use.
    void Prefetch(std::int32_t f) const {
        const auto i = static_cast<std::size_t>(f);
        if (i < size_) __builtin_prefetch(kept_ + i);
    }

private:
    // Out of the loops over a row's facets, which find their boxes kept: made inside, its work
    // would take the registers of theirs.
    [[gnu::noinline]] CameraSlopeBox Made(std::int32_t f) const {
        return off_ ? CameraSlopeBox{} : CameraSlopeBoxOf(f);
    }

    const KeptBox* kept_;
    std::size_t size_;
    std::uint32_t number_;
    bool off_;
};

// The focal factor when the camera rays' slopes are bounds of the boxes (0 when not): rays through
// (x, y) have the slopes (x - ProjCenterX) / f and (ProjCenterY - y) / f within a few units in the
// last place.
double SlopeFocalFactor() {
    const double f = FocalFactor;
    return PrimaryFacetBoxesOff || !(f > 1e-100) || !std::isfinite(f) ? 0 : f;
}

// The columns first..last whose camera rays through their centres (whole RayScreenX) a box's
// slopes xLo..xHi may hold, cut to a..b; a column outside lies more than a millionth of a column
// beside the box, far more than the slope's rounding.
void ColumnsBoxMayHold(const CameraSlopeBox& box, double f, int a, int b, int& first, int& last) {
    first = a, last = b;
    const double lo = ProjCenterX + f * box.xLo, hi = ProjCenterX + f * box.xHi;
    constexpr double Far = 1e7, Eps = 1e-6;
    if (std::fabs(lo) < Far) {
        const double v = lo - Eps;
        int up = static_cast<int>(v);  // v rounded up
        up += up < v ? 1 : 0;
        first = std::max(first, up);
    }
    if (std::fabs(hi) < Far) {
        const double v = hi + Eps;
        int down = static_cast<int>(v);  // v rounded down
        down -= down > v ? 1 : 0;
        last = std::min(last, down);
    }
}

// Sizes a row's table to at least n entries. The tables only grow: the entries past those of the
// row at hand, left from an earlier row, are never read, and are not made again in each row.
template <class T>
void AtLeast(std::vector<T>& table, std::size_t n) {
    if (table.size() < n) table.resize(n);
}

// Counts, then positions, of column lists laid out one after the other by column from `lo`.
void CountColumns(std::vector<std::int32_t>& start, int lo, int a, int b) {
    for (int c = a; c <= b; ++c) ++start[static_cast<std::size_t>(c - lo) + 1];
}
void PlaceColumns(std::vector<std::int32_t>& next, std::vector<std::int32_t>& into, int lo, int a, int b, std::int32_t i) {
    for (int c = a; c <= b; ++c) into[static_cast<std::size_t>(next[static_cast<std::size_t>(c - lo)]++)] = i;
}
void SumColumnCounts(std::vector<std::int32_t>& start, std::vector<std::int32_t>& next, std::vector<std::int32_t>& into) {
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    next.assign(start.begin(), start.end() - 1);
    AtLeast(into, static_cast<std::size_t>(start.back()));
}

// The column lists of every facet spanning each column and the facets' boxes, once a ray needs
// them.
void MakeRowSpans() {
    Row.spansMade = true;
    thread_local std::vector<std::int32_t> next;
    Row.spanStart.assign(static_cast<std::size_t>(Row.hi - Row.lo) + 2, 0);
    const std::size_t n = Row.list.size();
    AtLeast(Row.boxes, n);
    const RowFacetBoxes boxOf;
    for (std::size_t i = 0; i < n; ++i) Row.boxes[i] = boxOf.Of(Row.list[i]);
    for (std::size_t i = 0; i < n; ++i) CountColumns(Row.spanStart, Row.lo, Row.firstColumn[i], Row.lastColumn[i]);
    SumColumnCounts(Row.spanStart, next, Row.spans);
    for (std::size_t i = 0; i < n; ++i)
        PlaceColumns(next, Row.spans, Row.lo, Row.firstColumn[i], Row.lastColumn[i], static_cast<std::int32_t>(i));
}

// Each column's last list position among the facets spanning it (-1 none), into Row.lastAt:
// the facets taken from the end of the list, each naming the columns of its span that no later
// facet named, found by skipping over the columns already named (each column's `next` leads
// to a column not yet named at or right of it), until every column is named.
void LastSpanningByColumn(std::size_t columns) {
    RowByColumn& row = Row;  // the thread's, found once
    thread_local std::vector<std::int32_t> next;
    row.lastAt.assign(columns, -1);
    next.resize(columns + 1);
    for (std::size_t c = 0; c <= columns; ++c) next[c] = static_cast<std::int32_t>(c);
    std::int32_t* const to = next.data();
    const auto unnamedFrom = [to](std::int32_t c) {
        while (to[c] != c) c = to[c] = to[to[c]];
        return c;
    };
    std::size_t named = 0;
    for (std::size_t i = row.list.size(); i-- > 0 && named < columns;) {
        const std::int32_t a = row.firstColumn[i] - row.lo, b = row.lastColumn[i] - row.lo;
        if (a > b) continue;
        for (std::int32_t c = unnamedFrom(a); c <= b; c = unnamedFrom(c + 1)) {
            row.lastAt[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(i);
            to[c] = c + 1;
            ++named;
        }
    }
}

// The most columns whose ends are counted as a row's facets are gone over.
constexpr std::size_t CountedColumnsMost = std::size_t{1} << 20;

// The counts of facets ending at each column made 0 for the columns 0..width - 1: only those the
// row before counted, when it counted by column over as many.
void ClearEndingCounts(std::size_t width) {
    RowByColumn& row = Row;  // the thread's, found once
    if (!row.endingByColumn || row.endingAt.size() != width) {
        row.endingAt.assign(width, 0);
    } else if (row.countedLo <= row.countedHi) {
        const auto from = static_cast<std::size_t>(std::max(row.countedLo, 0));
        const std::size_t to = std::min(static_cast<std::size_t>(std::max(row.countedHi, -1)) + 1, width);
        if (from < to) std::fill(row.endingAt.data() + from, row.endingAt.data() + to, 0);
    }
    row.endingByColumn = true;
}

// How many of the row's n facets end at each column, from the leftmost end on.
void CountEndingColumns(std::size_t n) {
    RowByColumn& row = Row;  // the thread's, found once
    row.endingByColumn = false;
    row.endingAt.clear();
    if (n == 0) return;
    const auto ends = row.lastColumn.begin();
    const auto [least, most] = std::minmax_element(ends, ends + static_cast<std::ptrdiff_t>(n));
    row.lastLow = row.nextEnd = *least;
    row.endingAt.assign(static_cast<std::size_t>(std::int64_t{*most} - *least) + 1, 0);
    std::int32_t* const ending = row.endingAt.data();
    for (std::size_t i = 0; i < n; ++i) ++ending[row.lastColumn[i] - row.lastLow];
}

// A facet that may meet the camera rays through the centres of columns a..b of the row.
struct Candidate {
    std::int32_t at, a, b;  // list position, columns
};

// The new list's boxes, columns, last facets by column, and the candidates for the camera rays
// through the centres of the row of the ray at hand.
void IndexRowByColumn() {
    RowByColumn& row = Row;  // the thread's, found once
    const RowFacetBoxes boxOf;
    RowFacetListNew = false;
    row.list.assign(RowFacetIndex.begin() + 1, RowFacetIndex.begin() + 1 + RowFacetCount);
    const std::size_t n = row.list.size();
    AtLeast(row.firstColumn, n), AtLeast(row.lastColumn, n), AtLeast(row.boxes, n);
    // The candidates with their columns, each facet's tables read once here.
    thread_local std::vector<Candidate> picked;
    thread_local std::vector<std::int32_t> candidateNext;
    AtLeast(picked, n);
    std::size_t candidates = 0;
    row.candidateY = RayScreenY;
    const double f = SlopeFocalFactor();
    const double slope = f > 0 && std::isfinite(RayScreenY) ? (ProjCenterY - RayScreenY) / f : std::nan("");
    // A box may hold the slope dy / dz of a camera ray through the row that comes out near
    // `slope` unless it lies beside slopeLo..slopeHi: the ray's slope, a quotient of the
    // normalised direction's components, lies within a few units in the last place of the exact
    // one, far inside the margin.
    const double margin = 1e-9 * std::fabs(slope) + 1e-12;
    const double slopeLo = slope - margin, slopeHi = slope + margin;
    int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
    // How many facets end at each column, counted as the facets are gone over when every one
    // ends within the picture's columns 0..width - 1; otherwise afterwards from the leftmost end.
    const std::size_t width = std::min(RowCoverage->size(), CountedColumnsMost);
    ClearEndingCounts(width);
    std::int32_t* const ending = row.endingAt.data();
    bool endsCounted = true;
    int emptyLo = std::numeric_limits<int>::max(), emptyHi = std::numeric_limits<int>::min();  // spans of none
    // The facets lie scattered over the tables: each one's columns and box are asked for some
    // facets ahead of their use.
    constexpr std::size_t Ahead = 12;
    const std::int32_t* const firsts = ScratchIntA.data();
    const std::int32_t* const lasts = ScratchIntB.data();
    // The row's tables through plain pointers, which a store through another would not make the
    // compiler read again.
    const std::int32_t* const list = row.list.data();
    std::int32_t* const firstColumn = row.firstColumn.data();
    std::int32_t* const lastColumn = row.lastColumn.data();
    CameraSlopeBox* const boxes = row.boxes.data();
    Candidate* const candidate = picked.data();
    const bool bySlope = !std::isnan(slope);
    CameraSlopeBox made;  // a box not kept
    for (std::size_t i = 0; i < n; ++i) {
        if (i + Ahead < n) {
            const std::int32_t later = list[i + Ahead];
            __builtin_prefetch(firsts + later), __builtin_prefetch(lasts + later), boxOf.Prefetch(later);
        }
        const std::int32_t facet = list[i];
        int a = firsts[facet], b = lasts[facet];
        firstColumn[i] = a, lastColumn[i] = b;
        if (static_cast<std::size_t>(static_cast<std::uint32_t>(b)) < width)
            ++ending[b];
        else
            endsCounted = false;
        if (a > b) {  // spans no column
            emptyLo = std::min(emptyLo, b), emptyHi = std::max(emptyHi, b);
            continue;
        }
        lo = std::min(lo, a), hi = std::max(hi, b);
        const CameraSlopeBox& box = boxOf.Of(facet, made);
        if (bySlope) {
            if (box.yHi < slopeLo || box.yLo > slopeHi) continue;
            ColumnsBoxMayHold(box, f, a, b, a, b);
            if (a > b) continue;
        }
        boxes[i] = box;
        candidate[candidates++] = {static_cast<std::int32_t>(i), a, b};
    }
    if (lo > hi) lo = 0, hi = -1;  // no facet spans a column
    row.lo = lo, row.hi = hi;
    row.reached = std::numeric_limits<int>::min();
    row.ended = 0;
    row.lastLow = row.nextEnd = 0;
    row.countedLo = std::min(lo, emptyLo), row.countedHi = std::max(hi, emptyHi);
    if (!endsCounted) CountEndingColumns(n);
    row.spansMade = false;
    const std::size_t columns = static_cast<std::size_t>(hi - lo) + 1;
    LastSpanningByColumn(columns);
    row.candidateStart.assign(columns + 1, 0);
    for (std::size_t k = 0; k < candidates; ++k) CountColumns(row.candidateStart, lo, picked[k].a, picked[k].b);
    SumColumnCounts(row.candidateStart, candidateNext, row.candidates);
    for (std::size_t k = 0; k < candidates; ++k)
        PlaceColumns(candidateNext, row.candidates, lo, picked[k].a, picked[k].b, picked[k].at);
}

// Column x reached: the facets ending left of it are counted out.
void ReachColumn(int x) {
    Row.reached = x;
    const int lastColumn = Row.lastLow + static_cast<int>(Row.endingAt.size()) - 1;
    for (; Row.nextEnd < x && Row.nextEnd <= lastColumn; ++Row.nextEnd)
        Row.ended += static_cast<std::size_t>(Row.endingAt[static_cast<std::size_t>(Row.nextEnd - Row.lastLow)]);
}

// The positions of a column list: [begin, end) of `into`.
struct ColumnRun {
    const std::int32_t* begin;
    const std::int32_t* end;
};
ColumnRun ColumnList(const std::vector<std::int32_t>& start, const std::vector<std::int32_t>& into, int x) {
    if (x < Row.lo || x > Row.hi) return {nullptr, nullptr};
    const auto c = static_cast<std::size_t>(x - Row.lo);
    return {into.data() + start[c], into.data() + start[c + 1]};
}

// The ray state as trying each facet after the last tested one in turn leaves it: the plane
// crossing of the last facet whose plane the ray meets (the one tested when none follows it),
// then the plane of the last facet spanning x when that one runs parallel to the ray, and the
// facet cursor on it. `lastTested` is at list position `testedAt` (-1: none tested). At the
// column reached the last facet spanning it is known at once; only when its plane runs
// parallel to the ray, or left of the column reached, are the facets before it gone over.
void SettlePassedOver(int x, std::int32_t lastTested, std::int32_t testedAt) {
    const double dx = RayDirX, dy = RayDirY, dz = RayDirZ;
    const int reached = Row.reached;
    const auto crosses = [&](std::int32_t f) {
        return dx * FacetNormalX[f] + dy * FacetNormalY[f] + dz * FacetNormalZ[f] != 0;
    };
    std::int32_t lastTried = 0, lastCrossed = lastTested;
    bool crossedPassed = false;
    const bool inRow = x >= Row.lo && x <= Row.hi;
    const std::int32_t last = inRow ? Row.lastAt[static_cast<std::size_t>(x - Row.lo)] : -1;
    if (x >= reached && (last <= testedAt || crosses(Row.list[static_cast<std::size_t>(last)]))) {
        if (last > testedAt) lastTried = lastCrossed = Row.list[static_cast<std::size_t>(last)], crossedPassed = true;
    } else {
        if (!Row.spansMade) MakeRowSpans();
        const ColumnRun run = ColumnList(Row.spanStart, Row.spans, x);
        for (const std::int32_t* k = run.end; k != run.begin && *(k - 1) > testedAt; --k) {
            const auto i = static_cast<std::size_t>(*(k - 1));
            if (Row.lastColumn[i] < reached) continue;  // ended left of the column reached
            const std::int32_t f = Row.list[i];
            if (lastTried == 0) lastTried = f;
            if (!crosses(f)) continue;
            lastCrossed = f, crossedPassed = true;
            break;
        }
    }
    if (lastTried == 0) lastTried = lastTested;
    const bool triedPassed = lastTried != lastTested;
    if (crossedPassed) FacetPlaneCrossing(lastCrossed, 0, 0, 0);
    if (triedPassed && lastTried != lastCrossed) FacetPlaneCrossing(lastTried, 0, 0, 0);
    if (lastTried != 0) CurrentFacet = lastTried;
}

// The camera ray against the row's facets that span column x (those that start at or left of it
// and end at or right of the column reached, in list order). A facet whose directions from the
// camera (CameraSlopeBoxOf) miss the ray's is passed over unread, and a ray through the row of
// the candidates goes over those alone: the others' boxes miss every ray of the row. Most of the
// facets left lie behind the nearest hit: the distance to a facet's plane is worked out first
// (as FacetPlaneCrossing works it out), and only a facet the ray meets in front of the hit so far
// goes through the facet tests. Those leave in the ray state (the facet cursor, the plane, the
// crossing) what the last facet tried left, so the facets passed over after the last one tested
// are settled at the end (SettlePassedOver), which leaves the state as trying each facet in turn
// does.
void PrimaryRowFacets(int x) {
    if (RowFacetListNew) IndexRowByColumn();
    if (x > Row.reached) ReachColumn(x);
    const double dx = RayDirX, dy = RayDirY, dz = RayDirZ;
    const double slopeX = dx / dz, slopeY = dy / dz;
    const bool boxes = dz > 0;  // the boxes hold directions ahead of the camera
    const bool candidatesOnly = boxes && RayScreenY == Row.candidateY && RayScreenX == x;
    if (!candidatesOnly && !Row.spansMade) MakeRowSpans();
    const ColumnRun run = candidatesOnly ? ColumnList(Row.candidateStart, Row.candidates, x)
                                         : ColumnList(Row.spanStart, Row.spans, x);
    const int reached = Row.reached;
    const bool leftOfReached = x < reached;
    std::int32_t lastTested = 0, testedAt = -1;  // the last facet tested and its list position
    for (const std::int32_t* k = run.begin; k != run.end; ++k) {
        const auto i = static_cast<std::size_t>(*k);
        if (leftOfReached && Row.lastColumn[i] < reached) continue;  // ended left of the column reached
        if (boxes && !Row.boxes[i].Holds(slopeX, slopeY)) continue;
        const std::int32_t f = Row.list[i];
        const double nx = FacetNormalX[f], ny = FacetNormalY[f], nz = FacetNormalZ[f];
        const double den = dx * nx + dy * ny + dz * nz;
        if (den == 0) continue;
        const double t = (FacetPlaneD[f] - (0 * nx + 0 * ny + 0 * nz)) / den;
        if (!(t > 0 && t < HitDistance)) continue;
        lastTested = f, testedAt = static_cast<std::int32_t>(i);
        CurrentFacet = f;
        FacetPlaneCrossing(f, 0, 0, 0);
        if (!FacetWeightsInside(f, false)) continue;
        const int n = FacetObject[f];
        HitFound = 1;
        HitObject = static_cast<std::int16_t>(n);
        ShadedFacet = f;
        HitDistance = t;
        HitPointX = RayPointX, HitPointY = RayPointY, HitPointZ = RayPointZ;
        const double d = SurfacePlaneD;
        if (SmoothFacetHit(f, n) && (AutostereoRender & 1) == 0) InterpolateFacetNormal();
        HitNormalX = SurfaceNormalX, HitNormalY = SurfaceNormalY, HitNormalZ = SurfaceNormalZ;
        HitFacing = d;  // positive exactly when the facet faces away from the camera
    }
    SettlePassedOver(x, lastTested, testedAt);
    RowFacetCount = static_cast<std::int32_t>(Row.list.size() - Row.ended);
}

void PrimaryAnalyticObjects(int x, int y) {
    for (int k = 1; k <= RenderObjectCount; ++k) {
        const int n = RenderObjectList[k];
        if (ObjectFrustumCode[n] == 0) continue;
        if (!(ObjectScreenRect(n, 0) < y && y < ObjectScreenRect(n, 1))) continue;
        if (!(ObjectScreenRect(n, 2) < x && x < ObjectScreenRect(n, 3))) continue;
        NearestHitObject = static_cast<std::int16_t>(n);
        switch (ObjectKind[n]) {
            case 0:
            case 7:
                IntersectPointSpheresPrimary(n);
                break;
            case 1:
                IntersectSpherePrimary(n);
                break;
            case 2:
                IntersectDiscPrimary(n);
                break;
            case 5:
                IntersectPlanePrimary(n);
                break;
            case 3:
            case 4:
            case 6:
                if (ObjectRecordTable[n].IsFire == 0) IntersectCylinderPrimary(n);
                break;
            default:
                break;
        }
    }
}

// The facets of a mesh of 40 facets or more in the sectors the ray passes.
void SectorWalk(int n) {
    RaySectorMask = (*SectorRayMasks)[n];
    ConvexStop = false;
    WalkRaySectorFacets(n, RaySectorMask, [n](std::int32_t f) {
        CurrentFacet = f;
        IntersectCachedFacet(n);
        return ConvexStop;
    });
}

constexpr std::int32_t NoRank = std::numeric_limits<std::int32_t>::max();

// Facet f of mesh n with HitDistance at `limit`; true when it recorded a hit (which sets
// HitDistance to the hit's distance, below the limit).
bool TryFacet(int n, std::int32_t f, double limit) {
    HitDistance = limit;
    CurrentFacet = f;
    IntersectCachedFacet(n);
    return HitDistance != limit;
}

// The facets of mesh n through its hierarchy, with the answer of the sector walk: the nearest
// hit, and among hits at the same distance the facet the walk tries first (the lowest rank); a
// hit found before this mesh keeps such a tie. A convex mesh is taken at the hit of lowest rank,
// where the walk stops.
void HierarchySearch(int n, const MeshHierarchy& h) {
    const HierarchyRay ray = MakeHierarchyRay(CurrentPointX, CurrentPointY, CurrentPointZ, RayDirX, RayDirY, RayDirZ);
    const double start = HitDistance;
    double best = start;
    std::int32_t bestRank = NoRank;
    if (ObjectRecordTable[n].Convex != 0) {
        WalkLowestRanks(
            h, ray, HierarchyReach(start), SecondaryNodeTests, [&] { return bestRank; },
            [&](std::int32_t f, std::int32_t rank) {
                if (TryFacet(n, f, start)) best = HitDistance, bestRank = rank;
            });
    } else {
        WalkNearest(h, ray, best, SecondaryNodeTests, [&](std::int32_t f, std::int32_t rank) {
            // Only a facet tried earlier in the walk than the best one may take a tie from it.
            const bool mayTie = bestRank != NoRank && rank < bestRank;
            if (TryFacet(n, f, mayTie ? std::nextafter(best, std::numeric_limits<double>::infinity()) : best))
                best = HitDistance, bestRank = rank;
        });
    }
    HitDistance = best;
}

// The pre-tests before the hierarchy: a ray leaving n never meets a convex n again; any other
// ray must meet n's bounding sphere.
bool HierarchyPretest(int n) {
    IntersectFlagA = 0;
    if (n == HitObject) return ObjectRecordTable[n].Convex == 0;
    RayHitsBoundingSphere(n, RayDirX, RayDirY, RayDirZ);
    return BoundSphereHit == 1;
}

void SearchPlainMesh(int n) {
    const bool convex = ObjectRecordTable[n].Convex != 0;
    const MeshHierarchy* h = (HitCountMode & 1) == 0 && (ParticleHitFlag & 1) == 0 ? HierarchyOf(n) : nullptr;
    if (h != nullptr) {
        if (!HierarchyPretest(n)) return;
        if (convex && CacheIndexValid() && HitCacheObject[RayDepth] == n) return;  // its cached facet was just hit
        HierarchySearch(n, *h);
        return;
    }
    const bool large = ObjectFacetCount[n] >= SectorMeshFacets;
    if (!MeshRayPretest(n, RayDirX, RayDirY, RayDirZ, RayDirX, RayDirY, RayDirZ, 255)) return;
    if (convex && CacheIndexValid() && HitCacheObject[RayDepth] == n) return;  // its cached facet was just hit
    if (!large) {
        ConvexStop = false;
        for (CurrentFacet = ObjectFirstFacet[n]; CurrentFacet <= ObjectLastFacet[n]; ++CurrentFacet) {
            if (CurrentFacet < 1) continue;
            IntersectCachedFacet(n);
        }
    } else {
        SectorWalk(n);
    }
}

// The object of the hit cache for this RayDepth, tried before the others; returns the object
// already tested that the object loop skips (0 none).
int CachedTry() {
    if (ParticleHitFlag != 0 || PhotonPassActive != 0 || !CacheIndexValid()) return 0;
    const int q = HitCacheObject[RayDepth];
    if (q <= 0 || q > ObjectCount) return 0;
    HitCacheRefreshed = 0;
    int tested = 0;
    if (IsPlainMesh(q)) {
        const std::int32_t f = HitCacheFacet[RayDepth];
        HitCacheFacet[RayDepth] = 0;
        if (f >= ObjectFirstFacet[q] && f <= ObjectLastFacet[q] && f >= 1) {
            CurrentFacet = f;
            IntersectCachedFacet(q);
        }
    } else if (IsPointSphereMesh(q)) {
        IntersectMeshObject(q);
        tested = q;
    } else {
        IntersectAnalyticObject(q);
        tested = q;
    }
    if ((HitCacheRefreshed & 1) == 0) HitCacheObject[RayDepth] = 0;
    return tested;
}

}  // namespace

bool FacetPlaneCrossing(std::int32_t f, double ox, double oy, double oz) {
    const double nx = FacetNormalX[f], ny = FacetNormalY[f], nz = FacetNormalZ[f];
    SurfaceNormalX = nx, SurfaceNormalY = ny, SurfaceNormalZ = nz;
    SurfacePlaneD = FacetPlaneD[f];
    const double den = RayDirX * nx + RayDirY * ny + RayDirZ * nz;
    if (den == 0) return false;
    const double t = (SurfacePlaneD - (ox * nx + oy * ny + oz * nz)) / den;
    RayParam = t;
    RayPointX = ox + t * RayDirX, RayPointY = oy + t * RayDirY, RayPointZ = oz + t * RayDirZ;
    return true;
}

bool FacetWeightsInside(std::int32_t f, bool secondaryOrder) {
    const FacetWeights w = PointOnFacet(f, RayPointX, RayPointY, RayPointZ, SurfaceNormalX, SurfaceNormalY,
                                        SurfaceNormalZ, secondaryOrder);
    BaryW = w.u;
    if (w.vFormed) ScratchRealB = w.v;
    return w.inside;
}

void InterpolateFacetNormal() {
    const std::int32_t f = CurrentFacet;
    const double v = ScratchRealB, w = BaryW;
    const double ax = FacetCornerNormalAX[f], ay = FacetCornerNormalAY[f], az = FacetCornerNormalAZ[f];
    const double x = ax + v * (FacetCornerNormalBX[f] - ax) + w * (FacetCornerNormalCX[f] - ax);
    const double y = ay + v * (FacetCornerNormalBY[f] - ay) + w * (FacetCornerNormalCY[f] - ay);
    const double z = az + v * (FacetCornerNormalBZ[f] - az) + w * (FacetCornerNormalCZ[f] - az);
    if (x == 0 && y == 0 && z == 0) return;
    SurfaceNormalX = x, SurfaceNormalY = y, SurfaceNormalZ = z;
}

struct RowFacetColumns {
    RowByColumn row;
};

void RowFacetColumnsDeleter::operator()(RowFacetColumns* index) const { delete index; }

void SwapRowFacetColumns(RowFacetColumnsPointer& kept) {
    if (!kept) kept.reset(new RowFacetColumns);
    std::swap(Row, kept->row);
}

void StartPassFacetBoxes(std::size_t facets) {
    if (PassBoxes.size() < facets) PassBoxes.resize(facets);
    if (++PassNumber == 0) {  // wrapped: no mark of an old pass may match the new number
        for (KeptBox& kept : PassBoxes) kept.pass = 0;
        PassNumber = 1;
    }
    PassOpen = true;
}

void KeepPassFacetBox(std::int32_t f) {
    const auto i = static_cast<std::size_t>(f);
    if (!PassOpen || i >= PassBoxes.size()) return;
    PassBoxes[i] = {CameraSlopeBoxOf(f), PassNumber};
}

void EndPassFacetBoxes() { PassOpen = false; }

void FindPrimaryHit() {
    NearestHitMode = 1;
    const int x = static_cast<int>(std::floor(RayScreenX));
    const int y = static_cast<int>(std::floor(RayScreenY));
    RayDirX = RayScreenX - ProjCenterX;
    RayDirY = ProjCenterY - RayScreenY;
    RayDirZ = FocalFactor;
    NormalizeVector(RayDirX, RayDirY, RayDirZ);
    HitFound = 0;
    HitDistance = NoHit;
    const std::vector<std::uint8_t>& coverage = *RowCoverage;
    const bool covered = x >= 0 && x < static_cast<int>(coverage.size()) && coverage[x] == 1;
    if ((covered || (SupersamplingActive & 1) != 0) && RowFacetCount > 0) PrimaryRowFacets(x);
    PrimaryAnalyticObjects(x, y);
    if (HitFound == 1) {
        CurrentPointX = HitPointX, CurrentPointY = HitPointY, CurrentPointZ = HitPointZ;
        OrientHitNormal();
    }
}

void IntersectCachedFacet(int n) {
    ++SecondaryFacetTests;
    const std::int32_t f = CurrentFacet;
    const double ox = CurrentPointX, oy = CurrentPointY, oz = CurrentPointZ;
    if (!FacetSphereInReach(f, ox, oy, oz, RayDirX, RayDirY, RayDirZ)) return;
    const double den = RayDirX * FacetNormalX[f] + RayDirY * FacetNormalY[f] + RayDirZ * FacetNormalZ[f];
    if (den == 0 || !(ObjectTwoSided[n] || den < 0)) return;  // one-sided facets only from the front
    if (!FacetPlaneCrossing(f, ox, oy, oz)) return;
    const double t = RayParam;
    if (!(t > 1e-5)) return;
    if ((HitCountMode & 1) == 0 && !(t < HitDistance)) return;
    if (!FacetWeightsInside(f, true)) return;
    if ((HitCountMode & 1) != 0) {
        ++HitCount;
        return;
    }
    HitFound = 1;
    HitPointX = RayPointX, HitPointY = RayPointY, HitPointZ = RayPointZ;
    NearestHitObject = static_cast<std::int16_t>(n);
    ShadedFacet = f;
    HitDistance = t;
    if ((ParticleHitFlag & 1) == 0) {
        if (SmoothFacetHit(f, n)) InterpolateFacetNormal();
        if ((PhotonPassActive & 1) == 0 && CacheIndexValid()) {
            HitCacheRefreshed = 255;
            HitCacheFacet[RayDepth] = f;
            HitCacheObject[RayDepth] = static_cast<std::int16_t>(n);
        }
    }
    HitNormalX = SurfaceNormalX, HitNormalY = SurfaceNormalY, HitNormalZ = SurfaceNormalZ;
    HitFacing = den;
    if (ObjectRecordTable[n].Convex != 0) {
        // A convex object is taken at its first facet hit.
        CurrentFacet = ObjectLastFacet[n];
        ConvexStop = true;
    }
}

void IntersectAnalyticObject(int n) {
    switch (ObjectKind[n]) {
        case 1:
            if (n != HitObject) IntersectSphereSecondary(n);
            break;
        case 2:
            if (n != HitObject) IntersectDiscSecondary(n);
            break;
        case 3:
            if (n != HitObject && ObjectRecordTable[n].IsFire == 0) IntersectCylinderSecondary(n);
            break;
        case 4:
        case 6:
            IntersectCylinderSecondary(n);
            break;
        case 5:
            if (n != HitObject) IntersectPlaneSecondary(n);
            break;
        default:
            break;
    }
}

void FindNearestHit() {
    NearestHitMode = 1;
    HitFound = 0;
    if ((ParticleHitFlag & 1) == 0) HitDistance = NoHit;
    const int tested = CachedTry();
    const int group = ObjectGroup;
    auto search = [&](int n) {
        if (ObjectVisible(group, n) != 1) return;
        if ((PhotonPassActive & 1) != 0 && (n == CurrentLight || ObjectRecordTable[n].NoPhotonMap != 0)) return;
        if ((ParticleHitFlag & 1) != 0 && ObjectRecordTable[n].ParticleReflector == 0) return;
        if (IsPlainMesh(n)) {
            SearchPlainMesh(n);
        } else if (n != tested) {
            if (IsPointSphereMesh(n))
                IntersectMeshObject(n);
            else
                IntersectAnalyticObject(n);
        }
    };
    if ((ParticleHitFlag & 1) != 0 && ParticleReflectorsListed) {
        for (const std::int32_t n : ParticleReflectorList)
            if (n >= 1 && n <= ObjectCount) search(n);
    } else {
        for (int n = 1; n <= ObjectCount; ++n) search(n);
    }
    if (HitFound == 1) {
        HitObject = NearestHitObject;
        CurrentPointX = HitPointX, CurrentPointY = HitPointY, CurrentPointZ = HitPointZ;
        OrientHitNormal();
    }
}

bool CollectVolumeHits(double ox, double oy, double oz, double distance, double px, double py, double pz, bool found) {
    // The list holds entries 1..fires + 1; the last one is the surface behind them.
    const int lastFireEntry = static_cast<int>(VolumeHitList.size()) - 2;
    int k = 1;
    const int group = ObjectGroup;
    for (int m = 1; m <= ObjectCount && k <= lastFireEntry; ++m) {
        if (ObjectVisible(group, m) != 1 || ObjectKind[m] != 3 || ObjectRecordTable[m].IsFire == 0) continue;
        if (CrossFireVolume(m, k, ox, oy, oz, distance, px, py, pz, found ? 1 : 0)) ++k;
    }
    VolumeHitCount = static_cast<std::int16_t>(k - 1);
    if (VolumeHitCount >= 2) {
        // Stable bubble sort by entry distance; each pass stops at the last swap of the one before.
        int limit = VolumeHitCount;
        while (limit > 1) {
            int lastSwap = 0;
            for (int i = 1; i < limit; ++i) {
                if (VolumeHitList[i + 1].EntryDistance < VolumeHitList[i].EntryDistance) {
                    const VolumeHitRecord keep = VolumeHitList[i];
                    VolumeHitList[i] = VolumeHitList[i + 1];
                    VolumeHitList[i + 1] = keep;
                    lastSwap = i;
                }
            }
            limit = lastSwap;
        }
    }
    return VolumeHitCount > 0;
}
