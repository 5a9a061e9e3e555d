#include "viewport/camera_lines.h"

#include "viewport/viewport_settings.h"

void ComputeLineDirection(int p) {
    const double dx = EdgeACX - EdgeABX, dy = EdgeACY - EdgeABY, dz = EdgeACZ - EdgeABZ;
    const double ky = ViewHalfHeightRatio, kx = ViewHalfWidthRatio;
    double g = 0, h = 0;
    switch (p) {
        case 1: g = dy - ky * dz, h = EdgeABY - ky * EdgeABZ; break;
        case 2: g = dx - kx * dz, h = EdgeABX - kx * EdgeABZ; break;
        case 3: g = dy + ky * dz, h = EdgeABY + ky * EdgeABZ; break;
        case 4: g = dx + kx * dz, h = EdgeABX + kx * EdgeABZ; break;
        case 5: g = dz, h = EdgeABZ - 1.001; break;
        default: return;
    }
    if (g == 0) return;
    RayParam = -h / g;
    BoxAxis3X = EdgeABX + RayParam * dx;
    BoxAxis3Y = EdgeABY + RayParam * dy;
    BoxAxis3Z = EdgeABZ + RayParam * dz;
}
