#pragma once
// The geometry readers of the DXF importer. Each starts at DxfEntityStart (exchange/dxf/
// dxf_reader.h), reads its entity's groups and appends points and facets to object ObjectCount,
// updating its ranges and counts; room was reserved beforehand (ImportDxfEntity) except where a
// reader reserves its own. t is DxfThickness (sign reversed), N the extrusion direction.
//
// LINE and 3DFACE are in world coordinates and share corners through MergeImportPoint; CIRCLE,
// ARC, TRACE and SOLID are built in the entity's plane and always add new points. The z values
// of 3DFACEs and of polygon and polyface mesh vertices change their sign.
#include <cstdint>

// LINE: a band from the line to its copy at t along N, two facets with the diagonal hidden;
// without thickness (and without the line-thickness option) nothing.
void ImportDxfLine();
// CIRCLE: a disc (a fan around the centre), or with thickness a closed cylinder. Nothing
// without its centre or radius, or with a radius not above 0.
void ImportDxfCircle();
// ARC, only with thickness: a curved band. Nothing without its centre, radius or angles.
void ImportDxfArc();
// TRACE and SOLID: the corners 1, 2, 4, 3 without repeats, a flat capped polygon or a prism.
void ImportDxfSolid();
// 3DFACE: one or two triangles with the file's invisible edges and the hidden diagonal.
void ImportDxf3dFace();

// POLYLINE: reads the header and builds what its flags say: a 2-D polyline (flags up to 5,
// after 128 is taken off), a polyface mesh (64) or a polygon mesh (16 and above); 3-D
// polylines (6 to 15) add nothing.
void ImportDxfPolyline();
// The vertices of a 2-D polyline up to its SEQEND, then the polyline built when it is closed,
// wide or thick.
void ReadDxfPolylineVertices();
// An M x N mesh of vertices, closed in M and N as the flags say.
void ImportDxfPolygonMesh();
// Vertices of the mesh (flags 192) and faces that number them (flags 128).
void ImportDxfPolyfaceMesh();

// The header values of the POLYLINE being read.
struct DxfPolylineHeader {
    double elevation = 0;                 // 30
    double startWidth = 0, endWidth = 0;  // 40, 41
    int flags = 0;                        // 70, with 128 taken off
    int m = 0, n = 0;                     // 71, 72 (73, 74 replace them)
};
inline DxfPolylineHeader DxfPolylineValues;
// Reads a POLYLINE's header groups from the read position (behind its code-0 group) up to its
// first vertex.
DxfPolylineHeader ReadDxfPolylineHeader();
// Whether the header is one of a polygon mesh (flags 16 and above, not 64).
bool IsDxfPolygonMesh(const DxfPolylineHeader& h);
// The vertices from the read position up to the SEQEND (spline frame control points left out),
// the read position left where it was.
std::int64_t CountDxfMeshVertices();
// From behind a POLYLINE's code-0 group: whether it is a polygon mesh whose header claims more
// vertices than follow it. The read position is left behind the header.
bool DxfMeshClaimsMoreThanItHolds();
inline bool DxfPolylineClosed = false;
inline bool DxfPolylineWidths = false;

// The entity DxfEntityType, its header read: reserves room for it as the entity loop does
// (message 137 and DxfAbort when there is none) and hands it to its reader. Other types add
// nothing.
void ImportDxfEntity();
// The geometry entities the import will hand to their readers, at most (0: unknown). Once the
// pools run short after some of them, the growth takes room for the rest at the rate of points
// and facets per entity seen so far, instead of half the pools again each time: every growth
// writes all the pool tables anew, and the import's last step fits them to what it used, so
// the room asked for ahead leaves nothing behind.
void PlanDxfRoom(std::int64_t entities);
