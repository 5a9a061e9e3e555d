// The POLYLINE entity: its header, the vertices of a 2-D polyline, polygon meshes and polyface
// meshes, each read up to the SEQEND that closes the entity.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "exchange/dxf/dxf_entities.h"
#include "exchange/dxf/dxf_polyline.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/import_objects.h"
#include "model/capacity.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "ui/messages.h"

namespace {

constexpr int kSplineFrameVertex = 16;  // a spline frame control point of a 2-D polyline
constexpr int kMeshControlVertex = 80;  // a spline frame control point of a polygon mesh
constexpr int kPolyfaceVertex = 192;    // a vertex of a polyface mesh
constexpr int kPolyfaceFace = 128;      // a face of a polyface mesh
constexpr int kClosedInN = 32;
constexpr std::int64_t kTableLimit = INT32_MAX / 8;  // more points or facets than the pools can hold

enum class VertexStep { Vertex, Other, End };

// Reads the next group of the vertex run: a VERTEX opens a vertex, whose groups are read up to
// the next entity; the SEQEND (the position left at its start) and the end of the file end it.
VertexStep NextVertex() {
    // GiveBackDxfGroup needs the start of the group, so the position is taken before the read.
    const std::int64_t position = DxfFilePosition();
    ReadDxfGroup();
    if (DxfEndOfFile() || DxfAbort) return VertexStep::End;
    if (DxfGroupCode != 0) return VertexStep::Other;
    if (DxfGroupValue == "SEQEND") {
        GiveBackDxfGroup(position);
        return VertexStep::End;
    }
    return DxfGroupValue == "VERTEX" ? VertexStep::Vertex : VertexStep::Other;
}

// Makes room in the pools, or queues the message for the kind of mesh and sets DxfAbort, which
// makes NextVertex return End and so stops the vertex loops.
bool ReserveMeshRoom(std::int64_t points, std::int64_t facets, bool polyface) {
    // The limit is tested in 64 bits first, so the casts below cannot cut a large count down to a
    // small one.
    if (points <= kTableLimit && facets <= kTableLimit &&
        ReserveImportRoom(static_cast<std::int32_t>(points), static_cast<std::int32_t>(facets)))
        return true;
    if (polyface)
        QueueDxfMemoryMessage();
    else
        QueueOutOfMemoryMessage();
    DxfAbort = true;
    return false;
}

// Appends one facet to object n. When the pool has no slot left the facet is dropped before any
// count changes, so ObjectLastFacet and ObjectFacetCount stay in step.
void AddFacet(int n, std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t flags) {
    const std::int32_t f = ObjectLastFacet[n] + 1;
    if (f > FacetPoolBound()) return;
    ObjectLastFacet[n] = f;
    ++ObjectFacetCount[n];
    FacetCornerA[f] = a, FacetCornerB[f] = b, FacetCornerC[f] = c;
    FacetEdgeFlags[f] = flags;
    FacetFlatFlag[f] = 0;
}

// A vertex of a 3-D mesh as its groups give it; what a vertex leaves out it keeps from the one
// before.
struct MeshVertex {
    double x = 0, y = 0, z = 0;
    int flags = 0;
    std::array<std::int64_t, 4> face{};
    int faceNumbers = 0;  // how many of 71..74 it gives
};

// Fills only the fields whose groups are present and never clears the others. A caller that must
// not inherit flags or face numbers resets them before the call.
void ReadMeshVertex(MeshVertex& v) {
    ReadDxfGroupsUpToNextEntity([&v] {
        switch (DxfGroupCode) {
            case 10:
                v.x = DxfGroupReal();
                break;
            case 20:
                v.y = DxfGroupReal();
                break;
            case 30:
                // Z changes sign on the way in, as the thickness does in ReadDxfEntityHeader: 5 in
                // the file is stored as -5.
                v.z = -DxfGroupReal();
                break;
            case 70:
                v.flags = DxfGroupInt();
                break;
            case 71:
            case 72:
            case 73:
            case 74:
                v.face[static_cast<std::size_t>(DxfGroupCode - 71)] = DxfGroupInt();
                ++v.faceNumbers;
                break;
            default:
                break;
        }
    });
}

// The facets of a polyface face whose numbers count from `base`, the mesh having `vertices`
// vertices so far. A number 0 or above that count adds nothing; a fourth number of 0 is none.
void AddPolyfaceFace(int n, std::int32_t base, std::int64_t vertices, const MeshVertex& v) {
    // Both tests are needed: a triangle may leave group 74 out or give it as 0.
    const bool four = v.faceNumbers >= 4 && v.face[3] != 0;
    const int used = four ? 4 : 3;
    for (int k = 0; k < used; ++k) {
        const std::int64_t number = std::llabs(v.face[static_cast<std::size_t>(k)]);
        // One bad number drops the whole face before any facet is added, so no half of a quad is
        // left behind.
        if (number < 1 || number > vertices) return;
    }
    auto point = [&](int k) {
        return base + static_cast<std::int32_t>(std::llabs(v.face[static_cast<std::size_t>(k)]));
    };
    // A negative number hides the edge that runs from its corner to the next one. In the facet
    // flags bit 1 is edge A-B, 2 is B-C and 4 is C-A.
    auto hidden = [&](int k, std::uint8_t bit) { return v.face[static_cast<std::size_t>(k)] < 0 ? bit : 0; };
    // A quad is split along the diagonal from corner 0 to corner 2, which is hidden in both
    // halves: bit 4 here, bit 1 in the second facet. The face 1, -2, 3, 4 gives corners 1 2 3 with
    // flags 2 | 4 = 6, then corners 1 3 4 with flags 1.
    AddFacet(n, point(0), point(1), point(2),
             static_cast<std::uint8_t>(hidden(0, 1) | hidden(1, 2) | hidden(2, 4) | (four ? 4 : 0)));
    if (four) AddFacet(n, point(0), point(2), point(3), static_cast<std::uint8_t>(1 | hidden(2, 2) | hidden(3, 4)));
}

}  // namespace

