#pragma once
// The scene: global tables indexed by object number, the point and facet pools
// in which every object owns one consecutive range, frames, centres and boxes
// with their rest and base copies, and the object groups.
//
// Objects are numbered 1..ObjectCount (at most MaxObjects); slot 0 of every
// per-object table holds no object. The per-object tables have the slots
// 0..MaxObjects once DimSceneTables has run; only the pools grow and shrink
// (EnsureMeshCapacity, model/capacity.h). The columns that other parts of the
// program keep per object are in model/object_columns.h, and the list of every
// per-object column is in model/column_registry.h.
//
// Invariants kept by every operation that changes the scene:
//  1. the point and facet ranges of objects 1..ObjectCount are consecutive,
//     in object order, starting at 1 (an empty range has last = first - 1);
//  2. every corner of a facet of object n is a point of object n;
//  3. ObjectPointCount and ObjectFacetCount agree with the ranges;
//  4. a new object takes slot ObjectCount + 1 and its ranges begin right after
//     those of the previous object;
//  5. while ObjectDeformed[n] is set the rest pools hold n's real geometry.
#include <cstdint>
#include <string>
#include <vector>

#include "model/pool_column.h"
#include "model/table.h"

// ---- Numbering and capacity ----
inline constexpr int MaxObjects = 5000;     // highest object number
inline constexpr int ObjectGroupCount = 8;  // object groups 1..8

inline std::int32_t ObjectCount = 0;
// Positions and box coordinates stay within +-WorldLimit (2^23);
// FarDistance (2^24) is the infinitely far distance. Set by SetEditorDefaults.
inline std::int32_t WorldLimit = 0;
inline std::int32_t FarDistance = 0;
// The unsaved-changes flag (tested on its lowest bit).
inline std::uint8_t SceneModified = 0;

// ---- Kinds ----
enum ObjectKindValue : std::int16_t {
    KindMesh = 0,
    KindSphere = 1,
    KindDisc = 2,
    KindClosedCylinder = 3,
    KindOpenCylinder = 4,
    KindPlane = 5,
    KindTube = 6,
    KindPatch = 7,
    KindLastGeometric = 110,  // kinds up to here are geometric and carry a material
    KindLight = 111,
    KindCamera = 222,
    KindBackground = 333,
};

inline std::vector<std::int16_t> ObjectKind;  // [0..5001]

// ---- Names ----
inline std::vector<std::string> ObjectName;  // [0..5000], unique in the scene
inline Table<std::string, 2> ObjectTexts;    // [0..2, 0..5000] anchor texts

// ---- Point pool (indexed by global point number from 1; bound P) ----
inline PoolColumn<double> PointX, PointY, PointZ;              // current positions
inline PoolColumn<double> RestPointX, RestPointY, RestPointZ;  // undeformed positions
inline PoolColumn<double> BasePointX, BasePointY, BasePointZ;  // animation base (frame 0)
inline PoolColumn<std::uint8_t> PointSelectionBits;            // bit g-1: selected in group g

inline std::vector<std::int32_t> ObjectFirstPoint, ObjectLastPoint, ObjectPointCount;  // [0..5000]

// ---- Facet pool (triangles; bound F) ----
inline PoolColumn<std::int32_t> FacetCornerA, FacetCornerB, FacetCornerC;  // global point numbers
inline PoolColumn<std::uint8_t> FacetEdgeFlags;      // a set bit hides its edge: bit 0 A-B, bit 1 B-C, bit 2 C-A
inline PoolColumn<std::uint8_t> FacetFlatFlag;       // 1: no part in smoothing
inline PoolColumn<std::uint8_t> FacetSelectionBits;  // bit g-1: selected in group g

inline std::vector<std::int32_t> ObjectFirstFacet, ObjectLastFacet, ObjectFacetCount;  // [0..5000]

