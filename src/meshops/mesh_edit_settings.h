#pragma once
// The state of the mesh editor (mode 7), of the bones tool and of the deformer that outlives
// their visits. (The 3-D cursor and SelectionLevel are tools/tool_state.h, the drag lock
// AxisLockMode tools/tool_drag.h with the editor's saved lock MeshEditSavedLock in
// tools/tool_choices.h; the magnet centre is MeshDragPointX..Z of meshops/bones_tool_state.h.)
#include <array>
#include <cstdint>
#include <vector>

#include "model/table.h"

// Strength and reach of the magnet: within -1..1 and never 0.
inline double MagnetRadius = 0;
// The page of the mesh editor's panel: 0 extrusion, 1 3-D cursor, 2 magnet.
inline std::int16_t MeshEditPick = 0;
// Page 2 at frame 0 with a selection holding points or facets: the magnet and its centre drag.
inline std::int16_t MeshPointDragAllowed = 0;
// Page 1 at the points level at frame 0 with the current object a selected plain mesh: the
// cursor fields, the insert button and the cursor drag work, and picks act on that object only.
inline std::int16_t CurrentObjectOnly = 0;
// Depth and inset of an extrusion, within -999.99..999.99.
inline double FacetExtrudeDepth = 25, FacetExtrudeInset = 0;
// The mode the mesh editor and the bones tool go back to when left by the animation button.
inline std::int16_t ReturnToolMode = 1;
// The control slot of each command number of the mesh editor's panel (0: none).
inline std::array<int, 50> MeshEditPanelSlot{};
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
