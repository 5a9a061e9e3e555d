#pragma once
// The mesh editor's panel at the left edge of the main window: the level buttons, the three
// page tabs with their pages (extrusion, 3-D cursor, magnet), the delete, operation and shading
// buttons, and the rules that enable them. Controls are named by their command numbers; their
// slots are in MeshEditPanelSlot (meshops/mesh_edit_settings.h).
#include <string>

// 1 creates the panel and then the current page; 0 destroys the page and the panel.
void BuildMeshEditPanel(int build);
// 1 creates, 0 destroys the controls of the page MeshEditPick names, with the page box.
void BuildMeshEditPage(int build);
// Enables the controls by the frame, the selection, the level and the page (touching only those
// whose state changes), and sets CurrentObjectOnly and MeshPointDragAllowed.
void UpdateMeshEditButtons();
// The facet commands have something to act on: at the facets level any sub-selection, at the
// points level a facet of a selected mesh with its three corners selected.
bool SelectedFacetsExist();
// Writes the 3-D cursor into its fields: 0 X, 1 Y, 2 Z, 3 all three, with one decimal; first
// puts the cursor at the origin while CurrentObjectOnly is clear.
void ShowCursorFields(int which);
// The value with the given decimals, without a minus on zero.
std::string MeshFieldText(double value, int decimals);
