#pragma once
// Plain counters of the rays the tracer casts and the facets it tests, for measuring its speed.
// Nothing in the program reads them; whoever measures clears them first.
#include <cstdint>

inline thread_local std::uint64_t CameraRayCount = 0;  // rays from the camera, one per traced sample
// Reflected and refracted rays; each search for the way out of a transparent solid counts as one.
inline thread_local std::uint64_t SecondaryRayCount = 0;
inline thread_local std::uint64_t ShadowRayCount = 0;       // calls of the shadow test
inline thread_local std::uint64_t SecondaryFacetTests = 0;  // facets tested for secondary rays
inline thread_local std::uint64_t ShadowFacetTests = 0;     // facets tested for shadow rays
inline thread_local std::uint64_t SecondaryNodeTests = 0;   // hierarchy boxes tested for secondary rays
inline thread_local std::uint64_t ShadowNodeTests = 0;      // hierarchy boxes tested for shadow rays
inline thread_local std::uint64_t PhotonEstimateCount = 0;  // estimates of one photon map at a lit point
inline thread_local std::uint64_t PhotonCandidateTests = 0;  // photons whose distance an estimate measured