// ---- Frames, centres and boxes ----
// Seven points per object: 0/1 the -X/+X ends of its X axis, 2/3 Y, 4/5 Z, 6 the centre.
inline Table<double, 3> ObjectFrame;               // [0..5000, 0..6, 0..2]
inline Table<double, 3> ObjectBaseFrame;           // animation base state
inline Table<double, 3> ObjectReferenceFrame;      // the frame keys are stored against
inline Table<double, 3> ObjectBaseReferenceFrame;  // its base state
inline Table<double, 2> ObjectCenter;              // [0..5000, 0..2] pivot; position of lights and camera
inline Table<double, 2> ObjectRestCenter;
inline Table<double, 2> ObjectBaseCenter;
// Axis-aligned box, box index first: x min, x max, y min, y max, z min, z max.
inline Table<double, 2> ObjectBox;      // [0..5, 0..5000]
inline Table<double, 2> ObjectRestBox;  // [0..5, 0..5000]
// Box that turns with the object: entry 0 a corner, 1..3 the three edge vectors.
inline Table<double, 3> ObjectOrientedBox;      // [0..5000, 0..3, 0..2]
inline Table<double, 3> ObjectRestOrientedBox;
inline Table<double, 3> ObjectBaseOrientedBox;

// ---- Object groups, visibility and selection ----
inline std::int32_t ObjectGroup = 1;               // current group 1..8
inline Table<std::uint8_t, 2> ObjectVisible;       // [0..8, 0..5000] group first
inline Table<std::uint8_t, 2> ObjectSelected;      // [0..8, 0..5000] group first
inline std::vector<std::int32_t> CurrentObject;    // [0..8] current object per group, 0 none
inline std::vector<std::uint8_t> ObjectSubSelectionBits;  // [0..5000] bit g-1: group g has points/facets selected

// ---- The object record (56 bytes) ----
struct ObjectRecord {
    float PointSphereRadius;
    float SmoothingAngle;  // degrees
    float BoneRadius1;
    float BoneRadius2;
    std::uint32_t TrackMask;       // bit t: track t has keys
    std::uint32_t ShownTrackMask;  // tracks shown in the animation editor
    std::int32_t ParticleSourceObject;
    std::int32_t SkinObject;
    std::int32_t SkinPointCount;
    std::int32_t SkinListHandle;
    std::uint8_t TrackCount;
    std::uint8_t CausticFocus;
    std::uint8_t NoPhotonMap;
    std::uint8_t Convex;
    std::uint8_t AreaLight;
    std::uint8_t AreaLightTwoSided;
    std::uint8_t PointsAsSpheres;
    std::uint8_t Smooth;
    std::uint8_t ParticleReflector;
    std::uint8_t IsFire;
    std::uint8_t FireChild;
    std::uint8_t BoneKind;     // 0 none, 1 bone, 2 bone end point
    std::uint8_t BoneFalloff;  // 0 power 0.8, 1 cosine, 2 shifted cosine, 3 linear
    std::uint8_t CarriesBones;
    std::uint8_t HelperObject;
    std::uint8_t Spare;  // pads the record to its stored size
};
static_assert(sizeof(ObjectRecord) == 56);

inline std::vector<ObjectRecord> ObjectRecordTable;  // [0..5000]

// ---- Other per-object tables of the scene model ----
inline std::vector<std::uint8_t> ObjectDeformed;  // [0..5000]
inline std::vector<std::uint8_t> RestCopyStored;  // [0..5000]
inline std::vector<std::uint8_t> ObjectDirty;     // [0..5000]
inline std::vector<bool> ObjectTwoSided;          // [0..5000] bit
inline std::vector<std::int32_t> ObjectRowCount;  // [0..5000]
inline std::vector<std::int16_t> ObjectMark;      // [0..5000]
// [object - 1 (0..4999), track 0..6]: number of the track's last key.
inline Table<std::int16_t, 2> TrackKeyCount;

// Dimensions every table above except the pools with its fixed bounds, all
// elements zero or empty, and sets ObjectCount to 0.
void DimSceneTables();

// ---- Box accumulators (added with the object routines) ----
// Bounds computations hand their result on through these: minimum and maximum x, y, z.
inline double BoxMinX = 0, BoxMaxX = 0, BoxMinY = 0, BoxMaxY = 0, BoxMinZ = 0, BoxMaxZ = 0;
