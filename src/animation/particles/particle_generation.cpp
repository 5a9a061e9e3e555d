#include "animation/particles/particle_generation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "animation/animation_settings.h"
#include "animation/particle_simulation.h"
#include "animation/particle_tables.h"
#include "animation/track_services.h"
#include "model/capacity.h"
#include "model/matrix.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_copy.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "model/vector.h"
#include "render/animation_render.h"
#include "render/program_random.h"
#include "render/render_settings.h"
#include "tools/tool_state.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// Room of the next growth a frame maps ahead: some 10 to 20 ms of fresh large pages on top of a
// frame of about 35 ms, enough to map the next doubling in the dozen frames the pools take to fill.
constexpr std::size_t RoomAheadPerFrame = std::size_t{24} << 20;

double Draw(int s) { return NextParticleRandom(s); }

// A whole-number value b with variation v: nint((b + v) - nint(2 r v)).
std::int32_t DrawWhole(int s, std::int64_t b, std::int64_t v) {
    const double r = Draw(s);
    return NearestWhole(static_cast<double>(b + v) - std::nearbyint(2.0 * r * static_cast<double>(v)));
}

// A real value b with variation v: (b + v) - 2 r v.
double DrawReal(int s, double b, double v) { return (b + v) - 2.0 * Draw(s) * v; }

// A range value b without variation: b - 2 r b.
double DrawRange(int s, double b) { return b - 2.0 * Draw(s) * b; }

bool UsableReference(int g) {
    return g >= 1 && g <= ObjectCount && ObjectKind[g] == KindMesh && ObjectRecordTable[g].PointsAsSpheres == 0;
}

// Whether a step still due repeats on this frame: during a render with sub-frames only on the
// first sub-frame of a whole frame.
bool FirstSubFrame() {
    const int f = CurrentFrame;
    const int inbetweens = MotionBlurActive ? MotionBlurInbetweens : 0;
    if (MotionBlurActive && FieldRenderingActive) return f % (2 * (inbetweens + 1)) == 1;
    if (MotionBlurActive && inbetweens >= 1) return f % (inbetweens + 1) == 1;
    if (FieldRenderingActive) return f % 2 == 1;
    return true;
}

void SetPoint(std::int32_t i, double x, double y, double z) {
    PointX[i] = x;
    PointY[i] = y;
    PointZ[i] = z;
}

void SetPoint(std::int32_t i, const double (&v)[3]) { SetPoint(i, v[0], v[1], v[2]); }

// The new object p gets its name, tree row, list row and switches as a particle object of g.
void MarkParticleObject(int s, int g, int p) {
    DeformerRecordTable[p].BendScale = 0;
    DeformerRecordTable[p].TwistAngle = 0;
    DeformerRecordTable[p].CurveScale = 1;
    ObjectDeformed[p] = 0;
    RestCopyStored[p] = 0;
    ObjectName[p] = "POB_" + std::to_string(++ParticleObjectSerial);
    AppendTreeRow();
    ++LiveParticleCount;
    LiveParticle(LiveParticleCount, 0) = p;
    LiveParticle(LiveParticleCount, 1) = g;
    LiveParticle(LiveParticleCount, 2) = s;
    ObjectVisible(ObjectGroup, p) = 1;
    ObjectRecord& r = ObjectRecordTable[p];
    r.Convex = r.AreaLight = r.BoneKind = r.CarriesBones = r.HelperObject = r.ParticleReflector = 0;
    r.ParticleSourceObject = g;
    RenderRelevantObject[p] = 0;
    ParticleCopyFlag[p] = 1;
}

// Room for m copies of n points and f facets, counted in 64 bits. From the first particle object
// on, the pools grow in large steps and keep their size until the last one goes (DeleteParticle).
bool ReserveParticleRoom(std::int64_t m, std::int64_t n, std::int64_t f) {
    const std::int64_t points = m * (n + ParticleStatePoints) + ParticleTrailerPointCount;
    const std::int64_t facets = m * f;
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max() / 8;
    if (points > limit || facets > limit) return false;
    ParticleRunGrowth = 1;
    const bool room = EnsureMeshCapacity(static_cast<std::int32_t>(points), static_cast<std::int32_t>(facets));
    if (!room && LiveParticleCount == 0) ParticleRunGrowth = 0;
    return room;
}