// Reads from behind the POLYLINE's code-0 group and leaves the position at the next entity,
// normally the first VERTEX.
DxfPolylineHeader ReadDxfPolylineHeader() {
    DxfPolylineHeader h;
    ReadDxfGroupsUpToNextEntity([&h] {
        switch (DxfGroupCode) {
            case 30:
                h.elevation = DxfGroupReal();
                break;
            case 40:
                h.startWidth = DxfGroupReal();
                break;
            case 41:
                h.endWidth = DxfGroupReal();
                break;
            case 70:
                h.flags = DxfGroupInt();
                break;
            case 71:
                // 73 and 74 overwrite what 71 and 72 gave, and these fill in only while the size
                // is still 0. With 71 = 4 and 73 = 6, m ends as 6 in either order.
                if (h.m == 0) h.m = DxfGroupInt();
                break;
            case 72:
                if (h.n == 0) h.n = DxfGroupInt();
                break;
            case 73:
                h.m = DxfGroupInt();
                break;
            case 74:
                h.n = DxfGroupInt();
                break;
            default:
                break;
        }
    });
    // Bit 128 is taken off because the kind of polyline is told by comparing the whole number: 129
    // becomes 1, a closed 2-D polyline.
    if (h.flags >= 128) h.flags -= 128;
    return h;
}

bool IsDxfPolygonMesh(const DxfPolylineHeader& h) { return h.flags >= 16 && h.flags != 64; }

// Counts ahead from the first vertex and puts the read position back, so the same vertices can be
// read again afterwards. Spline frame points are not part of the m by n grid and are left out.
std::int64_t CountDxfMeshVertices() {
    const std::int64_t position = DxfFilePosition();
    std::int64_t held = 0;
    MeshVertex v;
    for (VertexStep step; (step = NextVertex()) != VertexStep::End;) {
        if (step != VertexStep::Vertex) continue;
        ReadMeshVertex(v);
        if (v.flags != kMeshControlVertex) ++held;
    }
    SeekDxfFile(position);
    return held;
}

