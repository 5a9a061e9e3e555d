// The key paths of the camera view: the path points moved into camera space, key markers, spans
// as clipped lines with their frame points, splines point by point.
#include <cmath>

#include "animation/animation_settings.h"
#include "animation/key_ease.h"
#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "model/catmull_rom.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "platform/gl/gl_surface.h"
#include "tools/tool_services.h"
#include "viewport/camera_lines.h"
#include "viewport/motion_paths.h"
#include "viewport/raster.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"
#include "viewport/wire_colors.h"

namespace gl = plat::gl;

namespace {

// The current path point, camera space.
double PathX = 0, PathY = 0, PathZ = 0;

void ClippedSegment(double x1, double y1, double z1, double x2, double y2, double z2) {
    EdgeABX = x1, EdgeABY = y1, EdgeABZ = z1;
    EdgeACX = x2, EdgeACY = y2, EdgeACZ = z2;
    DrawClippedLine();
}

void SolidLines() {
    RasterLineStyle = 1;
    if (OpenGLOn) gl::Disable(gl::LineStipple);
}

double P(int r, int c) { return KeyPathPoint(r, c); }

// Puts path row r into control c, with r held to 0..b so that the end points are repeated. For the
// first span of a path with b = 3 the wanted rows -1, 0, 1, 2 become 0, 0, 1, 2.
void SetControl(int c, int r, int b) {
    r = r < 0 ? 0 : (r > b ? b : r);
    SplineControlX[c] = P(r, 0), SplineControlY[c] = P(r, 1), SplineControlZ[c] = P(r, 2);
}

// Controls 1 and 2 are the two ends of the span, so equality means that the span has no length and
// no curve to draw.
bool MiddleControlsEqual() {
    return std::abs(SplineControlX[1] - SplineControlX[2]) < 1e-7 &&
           std::abs(SplineControlY[1] - SplineControlY[2]) < 1e-7 &&
           std::abs(SplineControlZ[1] - SplineControlZ[2]) < 1e-7;
}

}  // namespace

// Expects world positions in KeyPathPoint rows 0..b and overwrites them with camera-space ones, so
// the rows must be filled again before another call. Row r belongs to key r + k, and the key
// tables count objects from 0, hence o.
void DrawCameraKeyPath(int a, int b, bool startsAtKey1, int k) {
    const int o = a - 1;
    SetObjectLineColor(a, IsObjectHiddenAtFrame(a));
    for (int r = 0; r <= b; ++r) {
        double x = P(r, 0) - CameraPositionX, y = P(r, 1) - CameraPositionY, z = P(r, 2) - CameraPositionZ;
        RotateVectorByCache(x, y, z);
        KeyPathPoint(r, 0) = x, KeyPathPoint(r, 1) = y, KeyPathPoint(r, 2) = z;
    }
    for (auto* v : {&SplineControlX, &SplineControlY, &SplineControlZ})
        if (v->size() < 4) v->resize(4);
    for (int r = 0; r <= b; ++r) {
        DrawKeyMarker(4, P(r, 0), P(r, 1), P(r, 2));
        if (r > 0) {
            SolidLines();
            // A span of n frames gets n - 1 points between its keys: keys at frames 10 and 15 give
            // 5 frames and the steps u = 1..4.
            int frames = KeyFrame(r + k, o, 0) - KeyFrame(r - 1 + k, o, 0);
            if (r == 1 && !startsAtKey1) --frames;
            // The span leaves through column 1 of the earlier key and arrives through column 0 of
            // the later one; a stored 50 becomes 0.5.
            const double easeOut = KeyAcceleration(r - 1 + k, o, 0, 1) * 0.01;
            const double easeIn = KeyAcceleration(r + k, o, 0, 0) * 0.01;
            // The flag of the key at the start of the span decides. With only two points (b = 1)
            // the span stays a straight line.
            if (KeyBsplineOn(r - 1 + k, o) != 0 && b > 1) {
                for (int c = 0; c < 4; ++c) SetControl(c, r - 2 + c, b);
                if (!MiddleControlsEqual()) DrawCameraPathSpline(frames, easeOut, easeIn);
                // The spline stops at the last frame before the key, and this piece closes the
                // gap. If no spline step was drawn, PathX/Y/Z still hold the previous key and the
                // piece is the whole span.
                ClippedSegment(PathX, PathY, PathZ, P(r, 0), P(r, 1), P(r, 2));
            } else {
                ClippedSegment(P(r - 1, 0), P(r - 1, 1), P(r - 1, 2), P(r, 0), P(r, 1), P(r, 2));
                // The line is already complete; these points only show where the easing puts each
                // frame along it.
                for (int u = 1; u <= frames - 1; ++u) {
                    const double e = EaseFraction(u == 1, easeOut, easeIn, u, frames);
                    DrawClippedPoint(P(r - 1, 0) + e * (P(r, 0) - P(r - 1, 0)), P(r - 1, 1) + e * (P(r, 1) - P(r - 1, 1)),
                                     P(r - 1, 2) + e * (P(r, 2) - P(r - 1, 2)));
                }
            }
        }
        // The next span must start exactly at this key, whichever branch drew the last one.
        PathX = P(r, 0), PathY = P(r, 1), PathZ = P(r, 2);
    }
    RasterLineStyle = 1;
}

// Needs the four controls set and PathX/Y/Z at the start of the span. It moves PathX/Y/Z along to
// the last point drawn, from which the caller finishes the span.
void DrawCameraPathSpline(int frames, double easeOut, double easeIn) {
    for (int u = 1; u <= frames - 1; ++u) {
        const double e = EaseFraction(u == 1, easeOut, easeIn, u, frames), e2 = e * e, e3 = e2 * e;
        const double x = CatmullRomSegment(e, e2, e3, SplineControlX[0], SplineControlX[1], SplineControlX[2], SplineControlX[3]);
        const double y = CatmullRomSegment(e, e2, e3, SplineControlY[0], SplineControlY[1], SplineControlY[2], SplineControlY[3]);
        const double z = CatmullRomSegment(e, e2, e3, SplineControlZ[0], SplineControlZ[1], SplineControlZ[2], SplineControlZ[3]);
        DrawClippedPoint(x, y, z);
        ClippedSegment(PathX, PathY, PathZ, x, y, z);
        PathX = x, PathY = y, PathZ = z;
    }
}