// The copy's birth offset from the reference centre.
void DrawBirthOffset(int s, ParticleStepFrame& frame, double (&o)[3]) {
    const ParticleTriple& g = ParticleGenPosition[static_cast<std::size_t>(s)];
    if (ParticleAlignToVVector[static_cast<std::size_t>(s)]) {
        const double e = std::max({g[0], g[1], g[2]});
        const double r = Draw(s);
        for (int k = 0; k < 3; ++k) o[k] = r * e * frame.direction[k];
    } else {
        for (int k = 0; k < 3; ++k) o[k] = DrawRange(s, g[k]);
    }
}

// CurrentRotation (and its cache) = Rz Rx Ry S of the copy's drawn scale and birth angles.
void DrawBirthTurn(int s) {
    const auto n = static_cast<std::size_t>(s);
    const double q = DrawReal(s, ParticleGenScale[n], ParticleGenScaleVar[n]);
    Matrix3 scale, rx, ry, rz, zx, zxy;
    BuildScaleMatrix(q, q, q, scale);
    double a[3];
    for (int k = 0; k < 3; ++k) a[k] = DrawRange(s, ParticleGenRotate[n][k]);
    BuildAxisRotationMatrix(1, a[0] * kRadiansPerDegree, rx);
    BuildAxisRotationMatrix(2, a[1] * kRadiansPerDegree, ry);
    BuildAxisRotationMatrix(3, a[2] * kRadiansPerDegree, rz);
    MultiplyMatrix3(rz, rx, zx);
    MultiplyMatrix3(zx, ry, zxy);
    MultiplyMatrix3(zxy, scale, CurrentRotation);
    CacheRotationMatrix();
}

}  // namespace