// Expects the position behind the POLYLINE's code-0 group and does not restore it; it ends behind
// the header. A 4 by 5 mesh with 18 vertices gives true, since 18 < 20.
bool DxfMeshClaimsMoreThanItHolds() {
    const DxfPolylineHeader h = ReadDxfPolylineHeader();
    if (!IsDxfPolygonMesh(h) || h.m < 1 || h.n < 1) return false;
    return CountDxfMeshVertices() < std::int64_t{h.m} * h.n;
}

void ImportDxfPolyline() {
    // ReadDxfEntityHeader has already run past these groups, so the entity is read again from its
    // start for the polyline's own values.
    SeekDxfFile(DxfEntityStart);
    const DxfPolylineHeader h = ReadDxfPolylineHeader();
    // The readers below take no arguments: they get the header through these two globals, which
    // must be set before the call. Flags that fit none of the branches, such as 8, import nothing.
    DxfPolylineValues = h;
    DxfPolylineClosed = (h.flags & 1) != 0;
    if (h.flags <= 5)
        ReadDxfPolylineVertices();
    else if (h.flags == 64)
        ImportDxfPolyfaceMesh();
    else if (IsDxfPolygonMesh(h))
        ImportDxfPolygonMesh();
}

void ReadDxfPolylineVertices() {
    DxfPolyline polyline;
    polyline.closed = DxfPolylineClosed;
    polyline.elevation = DxfPolylineValues.elevation;
    polyline.thickness = DxfThickness;
    DxfPolylineWidths = false;
    // Coordinates and flags live outside the loop, so a vertex that omits them keeps the previous
    // ones; bulge and widths start afresh for each vertex.
    double x = 0, y = 0;
    int flags = 0;
    for (VertexStep step; (step = NextVertex()) != VertexStep::End;) {
        if (step != VertexStep::Vertex) continue;
        // -1 stands for a width that is not given.
        double bulge = 0, start = -1, end = -1;
        ReadDxfGroupsUpToNextEntity([&] {
            switch (DxfGroupCode) {
                case 10:
                    x = DxfGroupReal();
                    break;
                case 20:
                    y = DxfGroupReal();
                    break;
                case 40:
                    start = DxfGroupReal();
                    break;
                case 41:
                    end = DxfGroupReal();
                    break;
                case 42:
                    bulge = DxfGroupReal();
                    break;
                case 70:
                    flags = DxfGroupInt();
                    break;
                default:
                    break;
            }
        });
        if (flags == kSplineFrameVertex) continue;
        // At the limit the outline is cut short and becomes open, because a closing segment would
        // join the wrong vertex to the first.
        if (polyline.vertices.size() >= static_cast<std::size_t>(DxfContourLimit)) {
            polyline.closed = false;
            break;
        }
        DxfVertex v{x, y, bulge};
        // The first vertex takes the header's widths, and its own groups 40 and 41 are ignored.
        if (polyline.vertices.empty()) {
            v.startWidth = DxfPolylineValues.startWidth;
            v.endWidth = DxfPolylineValues.endWidth;
            if (v.startWidth != 0 || v.endWidth != 0) DxfPolylineWidths = true;
        } else {
            // Without a positive start width a vertex goes on from the previous end width, and
            // without a positive end width it stays even. After an end width of 2, a vertex giving
            // only 41 = 5 runs from 2 to 5; one giving only 40 = 3 is 3 throughout.
            v.startWidth = start > 0 ? start : polyline.vertices.back().endWidth;
            v.endWidth = end > 0 ? end : v.startWidth;
            if (start > 0 || end > 0) DxfPolylineWidths = true;
        }
        polyline.vertices.push_back(v);
    }
    if (polyline.vertices.size() < 2) return;
    polyline.widths = DxfPolylineWidths;
    // The default thickness is only for open polylines without widths. One that still has no
    // thickness after this has nothing to build and is skipped.
    if (polyline.thickness == 0 && DxfLineThicknessOn && !polyline.closed && !polyline.widths)
        polyline.thickness = DxfLineThickness;
    if (polyline.widths || polyline.thickness != 0 || polyline.closed) BuildDxfPolyline(polyline);
}

