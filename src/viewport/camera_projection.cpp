// The camera view's projection constants, the projection of a camera-space point and the tests
// against the view pyramid.
#include <cmath>

#include "desk/viewport_layout.h"
#include "tools/camera_services.h"
#include "viewport/camera_space.h"
#include "viewport/plane_view.h"
#include "viewport/viewport_settings.h"

double ComputeFocalFactor(std::int16_t w, std::int16_t h) {
    // Picks the smaller of w / 800 and h / 600, so the tighter side sets the scale: 400 x 600
    // gives 0.5 and 1600 x 600 gives 1.
    const double s = 800.0 / w > 600.0 / h ? w / 800.0 : h / 600.0;
    return CameraZoom / 100 * CameraFocus * s;
}

void UpdateProjectionConstants() {
    const auto w = static_cast<std::int16_t>(ViewRectRight[0] - ViewRectLeft[0] + 1);
    const auto h = static_cast<std::int16_t>(ViewRectBottom[0] - ViewRectTop[0] + 1);
    ImagePlaneWidth = w;
    ImagePlaneHeight = h;
    ProjCenterX = static_cast<std::int16_t>(ViewCenterX[0]);
    ProjCenterY = static_cast<std::int16_t>(ViewCenterY[0]);
    FocalFactor = ComputeFocalFactor(w, h);
    // Half the picture size per unit of depth, so FocalFactor must be set first. A width of 640
    // with factor 800 gives 0.4: at z = 100 the view reaches from x = -40 to 40.
    ViewHalfHeightRatio = h / (FocalFactor + FocalFactor);
    ViewHalfWidthRatio = w / (2 * FocalFactor);
}

void ProjectCameraPoint(double x, double y, double z, int& sx, int& sy) {
    // z must not be 0; the drawing functions test or clip the depth beforehand.
    const double k = FocalFactor / z;
    sx = RoundToInt(x * k) + ProjCenterX;
    sy = ProjCenterY - RoundToInt(y * k);
}

int ViewClipCode(double x, double y, double z) {
    // The slack of 0.001 lets an end that was just clipped onto a side plane count as inside
    // despite rounding.
    if (std::fabs(y) > ViewHalfHeightRatio * z + 0.001) return 1;
    if (std::fabs(x) > ViewHalfWidthRatio * z + 0.001) return 2;
    if (z < 1.001) return 5;
    return 0;
}

// Tests one plane without the slack for the sides, and tells opposite sides apart, which
// ViewClipCode does not.
int TestViewClipPlane(int p, double x, double y, double z) {
    const double ky = ViewHalfHeightRatio, kx = ViewHalfWidthRatio;
    bool out = false;
    switch (p) {
        case 1: out = y > ky * z; break;
        case 2: out = x > kx * z; break;
        case 3: out = -y > ky * z; break;
        case 4: out = -x > kx * z; break;
        case 5: out = z < 1.001; break;
        default: break;
    }
    return out ? p : 0;
}
