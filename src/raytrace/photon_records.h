#pragma once
// The global and caustic photon maps: the photons stored on diffuse surfaces, in camera space
// while a picture renders. Records in use are indices 0..count - 1 of each map; after balancing a
// map is an implicit kd-tree over that range.
#include <cstdint>
#include <vector>

struct PhotonRecord {
    float PositionX, PositionY, PositionZ;
    // Unit vectors x 32767, rounded: the direction of travel on arrival and the surface normal.
    std::int16_t DirectionX, DirectionY, DirectionZ;
    std::int16_t NormalX, NormalY, NormalZ;
    std::int16_t Light;                   // the emitting light or area-light object
    std::uint8_t PowerR, PowerG, PowerB;  // x 255
    std::uint8_t Flags;                   // bits 0..2 kd-tree split axis (1 x, 2 y, 4 z), bit 3 excluded from a search
    std::uint8_t Unused[2] = {0, 0};      // named, so that every copy of a record has the same bytes
};
static_assert(sizeof(PhotonRecord) == 32);

// What a search of a balanced map reads of record i, as entry i of a table of 16-byte points: its
// position and its kd-tree split axis (0 x, 1 y, 2 z, -1 for a leaf). Four points share a cache
// line where two records would. Made by BalancePhotonMap; a map changed since is balanced again
// before it is searched.
struct PhotonPoint {
    float PositionX, PositionY, PositionZ;
    std::int32_t Axis;
};
static_assert(sizeof(PhotonPoint) == 16);

inline PhotonPoint PointOfRecord(const PhotonRecord& p) {
    // The split axis of the flags: the lowest of bits 0..2 that is set.
    constexpr std::int32_t AxisOfFlags[8] = {-1, 0, 1, 0, 2, 0, 1, 0};
    return {p.PositionX, p.PositionY, p.PositionZ, AxisOfFlags[p.Flags & 7]};
}

// The box around the points of a map's table, made with them (empty, min above max, for none).
struct PhotonBox {
    float MinX, MinY, MinZ, MaxX, MaxY, MaxZ;
};

inline std::vector<PhotonRecord> GlobalPhotonMap, CausticPhotonMap;
inline std::vector<PhotonPoint> GlobalPhotonPoints, CausticPhotonPoints;
inline PhotonBox GlobalPhotonBox{}, CausticPhotonBox{};
// Made with the points, one per point: at the node of every range of three or more points of the
// tree over the whole table (the range's start + count div 2) a float at least the largest distance
// from the node's point to a point of its range, 0 at the others. A search whose seeds hold every
// photon near an earlier point passes over a range whose reach lies within that nearness.
inline std::vector<float> GlobalPhotonReaches, CausticPhotonReaches;
// How many times search points have been made, counted from 1: what a search learnt about a map's
// points holds while this stays the same.
inline std::uint32_t PhotonPointsMade = 0;
inline std::int32_t GlobalPhotonCount = 0, CausticPhotonCount = 0;