void ImportDxfPolygonMesh() {
    const std::int64_t m = DxfPolylineValues.m, nn = DxfPolylineValues.n;
    if (m < 1 || nn < 1) return;
    const bool closedM = (DxfPolylineValues.flags & 1) != 0, closedN = (DxfPolylineValues.flags & kClosedInN) != 0;
    // A closed direction has one strip more, joining the last line to the first. A 4 by 3 mesh has
    // 3 * 2 = 6 quads when open and 4 * 2 = 8 when closed in M.
    const std::int64_t rows = closedM ? m : m - 1, columns = closedN ? nn : nn - 1;
    const std::int64_t total = m * nn;  // both below 2^31: no overflow
    // Room only for a mesh whose vertices are all there: a header may claim any number.
    if (CountDxfMeshVertices() != total || !ReserveMeshRoom(total, 2 * rows * columns, false)) return;
    const int n = ObjectCount;
    const std::int32_t base = ObjectLastPoint[n];
    std::int64_t read = 0;
    MeshVertex v;
    for (VertexStep step; (step = NextVertex()) != VertexStep::End;) {
        if (step != VertexStep::Vertex) continue;
        ReadMeshVertex(v);
        if (v.flags == kMeshControlVertex) continue;
        // Points are written only inside the room reserved for total.
        if (read < total) {
            const std::int32_t p = base + 1 + static_cast<std::int32_t>(read);
            PointX[p] = v.x, PointY[p] = v.y, PointZ[p] = v.z;
        }
        ++read;
    }
    // The object's point counts are raised only once the whole grid is in, so a mesh given up here
    // leaves them unchanged.
    if (read != total) return;
    ObjectLastPoint[n] += static_cast<std::int32_t>(total);
    ObjectPointCount[n] += static_cast<std::int32_t>(total);
    // Grid places count from 1 and j runs fastest, in the order the vertices were read: with nn =
    // 3, place (2, 1) is base + 4.
    auto at = [&](std::int64_t i, std::int64_t j) { return base + static_cast<std::int32_t>((i - 1) * nn + j); };
    for (std::int64_t i = 1; i <= rows; ++i)
        for (std::int64_t j = 1; j <= columns; ++j) {
            // The wrap to 1 happens only in a closed direction, as otherwise i stops at m - 1 and
            // j at nn - 1.
            const std::int64_t i1 = i == m ? 1 : i + 1, j1 = j == nn ? 1 : j + 1;
            // Each quad is cut from (i1, j) to (i, j1), and that diagonal is hidden as B-C in the
            // first facet and C-A in the second. A 2 by 2 mesh gives corners 1 3 2 and 3 4 2,
            // counted from base.
            AddFacet(n, at(i, j), at(i1, j), at(i, j1), 2);
            AddFacet(n, at(i1, j), at(i1, j1), at(i, j1), 4);
        }
}

void ImportDxfPolyfaceMesh() {
    const int n = ObjectCount;
    const std::int32_t base = ObjectLastPoint[n];
    std::int64_t vertices = 0;
    MeshVertex v;
    for (VertexStep step; (step = NextVertex()) != VertexStep::End;) {
        if (step != VertexStep::Vertex) continue;
        // The face numbers must start afresh, or their count would add up from one record to the
        // next.
        v.flags = 0;
        v.face = {};
        v.faceNumbers = 0;
        ReadMeshVertex(v);
        if (v.flags == kPolyfaceVertex) {
            // Room is taken vertex by vertex, as the header's counts are not used here. If it
            // fails, the points and facets added so far stay in the object.
            if (!ReserveMeshRoom(1, 0, true)) return;
            const std::int32_t p = ++ObjectLastPoint[n];
            ++ObjectPointCount[n];
            PointX[p] = v.x, PointY[p] = v.y, PointZ[p] = v.z;
            ++vertices;
        } else if (v.flags == kPolyfaceFace && v.faceNumbers >= 3) {
            // Two facets are the most one face can add. It can only use vertices read before it,
            // since numbers above the running count are refused.
            if (!ReserveMeshRoom(0, 2, true)) return;
            AddPolyfaceFace(n, base, vertices, v);
        }
    }
}
