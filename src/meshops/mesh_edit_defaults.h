#pragma once
// The mesh editor's, the bones tool's and the deformer's values at start-up, one routine for
// each step of the start-up that sets some of them (app/startup_defaults.h calls them in order).

// The skin brush and the skin modes.
void InitMeshEditSessionState();
// The deformer's lattice, sized.
void DimMeshEditWorkTables();
// The magnet and the point picking of the mesh editor.
void SetMeshEditClosingDefaults();
