#pragma once
// What the RAW and DXF importers share while they build meshes corner by corner at the end of
// the point pool: the import options of their dialogs (kept for the run, not saved), the import
// state, the merging of a new corner with an earlier point of the same object, and the scaling
// of the imported objects to the viewports. The importers' next free point is CurrentFacetIndex
// (generators/builder_state.h), which each reader sets before it uses it.
#include <cstdint>

// The options; the fourth, adjusting normals, is AdjustNormalsOn (exchange/import_objects.h).
inline std::int16_t ImportMergePoints = 1;    // a new corner reuses an earlier point near it
inline double ImportMergeTolerance = 0.0001;  // the largest difference per coordinate
inline std::int16_t ImportScaleToWindow = 1;  // the imported objects fill the viewports
inline constexpr double ImportMergeToleranceMax = 9.99999;

// The commands of the options in both import dialogs.
inline constexpr int ImportScaleCommand = 18;
inline constexpr int ImportMergeCommand = 19;
inline constexpr int ImportToleranceCommand = 21;
inline constexpr int ImportNormalsCommand = 23;

inline int ImportBaseObjectCount = 0;  // ObjectCount when the import began
inline int ImportStatusLabel = 0;      // the status label of the open import dialog; 0 none

// The point for corner `kind` (1..3) of a facet of `object`, whose candidate coordinates stand
// in the point at CurrentFacetIndex; first and second are the points already chosen for the
// facet's earlier corners. With merging on, the lowest-numbered point of the object below
// CurrentFacetIndex that lies within ImportMergeTolerance in each coordinate and is none of the
// earlier corners; otherwise CurrentFacetIndex itself, which then advances by one.
std::int32_t MergeImportPoint(int object, int kind, std::int32_t first, std::int32_t second);
// The same answer by walking every point of the object (the reference the index must equal).
std::int32_t MergeImportPointByScan(int object, int kind, std::int32_t first, std::int32_t second);
// Forgets the index of the points seen so far (a new import).
void ResetImportPointIndex();

// With ImportScaleToWindow on: the status text, then the objects ImportBaseObjectCount + 1 ..
// ObjectCount centred and scaled together to the smallest open viewport.
void ScaleImportToWindow();

// The dialogs' handling of the options' commands (the control's state or the typed value in
// FieldValue); true when the command was one of them. The typed tolerance is clamped to
// 0..9.99999 and written back into the field with five decimals.
bool HandleImportOptionCommand(int command, int controlSlot);

// The control slots an import dialog made for the four options, 0 where none.
struct ImportOptionSlots {
    int merge = 0, tolerance = 0, normals = 0, scale = 0;
    // The slot of the option control that sends `command`; 0 for any other command.
    int Of(int command) const;
};
