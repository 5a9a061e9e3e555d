#pragma once
// Subdividing the selected facets 1:4 and refining whole selected meshes.
// Stand-in: both only record their call; lack the subdivision and the refinement.

// Splits every selected facet of the selected meshes into four.
void SubdivideSelectedFacets();
// Refines the selected plain meshes; redraws and sets SceneModified itself.
void RefineSelectedObjects();
