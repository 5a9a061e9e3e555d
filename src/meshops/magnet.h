#pragma once
// The magnet: pushes or pulls the selected points near the magnet centre (MeshDragPointX..Z) by
// MagnetRadius, setting MagnetDragDone when it moved some.
// Stand-in: only records its call; lacks the magnet.

void ApplyMagnet();
