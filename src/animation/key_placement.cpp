/*
 * Evaluates the position, rotation and scale tracks of an object at a frame. Axes are left in
 * AxisFrameA and positions in the TransformTarget registers, both shared, so a caller must use
 * them before the next evaluation; scale comes back through references. Each track gets its key
 * pair and fraction from SpanAt, and positions run straight or along a spline as the earlier key's
 * flag decides. InterpolateRotationAndPosition then carries the result out of the reference frame,
 * while InterpolatePlacementAt leaves it in that frame's coordinates.
 */
#include "animation/key_placement.h"

#include <algorithm>
#include <cmath>

#include "animation/animation_settings.h"
#include "animation/key_ease.h"
#include "animation/track_services.h"
#include "animation/transform_registers.h"
#include "model/catmull_rom.h"
#include "model/frame.h"
#include "model/key_tables.h"
#include "model/rotation.h"
#include "model/scene_tables.h"

namespace {

constexpr int PositionTrack = 0, RotationTrack = 1, ScaleTrack = 2;

// Whether table `t` holds key slot k of object row r.
template <class Table>
bool Holds(const Table& t, int k, int r) {
    return k >= 0 && r >= 0 && k <= t.Upper(0) && r <= t.Upper(1);
}

// The key span of track t of object n at `frame` with its eased fraction; false when a value
// table does not hold both keys (an object without key rows).
template <class Table>
bool SpanAt(int n, int t, int frame, const Table& values, KeySpan& s, double& f) {
    s = FindKeySpan(n, t, frame);
    // This may replace the later slot, so the table check must come after it.
    f = KeySpanFraction(n, t, frame, s);
    return Holds(values, s.earlier, n - 1) && Holds(values, s.later, n - 1);
}

void RotationAt(int n, int frame) {
    KeySpan s;
    double f = 1;
    const int r = n - 1;
    // Without key rows AxisFrameA keeps its former contents; PositionAt likewise leaves the target
    // alone.
    if (!SpanAt(n, RotationTrack, frame, KeyRotationFrame, s, f) || !Holds(KeyRotationAngle, s.later, r)) return;
    for (int v = 0; v < 3; ++v)
        for (int a = 0; a < 3; ++a) AxisFrameA[v][a] = KeyRotationFrame(s.earlier, r, v, a);
    const double angle = KeyRotationAngle(s.later, r);
    // On a key the stored axes are used as they are, with no rotation to add rounding.
    if (s.earlier == s.later || std::fabs(angle) <= 1e-9) return;
    Matrix3 m;
    // The later key holds the whole turn from the earlier one, so a fraction of its angle gives
    // the pose between: an angle of 80 at 0.25 turns by 20.
    BuildDirectionRotationMatrix(KeyRotationFrame(s.later, r, 3, 0), KeyRotationFrame(s.later, r, 3, 1),
                                 KeyRotationFrame(s.later, r, 3, 2), angle * f, m);
    for (int v = 0; v < 3; ++v) {
        // The components are copied out first because the loop overwrites the vector it reads; the
        // matrix counts from 1.
        const double x = AxisFrameA[v][0], y = AxisFrameA[v][1], z = AxisFrameA[v][2];
        for (int a = 0; a < 3; ++a) AxisFrameA[v][a] = m(a + 1, 1) * x + m(a + 1, 2) * y + m(a + 1, 3) * z;
    }
}

void SetTarget(int k, int r) {
    TransformTargetX = KeyPosition(k, r, 0);
    TransformTargetY = KeyPosition(k, r, 1);
    TransformTargetZ = KeyPosition(k, r, 2);
}

void PositionAt(int n, int frame) {
    KeySpan s;
    double f = 1;
    const int r = n - 1;
    if (!SpanAt(n, PositionTrack, frame, KeyPosition, s, f)) return;
    if (s.earlier == s.later) return SetTarget(s.earlier, r);
    // The spline needs at least two keys besides the rest key; with fewer, the flag has no effect
    // and the path is straight.
    if (TrackKeyCount(r, PositionTrack) >= 2 && Holds(KeyBsplineOn, s.earlier, r) && KeyBsplineOn(s.earlier, r) != 0)
        return SplineKeyPosition(n, TrackStartsAtFrame1(n, PositionTrack), s.earlier, f);
    TransformTargetX = LinearStep(KeyPosition(s.earlier, r, 0), KeyPosition(s.later, r, 0), f);
    TransformTargetY = LinearStep(KeyPosition(s.earlier, r, 1), KeyPosition(s.later, r, 1), f);
    TransformTargetZ = LinearStep(KeyPosition(s.earlier, r, 2), KeyPosition(s.later, r, 2), f);
}

void EnsureSplineControls() {
    for (auto* v : {&SplineControlX, &SplineControlY, &SplineControlZ})
        if (v->size() < 4) v->resize(4);
}

}  // namespace