std::int32_t NearestWhole(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::nearbyint(x);  // the default rounding sends halves to the even neighbour
    if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

void GenerateParticles() {
    const int last = std::min<int>(ParticleSystemCount, ParticleSlots - 1);
    for (int s = 1; s <= last; ++s) {
        const auto n = static_cast<std::size_t>(s);
        if (ParticleEndFrame[n] < CurrentFrame || ParticleEndFrame[n] < AnimStartFrame) {
            ParticleNextFrame[n] = -1;
        } else if (ParticleNextFrame[n] == CurrentFrame) {
            GenerateParticleStep(s);
            if (ParticleGenEveryNFrame[n] == 0) {
                ParticleNextFrame[n] = -1;
                ParticleGenCount[n] = 0;
            } else {
                ParticleNextFrame[n] =
                    DrawWhole(s, std::int64_t{ParticleGenEveryNFrame[n]} + CurrentFrame, ParticleGenEveryNFrameVar[n]);
                ParticleGenCount[n] = 0;
                if (ParticleGenOverNFrame[n] > 1)
                    ParticleGenCount[n] = DrawWhole(s, ParticleGenOverNFrame[n], ParticleGenOverNFrameVar[n]) - 1;
            }
        } else if (ParticleGenCount[n] >= 1 && FirstSubFrame()) {
            GenerateParticleStep(s);
            ParticleGenCount[n] -= 1;
        }
    }
    // A part of the next growth's room, mapped in this frame instead of all in the growth's.
    MapParticleRunRoomAhead(RoomAheadPerFrame);
}

void GenerateParticleStep(int s) {
    const auto n = static_cast<std::size_t>(s);
    const int g = ParticleRefObject[n];
    if (!UsableReference(g) || ObjectCount >= MaxObjects) return;
    if (n >= ParticleSeed.size() || LiveParticle.Upper(0) <= LiveParticleCount) return;  // tables not sized
    const std::int16_t duplicateMode = DuplicateMode;
    DuplicateMode = 0;
    const std::int32_t m = DrawWhole(s, ParticleNo[n], ParticleNoVar[n]);
    // A drawn count below 1 makes nothing: no particle object without copies.
    if (m >= 1 && ReserveParticleRoom(m, ObjectPointCount[g], ObjectFacetCount[g])) {
        const int before = ObjectCount;
        CopyObject(ObjectCount, 1, g, 0, 0, false);
        if (ObjectCount == before + 1) {
            const int p = ObjectCount;
            MarkParticleObject(s, g, p);
            ParticleStepFrame frame;
            BuildParticleCopies(s, p, m, frame);
            SetParticleObjectBounds(p);
        }
    }
    DuplicateMode = duplicateMode;
}

void BuildParticleCopies(int s, int p, int m, ParticleStepFrame& frame) {
    const int g = ObjectRecordTable[p].ParticleSourceObject;
    const std::int32_t n = ObjectPointCount[g];
    const std::int32_t slot = n + ParticleStatePoints;
    ResetBoxAccumulators();
    frame.longestLifetime = -1;
    frame.longestIndex = 0;
    std::int32_t w = ObjectFirstPoint[p];
    std::int32_t fw = ObjectLastFacet[p] + 1;
    const std::int32_t firstFacet = ObjectFirstFacet[p], lastFacet = ObjectLastFacet[p];
    for (int k = 0; k < 3; ++k) frame.centre[k] = ObjectFrame(p, 6, k);
    for (int a = 0; a < 3; ++a) {
        double* v = frame.axis[a];
        for (int k = 0; k < 3; ++k) v[k] = ObjectFrame(p, 2 * a + 1, k) - ObjectFrame(p, 2 * a, k);
        NormalizeVector(v[0], v[1], v[2]);
    }
    const double far = FarDistance;
    for (int copy = 1; copy <= m; ++copy) {
        DrawParticleDirection(s, frame);
        double o[3];
        DrawBirthOffset(s, frame, o);
        DrawBirthTurn(s);
        for (int k = 0; k < 3; ++k) frame.pivot[k] = frame.centre[k] + o[k];
        double lo[3] = {far, far, far}, hi[3] = {-far, -far, -far};
        for (std::int32_t q = ObjectFirstPoint[g]; q <= ObjectLastPoint[g]; ++q, ++w) {
            double v[3] = {PointX[q] - frame.centre[0], PointY[q] - frame.centre[1], PointZ[q] - frame.centre[2]};
            RotateVectorByCache(v[0], v[1], v[2]);
            for (int k = 0; k < 3; ++k) {
                v[k] += frame.pivot[k];
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
            SetPoint(w, v);
        }
        for (int k = 0; k < 3; ++k) frame.boxCentre[k] = (lo[k] + hi[k]) / 2;
        GrowBoxAccumulators(lo[0], lo[1], lo[2]);
        GrowBoxAccumulators(hi[0], hi[1], hi[2]);
        WriteParticleStateSlot(s, p, w, frame);
        if (copy >= 2) {
            const std::int32_t raise = slot * (copy - 1);
            for (std::int32_t f = firstFacet; f <= lastFacet; ++f, ++fw) {
                FacetCornerA[fw] = FacetCornerA[f] + raise;
                FacetCornerB[fw] = FacetCornerB[f] + raise;
                FacetCornerC[fw] = FacetCornerC[f] + raise;
                FacetEdgeFlags[fw] = FacetEdgeFlags[f];
                FacetFlatFlag[fw] = FacetFlatFlag[f];
            }
        }
    }
    // The first copy carries the longest lifetime: the object lives as long as its longest copy.
    const std::int32_t firstState = ObjectFirstPoint[p] + n;
    if (frame.longestLifetime >= 0 && frame.longestIndex != firstState)
        std::swap(PointX[frame.longestIndex], PointX[firstState]);
    const std::int32_t points = m * slot + ParticleTrailerPointCount;
    ObjectPointCount[p] = points;
    ObjectLastPoint[p] = ObjectFirstPoint[p] + points - 1;
    ObjectFacetCount[p] = m * ObjectFacetCount[g];
    ObjectLastFacet[p] = ObjectFirstFacet[p] + ObjectFacetCount[p] - 1;
    // The trailer: the copy count and points per copy, then the reference object's movement,
    // none until the next frame measures it.
    const std::int32_t trailer = ObjectFirstPoint[p] + m * slot;
    SetPoint(trailer, m, slot, 0);
    SetPoint(trailer + 1, 0, 0, 0);
    SetPoint(trailer + 2, 1, 0, 0);
    SetPoint(trailer + 3, 0, 1, 0);
    SetPoint(trailer + 4, 0, 0, 1);
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
}

void DrawParticleDirection(int s, ParticleStepFrame& frame) {
    const auto n = static_cast<std::size_t>(s);
    const int axisChoice = std::min<int>(ParticleVVectorAxis[n], 5);
    const int a = axisChoice % 3;
    const double sign = axisChoice >= 3 ? -1.0 : 1.0;
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = sign * frame.axis[a][k];
    if (ParticleVVectorAngle[n] != 0) {
        double u = 1.0 - 2.0 * Draw(s);
        const double w = 1.0 - 2.0 * Draw(s);
        if (u == 0 && w == 0) u = 1;
        // The two axes across the chosen one, in the order x, y, z.
        const int b1 = a == 0 ? 1 : 0;
        const int b2 = a == 2 ? 1 : 2;
        double t[3];
        for (int k = 0; k < 3; ++k) t[k] = u * frame.axis[b1][k] + w * frame.axis[b2][k];
        const double angle = Draw(s) * ParticleVVectorAngle[n] * kRadiansPerDegree;
        BuildDirectionRotationMatrix(t[0], t[1], t[2], angle, CurrentRotation);
        CacheRotationMatrix();
        RotateVectorByCache(d[0], d[1], d[2]);
    }
    for (int k = 0; k < 3; ++k) frame.direction[k] = d[k];
}

void WriteParticleStateSlot(int s, int p, std::int32_t& index, ParticleStepFrame& frame) {
    const auto n = static_cast<std::size_t>(s);
    std::int32_t life = -1;
    if (ParticleLifetime[n] != 0) {
        life = DrawWhole(s, ParticleLifetime[n], ParticleLifetimeVar[n]);
        // Made in the run-up, it would die before the first rendered frame.
        if (life != -1 && std::int64_t{life} + CurrentFrame < AnimStartFrame) life = 1;
        if (life > frame.longestLifetime) {
            frame.longestLifetime = life;
            frame.longestIndex = index;
        }
    }
    const double speed = DrawReal(s, ParticleVVectorVelocity[n], ParticleVVectorVelocityVar[n]);
    SetPoint(index, life, speed, ParticleFriction[n]);
    SetPoint(index + 1, frame.pivot);
    for (int a = 0; a < 3; ++a) {
        double v[3] = {frame.axis[a][0], frame.axis[a][1], frame.axis[a][2]};
        RotateVectorByCache(v[0], v[1], v[2]);
        NormalizeVector(v[0], v[1], v[2]);
        SetPoint(index + 2 + a, v);
    }
    SetPoint(index + 5, frame.direction);
    double spin[3];
    for (int k = 0; k < 3; ++k) spin[k] = DrawReal(s, ParticleRotation[n][k], ParticleRotationVar[n][k]);
    SetPoint(index + 6, spin);
    const double acceleration = DrawReal(s, ParticleAcceleration[n], ParticleAccelerationVar[n]);
    const double inner = DrawReal(s, ParticleWhirlInnerVelocity[n], ParticleWhirlInnerVelocityVar[n]);
    const double outer = DrawReal(s, ParticleWhirlOuterVelocity[n], ParticleWhirlOuterVelocityVar[n]);
    SetPoint(index + 7, acceleration, inner, outer);
    const double reflexion = DrawReal(s, ParticleReflexion[n], ParticleReflexionVar[n]);
    double decrease = 0;
    if (ParticleIntensityDecreaseOn[n])
        decrease = DrawReal(s, ParticleIntensityDecrease[n], ParticleIntensityDecreaseVar[n]);
    SetPoint(index + 8, reflexion, decrease, 1);
    SetPoint(index + 9, frame.boxCentre);
    index += ParticleStatePoints;
}

void SetParticleObjectBounds(int p) {
    ObjectCenter(p, 0) = BoxMinX + (BoxMaxX - BoxMinX) / 2;
    ObjectCenter(p, 1) = BoxMinY + (BoxMaxY - BoxMinY) / 2;
    ObjectCenter(p, 2) = BoxMinZ + (BoxMaxZ - BoxMinZ) / 2;
    const double box[6] = {BoxMinX, BoxMaxX, BoxMinY, BoxMaxY, BoxMinZ, BoxMaxZ};
    for (int k = 0; k < 6; ++k) ObjectBox(k, p) = box[k];
    const double rows[4][3] = {
        {BoxMinX, BoxMaxY, BoxMinZ}, {0, BoxMinY - BoxMaxY, 0}, {BoxMaxX - BoxMinX, 0, 0}, {0, 0, BoxMaxZ - BoxMinZ}};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k) ObjectOrientedBox(p, r, k) = rows[r][k];
}
