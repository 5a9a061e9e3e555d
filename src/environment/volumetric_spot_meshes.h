#pragma once
// The cone meshes of spot lights with a volumetric beam, swapped in for a ray-traced render.
// A spot light's gizmo (rings of four points about its centre) and its cone share the same
// point and facet ranges: N points and 2N - 4 facets, so nothing in the pools moves.

// Mode 0 gives every volumetric spot light that is on its cone mesh, for the ray tracer with
// VolumetricSpotlightOn set and no autostereogram, and records the lights it changed; a second
// mode 0 before the gizmos are back changes nothing. Any other mode builds the gizmos of exactly
// the recorded lights back, with the edge and flat flags their facets had, whatever the settings
// are by then, and clears the record; without a record it does nothing.
void PrepareVolumetricSpotMeshes(int mode);
// Light n's points become a closed cone from its centre along its direction, 100000 long, with
// the spot angle (at most 179.9 degrees) as its opening: apex, base centre, N - 2 ring points.
void BuildSpotConeMesh(int n);
// Light n's points become the axis-aligned gizmo box of half size max(Radius, HaloRadius) about
// its centre, N / 4 rings of four points from the top down.
void RestoreSpotGizmoMesh(int n);
