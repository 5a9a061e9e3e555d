#pragma once
// The steps of the boolean operations on two meshes, their progress form with its Cancel button,
// the welding of coincident points, and the pop-up of the join and boolean commands.
// The split is in meshops/mesh_split.h, the weld in meshops/mesh_weld.h, the classification and
// keeping in meshops/boolean_classify.h, the progress form in meshops/boolean_progress.h.
#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

// Set by the progress form's Cancel button; the steps test it at their progress points.
inline std::uint8_t BooleanCancelRequested = 0;
// Set while a boolean command runs: deleting its facets then leaves the meshes' sidedness alone.
inline std::uint8_t BooleanInProgress = 0;
// The split found room for its points and facets and opened the progress form.
inline std::uint8_t BooleanSplitDone = 0;
// The pop-up of the join and boolean commands (ids 220..225) while it exists; 0 when none.
inline plat::MenuId BooleanMenuHandle = 0;

// Splits the facets of both meshes along their intersection and sets BooleanSplitDone when both
// were written back, and then frees the skin lists of the bones bound to either; hides the
// progress form when it finds nothing, has no room or is cancelled.
void SplitMeshesAlongIntersection(int a, int b);
// Merges coincident points within every selected mesh of the group; with progress it shows
// them on the progress form, whose Cancel ends the scan.
void WeldCoincidentPoints(int a, int b, bool progress);
// Classes every point and facet of each mesh against the other (ScratchByteA, ScratchIntA) and
// marks in MeshMarkByte the facets that lie inside the other mesh.
void ClassifyBooleanFacets(int a, int b);
// Delete the facets the operation discards: union those inside the other mesh; intersection
// those outside; a minus b a's inside b and b's outside a, b's kept facets turned to face the cavity.
void KeepUnionFacets(int a, int b);
void KeepDifferenceFacets(int a, int b);
void KeepIntersectionFacets(int a, int b);
// Hides the progress form and enables again the window that it disabled.
void CloseBooleanProgressForm();
// The Cancel button of the progress form.
void Bool_Cancel_Click();
// Builds the pop-up of the join and boolean commands for the first two selected objects in tree
// order into BooleanMenuHandle. With keep false (or while the tree window owns Win_4) shows it
// at the screen point and destroys it; with keep true leaves it to the caller.
void ShowBooleanMenu(int x, int y, bool keep);
