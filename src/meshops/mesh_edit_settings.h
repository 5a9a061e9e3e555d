#pragma once
// Values of the mesh editor and the bones tool that start-up sets.
// Stand-in: the mesh editor and the bones tool are not built yet.
#include <cstdint>
#include <vector>

#include "model/table.h"

inline double MagnetRadius = 0;
inline std::int16_t MeshEditPick = 0;
inline std::int16_t MeshPointDragAllowed = 0;
inline std::int16_t CurrentObjectOnly = 0;  // the mesh editor acts on the current object only
inline std::int32_t DeformerObject = 0;     // the object the deformer works on; 0 none
inline std::int32_t SkinBrushWeight = 0;  // 32767 = weight 1.0
inline std::int16_t SkinMode = 0;         // 0 bone mode, 1 skin mode
inline std::int16_t SkinEditKind = 0;     // 1 assign points, 2 paint weights
// The bones tool marks the points of the selected skin bound to the current bone: one byte per
// point counted from the skin's first point, non-zero = bound; shown while BonePointMarksOn.
inline std::uint8_t BonePointMarksOn = 0;
inline std::vector<std::uint8_t> SkinPointMarks;

inline Table<double, 4> DeformLattice;  // [0..3, 0..3, 0..3, 0..2]