void InterpolateRotationAndPosition(int n, const Matrix3& L) {
    RotationAt(n, CurrentFrame);
    PositionAt(n, CurrentFrame);
    for (auto& v : AxisFrameA) {
        const double x = v[0], y = v[1], z = v[2];
        // Axes are directions and only turn with L; the target below is a point and also gains the
        // reference centre.
        for (int a = 0; a < 3; ++a) v[a] = L(a + 1, 1) * x + L(a + 1, 2) * y + L(a + 1, 3) * z;
    }
    const double x = TransformTargetX, y = TransformTargetY, z = TransformTargetZ;
    const bool held = n >= 1 && n <= ObjectReferenceFrame.Upper(0);
    // An object outside the reference table gets a zero centre instead of an invalid read.
    auto centre = [&](int a) { return held ? ObjectReferenceFrame(n, 6, a) : 0.0; };
    TransformTargetX = centre(0) + L(1, 1) * x + L(1, 2) * y + L(1, 3) * z;
    TransformTargetY = centre(1) + L(2, 1) * x + L(2, 2) * y + L(2, 3) * z;
    TransformTargetZ = centre(2) + L(3, 1) * x + L(3, 2) * y + L(3, 3) * z;
}

void InterpolatePlacementAt(int n, int frame, bool rotation, bool position) {
    if (rotation) RotationAt(n, frame);
    if (position) PositionAt(n, frame);
}

void InterpolateScaleKey(int n, double& x, double& y, double& z) {
    // Set before the lookup, so an object without scale rows comes back with unit lengths.
    x = y = z = 1;
    KeySpan s;
    double f = 1;
    const int r = n - 1;
    if (!SpanAt(n, ScaleTrack, CurrentFrame, KeyScale, s, f)) return;
    x = KeyScale(s.earlier, r, 0), y = KeyScale(s.earlier, r, 1), z = KeyScale(s.earlier, r, 2);
    if (s.earlier == s.later) return;
    x = LinearStep(x, KeyScale(s.later, r, 0), f);
    y = LinearStep(y, KeyScale(s.later, r, 1), f);
    z = LinearStep(z, KeyScale(s.later, r, 2), f);
}

void SplineKeyPosition(int n, bool startsAtFrame1, int s, double f) {
    const int r = n - 1;
    // A track with a key at frame 1 never shows its rest key, so that key must not bend the curve
    // either.
    const int lo = startsAtFrame1 ? 1 : 0;
    const int hi = std::min<int>(TrackKeyCount(r, PositionTrack), KeyPosition.Upper(0));
    EnsureSplineControls();
    for (int i = 0; i < 4; ++i) {
        // Missing neighbours repeat the end key: with slots 0..3, s = 0 uses 0, 0, 1, 2 and s = 2
        // uses 1, 2, 3, 3. The inner max keeps the limits in order when hi lies below lo.
        const int g = std::clamp(s - 1 + i, lo, std::max(lo, hi));
        SplineControlX[i] = KeyPosition(g, r, 0);
        SplineControlY[i] = KeyPosition(g, r, 1);
        SplineControlZ[i] = KeyPosition(g, r, 2);
    }
    // The segment runs from control 1 to control 2. If these coincide, the outer controls could
    // still pull the curve away and back, so the object is held in place instead.
    const bool still = std::fabs(SplineControlX[1] - SplineControlX[2]) < 1e-7 &&
                       std::fabs(SplineControlY[1] - SplineControlY[2]) < 1e-7 &&
                       std::fabs(SplineControlZ[1] - SplineControlZ[2]) < 1e-7;
    if (!still) return EvaluateKeySpline(f);
    TransformTargetX = SplineControlX[2];
    TransformTargetY = SplineControlY[2];
    TransformTargetZ = SplineControlZ[2];
}

void EvaluateKeySpline(double f) {
    // Only guarantees four entries to read; the controls must already be filled, as
    // SplineKeyPosition does.
    EnsureSplineControls();
    const double f2 = f * f, f3 = f2 * f;
    auto at = [&](const std::vector<double>& p) { return CatmullRomSegment(f, f2, f3, p[0], p[1], p[2], p[3]); };
    TransformTargetX = at(SplineControlX);
    TransformTargetY = at(SplineControlY);
    TransformTargetZ = at(SplineControlZ);
}
