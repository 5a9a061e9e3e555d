#pragma once
// What the extrusion and lathe builders share with the profile checks, the cap triangulation
// and the reservation: their inputs kept for the whole run, and the state of one build.
#include <cstdint>

// ---- Inputs, set at start-up and changed by the editor and the profile tools ----
inline std::int16_t ExtrudeBevelFront = 0;  // 1: a bevel row at the first row (needs CapFront)
inline std::int16_t ExtrudeBevelBack = 0;   // 1: a bevel row at the last row (needs CapBack)
inline double ExtrudeBevelDepth = 5;        // depth of a bevel row and how far its points move
inline std::int16_t SpringExtrusion = 0;    // 1: the rows follow a helix (one build of the helix sweep)
inline std::int16_t SpringTurns = 1;
inline std::int16_t SpringStepsPerTurn = 16;
inline double HelixPitch = 50;
inline double ShapeRadiusA = 100, ShapeRadiusB = 100;  // the profile tool's and the ellipse's radii

// ---- One build ----
// Two meanings in turn: the reservation sets it to 1 when there is no room; after that the
// builder sets it to 1 to mean the object may be built, and the checks clear it.
inline std::uint8_t BuildAllowed = 0;
inline std::uint8_t BevelCapFailed = 0;      // the bevelled profile crosses itself: caps from the plain one
inline std::int32_t NewObjectPointBase = 0;  // points in front of the new object
inline std::int32_t CurrentFacetIndex = 0;   // the next facet to write
inline std::int32_t ReserveFacetCount = 0;   // facets reserved for the object about to be built
inline std::uint8_t GeneratorBuild = 0;      // a primitive generator builds: nothing drawn in the profile window
// The material preview builds its scene objects: the reservation does not grow the pools.
inline std::uint8_t PreviewObjectsBuilding = 0;
inline std::uint8_t ContourWindingChanged = 0;  // FixContourWindings reversed a contour
inline std::int16_t CapFacetCount = 0;          // triangles of the last cap
// The DXF reader appends each entity to its open object (BulkCreation): the entity's first
// point and first facet, which it sets before each build.
inline std::int32_t BulkFirstPoint = 0;
inline std::int32_t BulkFirstFacet = 0;
