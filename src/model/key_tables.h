#pragma once
// The animation key tables. Each is indexed [key 0..KeyCapacity, object slot
// 0..KeyObjectCapacity, further indices], the object slot being object - 1, or
// [key, further indices] for the tables of the camera, the background and the
// viewports' motion path, which have no object index. The tables of an object's
// values vary the last index fastest: the values of one key of one object lie
// together, and the objects' values at one key follow each other, so that
// bringing the objects to a frame in turn reads the tables in order. The key
// frames, searched along the key for one object and track, and the tables of
// two indices vary the first index fastest. Their size follows the scene through
// EnsureAnimationKeyCapacity and FitAnimationKeyCapacity (model/capacity.h).
#include <cstdint>

#include "model/table.h"

inline std::int16_t KeyCapacity = 0;         // last key index of every track
inline std::int32_t KeyObjectCapacity = -1;  // last object slot (object - 1)

// A table of keyed values, indexed [key, object slot, values...].
template <class T, int N>
using KeyTable = Table<T, N, TableOrder::LastFastest>;

// Reals.
inline KeyTable<double, 3> KeyPosition;       // [k, r, 0..2]
inline KeyTable<double, 4> KeyRotationFrame;  // [k, r, row 0..3, 0..2]
inline Table<double, 2> KeyRotationAngle;     // [k, r]
inline KeyTable<double, 3> KeyScale;          // [k, r, 0..2]
inline KeyTable<double, 3> KeyLightValues;    // [k, r, 0..3]
inline KeyTable<float, 3> KeyDeformData;      // [k, r, 0..2] single precision
inline KeyTable<double, 3> KeyKinematicData;  // [k, r, 0..2]
inline Table<double, 1> KeyCameraFocus;       // [k]
inline Table<double, 2> KeyBackgroundValues;  // [k, 0..35]
inline Table<double, 3> KeyCloudLayers;       // [k, layer 0..9, 0..11]
inline Table<double, 2> KeyPathPoint;         // [k, 0..2]

// Words.
inline Table<std::int32_t, 3> KeyFrame;                // [k, r, track 0..6]
inline KeyTable<std::int16_t, 3> KeyMaterialPercents;  // [k, r, 0..7]
inline KeyTable<std::uint32_t, 3> KeyLightColors;      // [k, r, 0..2]
inline KeyTable<std::int16_t, 3> KeyLightShape;        // [k, r, 0..6]
inline KeyTable<std::int16_t, 4> KeyAcceleration;      // [k, r, track 0..6, 0..1] ease in, ease out

// Bytes.
inline KeyTable<std::uint8_t, 3> KeyMaterialBytes;    // [k, r, 0..51]
inline KeyTable<std::uint8_t, 3> KeyLightFlags;       // [k, r, 0..2]
inline Table<std::uint8_t, 2> KeyBsplineOn;           // [k, r]
inline Table<std::uint8_t, 2> KeyOff;                 // [k, r]
inline Table<std::uint8_t, 2> KeyBackgroundColorMap;  // [k, 0..119]
