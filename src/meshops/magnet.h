#pragma once
// The magnet: pushes (MagnetRadius > 0) or pulls (< 0) the selected points of the selected
// meshes and patch surfaces that lie within |MagnetRadius| x 500 of the magnet centre
// (MeshDragPointX..Z), by up to |MagnetRadius| x 50, the more the nearer. Distances are measured
// on the shown points; a deformed object's rest points move and it is deformed again; a patch
// moves its selected control points and is tessellated again. Sets MagnetDragDone when an object
// was worked on, and redraws every viewport.
void ApplyMagnet();
