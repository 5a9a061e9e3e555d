/*
 * Assigns start values to the mesh tools' shared settings; the three routines set different
 * variables, so none relies on another.
 */
#include "meshops/mesh_edit_defaults.h"

#include "meshops/mesh_edit_settings.h"

void InitMeshEditSessionState() {
    CurrentSkinWeight = 32767;
    SkinMode = 0;
    SkinEditKind = 0;
    LastSkinEditKind = 1;
}

void DimMeshEditWorkTables() { DeformLattice.Dim(3, 3, 3, 2); }

void SetMeshEditClosingDefaults() {
    MagnetRadius = 0.15;
    MeshEditPick = 0;
    FacetExtrudeDepth = 25;
    FacetExtrudeInset = 0;
    MeshPointDragAllowed = 0;
}
