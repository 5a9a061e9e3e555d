#pragma once
// The plane coordinates of two-dimensional DXF entities and the building of 2-D polylines.
//
// CIRCLE, ARC, TRACE, SOLID and 2-D POLYLINE are given in their own plane, whose axes follow
// from the entity's extrusion direction N by the arbitrary-axis rule; an entity point (x, y, z)
// lies at x Ax + y Ay + z N. A 2-D polyline's bulges become arc points and its widths the
// outline of a band or ring; the contour is extruded by the thickness through the profile
// builder (appending to the open object), moved to the elevation and turned into world
// coordinates.
#include <array>
#include <cstdint>
#include <vector>

// The extrusion direction an entity's points are built along: DxfExtrusion as read (not
// normalised), or (0, 0, 1) when it has length 0.
std::array<double, 3> DxfExtrusionDirection();

// The axes of the plane of an entity with extrusion direction N.
struct DxfEntityAxes {
    std::array<double, 3> ax, ay, n;
};
// |nx| and |ny| both below 1/64: Ax = (0, 1, 0) x N, else (0, 0, 1) x N; Ay = N x Ax; both unit.
// A direction of length 0 counts as (0, 0, 1).
DxfEntityAxes ComputeDxfEntityAxes(double nx, double ny, double nz);
// Turns the points first..last of the pool from the entity's plane coordinates into world
// coordinates with DxfExtrusion; nothing when it is (0, 0, 1) or of length 0.
void MapDxfEntityPoints(std::int32_t first, std::int32_t last);

// The most points of a polyline contour (and of its outline).
inline constexpr int DxfContourLimit = 1595;

// A vertex of a 2-D polyline as its reader collected it.
struct DxfVertex {
    double x = 0, y = 0, bulge = 0;
    double startWidth = 0, endWidth = 0;
};

// A point of a polyline contour: an ordinary vertex (mark 0), a point inside a bulge arc (1) or
// the first or last point of an arc (-1), with the widths at its segment's start and end.
struct DxfContourPoint {
    double x = 0, y = 0;
    int mark = 0;
    double startWidth = 0, endWidth = 0;
};

// The polyline being built.
struct DxfPolyline {
    std::vector<DxfVertex> vertices;
    bool closed = false;
    bool widths = false;
    double elevation = 0;  // header group 30
    double thickness = 0;  // sign reversed, as the entity loop leaves DxfThickness
};

// Appends the points of the bulge arc from vertex i to its successor; false when the contour
// would grow past DxfContourLimit.
bool AddDxfBulgeArc(const DxfPolyline& polyline, std::size_t i, std::vector<DxfContourPoint>& contour);
// The contour of the polyline's vertices and bulge arcs; false when it grows past the limit.
bool BuildDxfContour(const DxfPolyline& polyline, std::vector<DxfContourPoint>& contour);
// The outline of a wide polyline: for an open one a single loop, the left side forwards and the
// right side backwards; for a closed one the two loops one after the other, the loop for the
// profile's first contour (the outer one) first. False when a side would hold more than half
// of DxfContourLimit.
bool WidenDxfPolyline(const std::vector<DxfContourPoint>& contour, bool closed, std::vector<DxfContourPoint>& outline);
// Builds the polyline into object ObjectCount. Adds nothing for a contour or outline over the
// limit; a failed reservation queues message 137 and sets DxfAbort.
void BuildDxfPolyline(const DxfPolyline& polyline);

// The closed contour (or, with `open`, the path) x/y[0..] handed to the profile builder in
// extrusion mode with both caps unless open, one step of depth |t| or none when t is 0, appended
// to object ObjectCount, then moved by elevation + t / 2 in z and turned into world coordinates.
// `secondLoop`: the first loop's length when the contour holds two loops (a ring).
void ExtrudeDxfContour(const std::vector<DxfContourPoint>& contour, bool open, int secondLoop, double elevation,
                       double t);
