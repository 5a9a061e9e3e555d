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
inline std::int16_t CurrentSkinWeight = 0;  // the weight of the skin mode, 328..32767 (32767 = 1.0)
inline std::int16_t SkinMode = 0;           // 0 bone mode, 1 skin mode
inline std::int16_t SkinEditKind = 0;       // 1 assign points, 2 paint weights
inline std::int16_t LastSkinEditKind = 0;   // the edit kind the bound points were last marked for
// The skin object the bones tool edits (a mesh or a patch); 0 none.
inline std::int32_t ToolSkinObject = 0;
// The rows of the skeleton the bones tool works on.
inline std::int32_t SkeletonFirstRow = 0, SkeletonLastRow = 0;
// The current bone's assigned weight of each point of ToolSkinObject (counted from its first
// point), -1 where the point is not bound to it; exists while SkinPointWeightsOn.
inline std::uint8_t SkinPointWeightsOn = 0;
inline std::vector<std::int16_t> SkinPointWeights;
// The bones tool marks points of ToolSkinObject bound to the skeleton: one byte per point
// counted from the skin's first point, non-zero = marked; shown while BonePointMarksOn.
inline std::uint8_t BonePointMarksOn = 0;
inline std::vector<std::uint8_t> BonePointMarks;
// Number of skin points bound to any bone of the skeleton.
inline std::int32_t BoundPointCount = 0;

inline Table<double, 4> DeformLattice;  // [0..3, 0..3, 0..3, 0..2]
