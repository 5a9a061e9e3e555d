/*
 * Moves every particle copy one step on, inside the shared point and facet pools. Expired objects
 * are deleted first; then each LiveParticle row is walked copy by copy. A living copy's state
 * points are read into a ParticleCopyMove, whose speed s, direction d and displacement D the force
 * functions change in turn, before the place step turns and shifts the mesh. Survivors are written
 * down over dead copies during the same walk, and the removed totals carry on from object to
 * object.
 */
#include "animation/particles/particle_motion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/particle_simulation.h"
#include "animation/particle_tables.h"
#include "animation/particles/particle_collision.h"
#include "animation/particles/particle_generation.h"
#include "animation/track_services.h"
#include "model/object_bounds.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "shading/shading_state.h"
#include "shading/value_noise.h"
#include "tools/tool_settings.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

double Length(const double (&v)[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void ReadPoint(std::int32_t i, double (&v)[3]) { v[0] = PointX[i], v[1] = PointY[i], v[2] = PointZ[i]; }

void WritePoint(std::int32_t i, const double (&v)[3]) { PointX[i] = v[0], PointY[i] = v[1], PointZ[i] = v[2]; }

// The loops that shift points run upwards and write at or below the point they read, so in an
// overlap each source is read before it is overwritten.
void CopyPoint(std::int32_t from, std::int32_t to) {
    PointX[to] = PointX[from], PointY[to] = PointY[from], PointZ[to] = PointZ[from];
}

// Speed and direction renewed from the velocity V: a velocity without a component above 0.0001
// leaves the copy at rest in its old direction.
void RenewVelocity(ParticleCopyMove& m, const double (&V)[3]) {
    if (std::fabs(V[0]) > 0.0001 || std::fabs(V[1]) > 0.0001 || std::fabs(V[2]) > 0.0001) {
        m.s = Length(V);
        for (int k = 0; k < 3; ++k) m.d[k] = V[k] / m.s;
    } else {
        m.s = 0;
    }
}

// Fades the copy's intensity by its decrease; with the pulse the decrease turns at 0 and 1.
void FadeParticleIntensity(int s, std::int32_t slot8) {
    // Y holds the decrease and Z the intensity. With the pulse, intensity 0.05 and decrease 0.1
    // give -0.05, so h becomes 0 and the decrease -0.1; the next step then raises the intensity to
    // 0.1.
    double y = PointY[slot8];
    double h = PointZ[slot8] - y;
    if (ParticleIntensityPulseOn[static_cast<std::size_t>(s)]) {
        if (h <= 0.001) {
            y = -y, h = 0;
        } else if (h >= 0.999) {
            y = -y, h = 1;
        }
    } else {
        h = std::max(h, 0.0);
    }
    PointY[slot8] = y;
    PointZ[slot8] = h;
}

// R = Rz Rx Ry of the copy's spin angles, times the reference object's turn B when the system
// follows its reference object; left in CurrentRotation and its cache.
void BuildParticleSpin(ParticleCopyMove& m, bool follow) {
    const std::int32_t spin = m.state + 6;
    Matrix3 rx, ry, rz, zx;
    BuildAxisRotationMatrix(1, PointX[spin] * kRadiansPerDegree, rx);
    BuildAxisRotationMatrix(2, PointY[spin] * kRadiansPerDegree, ry);
    BuildAxisRotationMatrix(3, PointZ[spin] * kRadiansPerDegree, rz);
    MultiplyMatrix3(rz, rx, zx);
    if (follow) {
        Matrix3 zxy, b;
        MultiplyMatrix3(zx, ry, zxy);
        const std::int32_t last = ObjectLastPoint[m.object];
        for (int c = 1; c <= 3; ++c) {
            const std::int32_t col = last - 3 + c;
            b(1, c) = PointX[col], b(2, c) = PointY[col], b(3, c) = PointZ[col];
        }
        MultiplyMatrix3(zxy, b, m.R);
    } else {
        MultiplyMatrix3(zx, ry, m.R);
    }
    // The turns in PlaceParticleCopy go through the cache and take no matrix, so a change of m.R
    // without these two calls would not reach the points.
    CopyMatrix3(m.R, CurrentRotation);
    CacheRotationMatrix();
}

// The twelve steps of a living copy: intensity, forces, spin and place.
void MoveLivingCopy(ParticleCopyMove& m) {
    const int s = m.system;
    const auto n = static_cast<std::size_t>(s);
    if (ParticleIntensityDecreaseOn[n]) FadeParticleIntensity(s, m.state + 8);
    ReadPoint(m.state + 1, m.P);
    // Speed and friction are stored undivided by the coordinate mapping. The speed is multiplied
    // back when it is stored below, so the division does not pile up from step to step.
    m.s = PointY[m.state] / m.coord;
    m.fr = PointZ[m.state] / m.coord;
    m.s0 = m.s;
    ReadPoint(m.state + 5, m.d);
    m.reflexion = PointX[m.state + 8];
    // D starts as the way covered at the old speed. The forces then add or take their own share,
    // so this must come before they change s.
    for (int k = 0; k < 3; ++k) m.D[k] = m.s / m.fps * m.d[k];
    m.a = PointX[m.state + 7];
    if (m.a != 0) {
        m.a /= m.coord;
        ApplyParticleAcceleration(m);
    }
    if (m.fr != 0) ApplyParticleFriction(m);
    if (ParticleTurbulenceOn[n]) ApplyParticleTurbulence(m, ParticleTurbulenceStrength[n]);
    // Speed and direction are stored before the whirlwind and the reference object's movement
    // enter D: those two shift the copy in this step but do not become part of its velocity.
    PointY[m.state] = m.s * m.coord;
    WritePoint(m.state + 5, m.d);
    if (ParticleWhirlwindOn[n]) ApplyParticleWhirlwind(m);
    const bool follow = ParticleAddObjectMovement[n] != 0;
    if (follow) {
        const std::int32_t offset = ObjectLastPoint[m.object] - 3;
        m.D[0] += PointX[offset], m.D[1] += PointY[offset], m.D[2] += PointZ[offset];
    }
    BuildParticleSpin(m, follow);
    PlaceParticleCopy(m);
}

// The facets of a living copy written lower by the removed facets, every corner lowered by the
// removed points, and its state points moved down after its mesh points.
void LowerCopy(const ParticleCopyMove& m, std::int32_t firstFacet, std::int32_t facets, std::int32_t removedFacets) {
    const std::int32_t dp = m.removedPoints;
    for (std::int32_t f = firstFacet; f < firstFacet + facets; ++f) {
        const std::int32_t to = f - removedFacets;
        // Corners are indices into the whole point pool and must sink with the points: after 36
        // removed points, corner 140 becomes 104.
        FacetCornerA[to] = FacetCornerA[f] - dp;
        FacetCornerB[to] = FacetCornerB[f] - dp;
        FacetCornerC[to] = FacetCornerC[f] - dp;
        FacetEdgeFlags[to] = FacetEdgeFlags[f];
        FacetFlatFlag[to] = FacetFlatFlag[f];
    }
    // PlaceParticleCopy has already written the mesh points lower but needs the state at its old
    // place, so the state follows only now.
    for (std::int32_t i = m.state; i < m.state + ParticleStatePoints; ++i) CopyPoint(i, i - dp);
}

struct RemovedTotals {
    std::int32_t points = 0, facets = 0;
};

// Object p moved down unchanged by the points and facets removed before it.
void LowerWholeObject(int p, const RemovedTotals& removed) {
    if (removed.points == 0 && removed.facets == 0) return;
    for (std::int32_t i = ObjectFirstPoint[p]; i <= ObjectLastPoint[p]; ++i) CopyPoint(i, i - removed.points);
    for (std::int32_t f = ObjectFirstFacet[p]; f <= ObjectLastFacet[p]; ++f) {
        const std::int32_t to = f - removed.facets;
        FacetCornerA[to] = FacetCornerA[f] - removed.points;
        FacetCornerB[to] = FacetCornerB[f] - removed.points;
        FacetCornerC[to] = FacetCornerC[f] - removed.points;
        FacetEdgeFlags[to] = FacetEdgeFlags[f];
        FacetFlatFlag[to] = FacetFlatFlag[f];
    }
    ObjectFirstPoint[p] -= removed.points, ObjectLastPoint[p] -= removed.points;
    ObjectFirstFacet[p] -= removed.facets, ObjectLastFacet[p] -= removed.facets;
}

// Moves every copy of LiveParticle row i and drops its dead copies; ranges, trailer and bounds
// follow.
void MoveParticleObject(int i, RemovedTotals& removed) {
    const int p = LiveParticle(i, 0);
    const int s = LiveParticle(i, 2);
    const std::int32_t trailer = ObjectLastPoint[p] - 4;
    // The object's own layout: the copy stride from its trailer, the facets shared evenly.
    const auto stride = static_cast<std::int32_t>(std::lround(PointY[trailer]));
    // With a five-point trailer, 59 points and stride 18 give (59 - 5) / 18 = 3 copies. A stride
    // without room for a mesh point gives 0 and is refused below.
    const std::int32_t copies =
        stride > ParticleStatePoints ? (ObjectPointCount[p] - ParticleTrailerPointCount) / stride : 0;
    // The division drops a remainder, so the product is checked: 60 points also give 3 copies but
    // fail here. Testing copies first keeps the facet test from dividing by zero.
    if (copies < 1 || copies * stride + ParticleTrailerPointCount != ObjectPointCount[p] ||
        ObjectFacetCount[p] % copies != 0) {
        LowerWholeObject(p, removed);  // a layout this code did not write: kept as it is, only moved down
        return;
    }
    const std::int32_t meshPoints = stride - ParticleStatePoints;
    const std::int32_t facets = ObjectFacetCount[p] / copies;
    ResetBoxAccumulators();
    ParticleCopyMove m;
    m.system = s, m.source = LiveParticle(i, 1), m.object = p;
    m.coord = ParticleCoordMapping();
    m.fps = AnimationFrameRate();
    const RemovedTotals before = removed;
    std::int32_t first = ObjectFirstPoint[p], firstFacet = ObjectFirstFacet[p];
    for (std::int32_t c = 0; c < copies; ++c, first += stride, firstFacet += facets) {
        m.firstPoint = first, m.lastPoint = first + meshPoints - 1, m.state = first + meshPoints;
        m.removedPoints = removed.points;
        // A lifetime of -1 is not counted down and has no end of its own. 2 becomes 1 and the copy
        // lives; 1 becomes 0 and it is dropped.
        auto t = static_cast<std::int32_t>(std::lround(PointX[m.state]));
        if (t > 0) --t;
        if (t == -1 || t > 0) {
            PointX[m.state] = t;
            MoveLivingCopy(m);
            if (removed.points > 0 || removed.facets > 0) LowerCopy(m, firstFacet, facets, removed.facets);
        } else {
            removed.points += stride;
            removed.facets += facets;
        }
    }
    if (removed.points > 0) {
        for (std::int32_t k = 0; k < ParticleTrailerPointCount; ++k)
            CopyPoint(trailer + k, trailer + k - removed.points);
        // With 36 points removed before this object and one 18-point copy dropped from it, the
        // first index sinks by 36, the last by 54 and the count by 18.
        ObjectFirstPoint[p] -= before.points;
        ObjectLastPoint[p] -= removed.points;
        ObjectPointCount[p] = ObjectLastPoint[p] - ObjectFirstPoint[p] + 1;
    }
    if (removed.facets > 0) {
        ObjectFirstFacet[p] -= before.facets;
        ObjectLastFacet[p] -= removed.facets;
        ObjectFacetCount[p] = ObjectLastFacet[p] - ObjectFirstFacet[p] + 1;
    }
    const std::int32_t left = (ObjectPointCount[p] - ParticleTrailerPointCount) / stride;
    const std::int32_t newTrailer = ObjectLastPoint[p] - 4;
    PointX[newTrailer] = left, PointY[newTrailer] = stride;
    SetParticleObjectBounds(p);
}

// Removes the particle objects whose time is over, all in one pass; true when a remaining one
// tests collisions.
bool RemoveExpiredParticleObjects() {
    bool collisions = false;
    // Rows count from 1, hence the extra entry. Marks are collected first, because deleting inside
    // the loop could shift rows still to be read.
    std::vector<std::uint8_t> expired(static_cast<std::size_t>(LiveParticleCount) + 1);
    bool any = false;
    for (int i = 1; i <= LiveParticleCount; ++i) {
        const int s = LiveParticle(i, 2), p = LiveParticle(i, 0);
        // The first copy's state follows its mesh points, stride - 10 of them (the trailer's stride).
        const auto stride = static_cast<std::int32_t>(std::lround(PointY[ObjectLastPoint[p] - 4]));
        const std::int32_t meshPoints =
            stride > ParticleStatePoints ? stride - ParticleStatePoints : ObjectPointCount[LiveParticle(i, 1)];
        const std::int32_t state = ObjectFirstPoint[p] + meshPoints;
        const auto t = static_cast<std::int32_t>(std::lround(PointX[state]));
        // The limit is 2 because the move that follows counts down once more: a first copy at 1
        // would reach 0. An endless copy at -1 still goes once the end frame has passed.
        if (ParticleEndFrame[static_cast<std::size_t>(s)] < CurrentFrame || (t < 2 && t != -1)) {
            expired[static_cast<std::size_t>(i)] = 1;
            any = true;
        } else if (ParticleCollisionTestOn[static_cast<std::size_t>(s)]) {
            collisions = true;
        }
    }
    if (any) DeleteParticleRows(expired);
    return collisions;
}

}  // namespace

double ParticleCoordMapping() { return CoordMapping >= 0.001 ? CoordMapping : 0.001; }

// Expired objects leave first, so they no longer ask for collision tests. The reflector calls with
// 0 and 1 enclose the moves and run as a pair. Rows must follow the order of their objects in the
// pools, because what one row removes lowers only the rows after it.
void MoveParticles() {
    if (LiveParticleCount == 0) return;
    const bool collisions = RemoveExpiredParticleObjects();
    if (collisions) PrepareParticleReflectors(0);
    RemovedTotals removed;
    for (int i = 1; i <= LiveParticleCount; ++i) MoveParticleObject(i, removed);
    if (collisions) PrepareParticleReflectors(1);
}

// Adds a / fps to the velocity and half of a / fps / fps to the displacement. In case 0, s = 10, a
// = 50 and fps = 25 raise s to 12 and D from 0.4 to 0.44, the way covered at the mean speed 11.
void ApplyParticleAcceleration(ParticleCopyMove& m) {
    const double fps = m.fps, a = m.a;
    switch (ParticleAVector[static_cast<std::size_t>(m.system)]) {
        case 0: {
            const double dv = a / fps;
            m.s += dv;
            for (int k = 0; k < 3; ++k) m.D[k] += dv / fps / 2 * m.d[k];
            break;
        }
        case 1: {
            double v[3];
            // Dividing v by its length L makes the pull towards the source object's centre equally
            // strong at every distance. A copy exactly on the centre has no such direction and
            // keeps its velocity.
            for (int k = 0; k < 3; ++k) v[k] = ObjectCenter(m.source, k) - m.P[k];
            const double L = Length(v);
            if (L == 0) break;
            double V[3];
            for (int k = 0; k < 3; ++k) V[k] = a / fps / L * v[k] + m.s * m.d[k];
            RenewVelocity(m, V);
            for (int k = 0; k < 3; ++k) m.D[k] += a / 2 / (fps * fps) / L * v[k];
            break;
        }
        case 2: {
            double V[3] = {m.s * m.d[0], m.s * m.d[1] - a / fps, m.s * m.d[2]};
            RenewVelocity(m, V);
            m.D[1] -= a / 2 / (fps * fps);
            break;
        }
        default:
            break;
    }
}

// The loss grows with the square of the speed. With coord 1, s = 10, fr = 0.5 and fps = 25, l is
// 100 * 0.5 / 25 = 2: s falls to 8 and D loses 0.04.
void ApplyParticleFriction(ParticleCopyMove& m) {
    const double v = m.s * m.coord;
    const double l = v * v * m.fr / m.fps;
    m.s = std::max(m.s - l, 0.0);
    double b[3];
    for (int k = 0; k < 3; ++k) b[k] = l / m.fps / 2 * m.d[k];
    // A braking way as long as the whole displacement stops the copy; subtracting it could push
    // the copy backwards.
    if (Length(b) >= Length(m.D)) {
        m.D[0] = m.D[1] = m.D[2] = 0;
        m.s = 0;
    } else {
        for (int k = 0; k < 3; ++k) m.D[k] -= b[k];
    }
}

void ApplyParticleTurbulence(ParticleCopyMove& m, double strength) {
    // A greater strength samples the noise more coarsely: strength 0 gives q of about 1.03,
    // strength 1 gives 0.26 cubed, about 0.018, so neighbouring copies drift more alike.
    const double q0 = 1.01 - 0.75 * strength;
    const double q = q0 * q0 * q0;
    VectorNoise3D(q * m.P[0], q * m.P[1], q * m.P[2]);
    // The noise result lies in shared variables, so it is copied out at once; after normalizing,
    // only its direction counts.
    double N[3] = {PatternPointX, PatternPointY, PatternPointZ};
    NormalizeVector(N[0], N[1], N[2]);
    const double step = m.s / m.fps;
    if (step > 0.01)
        for (double& c : N) c *= strength * step;
    double V[3];
    for (int k = 0; k < 3; ++k) {
        m.D[k] += N[k];
        V[k] = m.s * m.d[k] + N[k];
    }
    RenewVelocity(m, V);
}

void ApplyParticleWhirlwind(ParticleCopyMove& m) {
    const int p = m.object;
    // Box and centre are still those of the previous step, since the bounds are renewed after the
    // object's last copy; so all its copies measure against the same box.
    const double hx = (ObjectBox(1, p) - ObjectBox(0, p)) / 2, hz = (ObjectBox(5, p) - ObjectBox(4, p)) / 2;
    const double w = std::sqrt(hx * hx + hz * hz);
    const double ex = m.P[0] - ObjectCenter(p, 0), ez = m.P[2] - ObjectCenter(p, 2);
    const double r = std::sqrt(ex * ex + ez * ez);
    // Halfway out to w, inner 10 and outer 2 give 10 + 0.5 * (2 - 10) = 6 degrees for this step.
    const double inner = PointY[m.state + 7], outer = PointZ[m.state + 7];
    // All copies on one vertical line have no whirl radius: they turn at the inner velocity.
    double angle = w > 0 ? inner + r / w * (outer - inner) : inner;
    if (ParticleWhirlwindOrientation[static_cast<std::size_t>(m.system)] == 1) angle = -angle;
    const double c = std::cos(angle * kRadiansPerDegree), n = std::sin(angle * kRadiansPerDegree);
    // D takes the turned offset less the old one, so the whirl adds to the other movements: at 90
    // degrees the offset (1, 0) becomes (0, -1), which adds (-1, -1).
    m.D[0] += c * ex + n * ez - ex;
    m.D[2] += -n * ex + c * ez - ez;
}

void PlaceParticleCopy(ParticleCopyMove& m) {
    for (int k = 0; k < 3; ++k) m.Q[k] = m.P[k] + m.D[k];
    const bool tested = ParticleCollisionTestOn[static_cast<std::size_t>(m.system)] != 0;
    if (tested) {
        TestParticleCollision(m);
        CopyMatrix3(m.R, CurrentRotation);
        CacheRotationMatrix();
    }
    // Each test mode leaves one part already turned and relative to P: the mesh points when every
    // point is tested, otherwise the box centre. That part only gets Q added below; turning it
    // again would double the spin.
    const bool everyPoint = tested && ParticleTestsEveryPoint(m.system);
    const bool centreTurned = tested && !everyPoint;
    const double* P = m.P;
    const double* Q = m.Q;
    for (std::int32_t i = m.firstPoint; i <= m.lastPoint; ++i) {
        double x = PointX[i], y = PointY[i], z = PointZ[i];
        if (!everyPoint) {
            x -= P[0], y -= P[1], z -= P[2];
            RotateVectorByCache(x, y, z);
        }
        x += Q[0], y += Q[1], z += Q[2];
        const std::int32_t to = i - m.removedPoints;
        PointX[to] = x, PointY[to] = y, PointZ[to] = z;
        GrowBoxAccumulators(x, y, z);
    }
    const std::int32_t centre = m.state + 9;
    double x = PointX[centre], y = PointY[centre], z = PointZ[centre];
    if (!centreTurned) {
        x -= P[0], y -= P[1], z -= P[2];
        RotateVectorByCache(x, y, z);
    }
    PointX[centre] = x + Q[0], PointY[centre] = y + Q[1], PointZ[centre] = z + Q[2];
    WritePoint(m.state + 1, m.Q);
    // Axes are directions, so they are turned but take no displacement.
    for (std::int32_t a = m.state + 2; a <= m.state + 4; ++a) RotateVectorByCache(PointX[a], PointY[a], PointZ[a]);
}
