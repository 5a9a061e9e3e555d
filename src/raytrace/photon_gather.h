#pragma once
// Gathering the photons near a lit point: a kd-tree walk with a max-heap of the nearest
// photons, the filters that keep photons arriving at this surface, the Gaussian weight and the
// share of the gathering disc that the kept photons cover. The tables are made once per
// picture by CreatePhotonGatherTables; gathering itself allocates nothing once a thread's marks
// of the photons already offered are sized to the maps. Every thread gathers into tables of its
// own (the maps are read only while rows are traced side by side).
// The map worked on is the one CausticPhase selects (photon_balance.h).
#include <cstdint>
#include <vector>

#include "model/table.h"

// One photon kept by the filters.
struct GatherPhotonEntry {
    std::int32_t Index;
    std::int16_t Light;                   // the photon's emitter
    std::uint8_t PowerR, PowerG, PowerB;  // and its power, x 255
    double Arrival;                       // -(direction . surface normal): the incidence cosine x 32767
    double Distance;                      // from the lit point
    double OffsetX, OffsetY, OffsetZ;     // the photon's position less the lit point
};

// The point, gather normal and object of the last estimate stored at one ray depth.
struct GatherCachePointRecord {
    double PointX, PointY, PointZ;
    double NormalX, NormalY, NormalZ;
    std::int32_t Object;
};

// One emitter's results of that estimate.
struct GatherCacheLightRecord {
    float GlobalWeight, GlobalR, GlobalG, GlobalB;
    float CausticWeight, CausticR, CausticG, CausticB;
};

// Ray depths 0..GatherCachedDepths - 1 seed their searches and reuse estimates.
constexpr int GatherCachedDepths = 6;

// Nearest photons found so far, entries 1..PhotonHeapCount; once full a max-heap on distance.
inline thread_local std::vector<double> PhotonHeapDistance;     // [0..M]
inline thread_local std::vector<std::int32_t> PhotonHeapIndex;  // [0..M]
inline thread_local std::int32_t PhotonHeapCount = 0;
inline thread_local std::vector<GatherPhotonEntry> GatherPhotonList;  // [0..M], entries 1..GatherPhotonCount
inline thread_local std::int32_t GatherPhotonCount = 0;
// What a kept photon adds to its emitter's sums: its share energy x Gaussian x cosine / disc and
// the share times its power in red, green and blue, each rounded to float as the sums take them;
// all 0 for a share of 1e-9 or less, which the sums leave out.
struct PhotonShare {
    float Weight, R, G, B;
};
// Each kept photon's shares once weighed, entries 1..GatherPhotonCount (sized by the estimate as
// it needs).
inline thread_local std::vector<PhotonShare> GatherPhotonShares;
// The relative distance from GaussianPowerNear's value within which the estimate brackets the
// exact power: many times that function's error.
inline double GaussianPowerBracket = 0x1p-40;
// Photons at this distance or farther are not taken.
inline thread_local double PhotonSearchRadius = 0;
// The largest distance in the heap (-1 while empty); after filtering the estimate's radius.
inline thread_local double PhotonMaxDistance = -1;
// The heap of the last estimate per ray depth, and how many (map 0 global, 1 caustic). A depth's
// list lies in one piece (the last index fastest): it is copied and read as a whole.
inline thread_local Table<std::int32_t, 2, TableOrder::LastFastest> PreviousGlobalNeighbours;   // [0..5, 0..P]
inline thread_local Table<std::int32_t, 2, TableOrder::LastFastest> PreviousCausticNeighbours;  // [0..5, 0..Q]
inline thread_local Table<std::int32_t, 2> PreviousNeighbourCount;         // [0..5, 0..1]
inline thread_local std::vector<GatherCachePointRecord> GatherCachePoint;  // [0..5]
inline thread_local Table<GatherCacheLightRecord, 2> GatherCacheLight;     // [0..5, 0..emitters]
// Bit 2: a photon falls in the cell; bit 1: the cell is covered.
inline thread_local Table<std::uint8_t, 2> CoverageGrid;  // [0..G, 0..G]
inline std::int32_t GlobalCoverageGridSize = 0, CausticCoverageGridSize = 0;
// The frame of the gathering disc around the gather normal, kept between the two maps.
inline thread_local double DiscAxisAX = 0, DiscAxisAY = 0, DiscAxisAZ = 0;
inline thread_local double DiscAxisBX = 0, DiscAxisBY = 0, DiscAxisBZ = 0;

// Lights that are on, then area-light objects: the emitters a gather fills, in order.
int PhotonEmitterCount();
// floor(sqrt(pool / pi) x 1.66) + 1.
std::int32_t CoverageGridSize(std::int32_t pool);
// Makes every table above for the pool numbers and the emitters of the scene; every previous
// list starts empty.
void CreatePhotonGatherTables();
void ReleasePhotonGatherTables();

// Kd-tree walks over records start..start + count - 1.
void SearchGlobalPhotonMap(std::int32_t start, std::int32_t count);
void SearchCausticPhotonMap(std::int32_t start, std::int32_t count);
// Offer one photon to the heap.
void AddGlobalPhotonCandidate(std::int32_t index);
void AddCausticPhotonCandidate(std::int32_t index);
// Heap order over entries 1..n; node k (from 0) is entry k + 1.
void BuildPhotonHeap(std::int32_t n);
void SiftPhotonHeap(std::int32_t k, std::int32_t n);
// The covered share (0..1) of the disc of radius PhotonMaxDistance around the current point,
// stamped by the kept photons; the disc frame is computed from the gather normal unless ready.
double PhotonCoverage(bool frameReady);
// The least a >= 0 whose quotient a / divisor, rounded, exceeds limit (divisor > 0 and limit >= 0,
// both finite). The rounded quotient never falls as a grows, so a / divisor > limit holds exactly
// when a >= this: a test of a quotient against a limit needs no division.
double LeastNumeratorAbove(double divisor, double limit);
// Gaussian filter weight of a photon at distance d in an estimate of radius r:
// 0.918 (1 - (1 - e^(-1.953 d^2 / (2 r^2))) / (1 - e^(-1.953))).
double GaussianPhotonWeight(double d, double r);
// 2.718281828^x for -1 <= x <= 0 (the Gaussian's power, with x = -1.953 d^2 / (2 r^2) for
// d <= r), within 2^-44 of it relative to it: e^-0.5 e^(x ln 2.718281828 + 0.5), the latter by its
// Taylor series to the 15th power.
double GaussianPowerNear(double x);
// Whether estimates take their seeds, filter and weigh their photons in AVX lanes (on by default
// where the processor has AVX; the same heaps, kept photons and shares either way). Off, or on where the
// processor allows it.
void SetWideLanes(bool on);
bool WideLanes();
// One map's estimate at the current point, added to the weight and colour sums of each
// photon's emitter; true when the disc frame was computed (or already ready) for it.
bool EstimatePhotonMap(bool frameReady);
