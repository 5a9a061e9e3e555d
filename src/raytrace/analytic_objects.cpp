#include "raytrace/analytic_objects.h"

#include <cmath>

#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "raytrace/hit_record.h"
#include "raytrace/ray_state.h"
#include "raytrace/ray_vector.h"
#include "raytrace/shadow_test.h"

namespace {

Vec3 BoxRow(int n, int row) { return {ObjectBoxCorners(n, row, 0), ObjectBoxCorners(n, row, 1), ObjectBoxCorners(n, row, 2)}; }
Vec3 Center(int n) { return {ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2)}; }
Vec3 Constants3(int n, int first) {
    return {AnalyticConstants(n, first), AnalyticConstants(n, first + 1), AnalyticConstants(n, first + 2)};
}
Vec3 RayDir() { return {RayDirX, RayDirY, RayDirZ}; }
Vec3 RayOrigin() { return {CurrentPointX, CurrentPointY, CurrentPointZ}; }

// Distance between the first two pool points of n: a tube's wall thickness.
double TubeWallWidth(int n) {
    const int a = ObjectFirstPoint[n], b = a + 1;
    if (a < 1 || b > ObjectLastPoint[n] || b >= static_cast<int>(PointX.size())) return 0;
    const Vec3 d{PointX[b] - PointX[a], PointY[b] - PointY[a], PointZ[b] - PointZ[a]};
    return std::sqrt(Dot(d, d));
}

// A camera-ray hit at t along D (the camera is the origin).
void RecordPrimary(int n, double t, Vec3 d, Vec3 normal) {
    RecordCameraHit(n, t, t * d.x, t * d.y, t * d.z, normal.x, normal.y, normal.z);
}

void RecordSecondary(int n, double t, Vec3 x, Vec3 normal) {
    RecordSecondaryHit(n, t, x.x, x.y, x.z, normal.x, normal.y, normal.z);
}

// The ray O + t V against the cylinder of n:
//   e = A . O, q' = O - Cb - ((e - k) / H2) A (the origin's offset from the axis), Q2 = q' . q',
//   av = V . A, Vp = V - (av / H2) A, P2 = Vp . Vp, B = (Vp . q') / P2, G = Q2 / P2;
// a wall of radius^2 R2 is met at t = -B -+ sqrt(R2 / P2 + B^2 - G), at height
// h = (t av + e - k) / H2 (0 at the bottom cap, 1 at the top).
struct CylinderRay {
    Vec3 o, v, cb, a;
    double r2 = 0, ri2 = 0, h2 = 0, k = 0, e = 0, av = 0, p2 = 0, b = 0, g = 0;

    CylinderRay(int n, Vec3 origin, Vec3 dir, bool fromCamera) : o(origin), v(dir) {
        cb = Constants3(n, 0);
        a = BoxRow(n, 1);
        r2 = AnalyticConstants(n, 3), h2 = AnalyticConstants(n, 4), k = AnalyticConstants(n, 5);
        ri2 = AnalyticConstants(n, 10);
        Vec3 q;
        double q2 = 0;
        if (fromCamera) {
            q = Constants3(n, 6), q2 = AnalyticConstants(n, 9);
        } else {
            e = Dot(a, o);
            q = o - cb - ((e - k) / h2) * a;
            q2 = Dot(q, q);
        }
        av = Dot(v, a);
        const Vec3 vp = v - (av / h2) * a;
        p2 = Dot(vp, vp);
        if (p2 != 0) b = Dot(vp, q) / p2, g = q2 / p2;
    }
    bool WallsMet() const { return p2 != 0; }
    // The discriminant of the wall of radius^2 R2; the wall is met when it is above 0.
    double Discriminant(double radius2) const { return radius2 / p2 + b * b - g; }
    double Height(double t) const { return (t * av + e - k) / h2; }
    Vec3 At(double t) const { return o + t * v; }
    // Outward normal of the wall at x, height h (length r).
    Vec3 WallNormal(Vec3 x, double h) const { return x - cb - h * a; }

    // Where the ray meets the plane of the bottom or the top cap (av must not be 0): its
    // parameter t = ((centre - O) . A) / av, the point, and the point's squared distance from
    // the cap's centre.
    struct CapPoint {
        double t;
        Vec3 x;
        double d2;
    };
    CapPoint CapAt(bool bottom) const {
        const Vec3 centre = bottom ? cb : cb + a;
        const double t = Dot(centre - o, a) / av;
        const Vec3 x = At(t), d = x - centre;
        return {t, x, Dot(d, d)};
    }
    // A closed cylinder's cap includes its rim; a tube's cap is the ring ri^2 <= d2 <= r^2.
    bool OnCap(double d2, bool ring) const { return d2 <= r2 && !(ring && d2 < ri2); }
};

bool InWindow(double t) { return t > 0 && t < HitDistance; }

// Outer wall, nearer root. True when it recorded a hit.
template <bool Primary>
bool CylinderOuterWall(int n, const CylinderRay& c) {
    if (!c.WallsMet()) return false;
    const double disc = c.Discriminant(c.r2);
    if (disc <= 0) return false;
    const double t = -c.b - std::sqrt(disc);
    const double h = c.Height(t);
    if (h < 0 || h > 1 || !InWindow(t)) return false;
    const Vec3 x = c.At(t);
    if constexpr (Primary)
        RecordPrimary(n, t, c.v, c.WallNormal(x, h));
    else
        RecordSecondary(n, t, x, c.WallNormal(x, h));
    HitFacing = -1;
    return true;
}

// Inner wall, farther root of the inner radius, seen from inside (normal towards the axis).
template <bool Primary>
void CylinderInnerWall(int n, const CylinderRay& c, double nearest) {
    if (!c.WallsMet()) return;
    const double disc = c.Discriminant(c.ri2);
    if (disc <= 0) return;
    const double t = std::sqrt(disc) - c.b;
    const double h = c.Height(t);
    if (h < 0 || h > 1 || t <= nearest || t >= HitDistance) return;
    const Vec3 x = c.At(t);
    if constexpr (Primary)
        RecordPrimary(n, t, c.v, -c.WallNormal(x, h));
    else
        RecordSecondary(n, t, x, -c.WallNormal(x, h));
    HitFacing = -1;
}

// The cap the ray looks at: the bottom one along the axis, the top one against it.
template <bool Primary>
void CylinderCap(int n, const CylinderRay& c, bool ring) {
    if (c.av == 0) return;
    const bool bottom = c.av > 0;
    const CylinderRay::CapPoint cap = c.CapAt(bottom);
    if (!InWindow(cap.t) || !c.OnCap(cap.d2, ring)) return;
    const Vec3 normal = bottom ? -c.a : c.a;
    if constexpr (Primary)
        RecordPrimary(n, cap.t, c.v, normal);
    else
        RecordSecondary(n, cap.t, cap.x, normal);
}

bool HasInnerWall(int kind) { return kind == KindOpenCylinder || kind == KindTube; }
bool HasCaps(int kind) { return kind == KindClosedCylinder || kind == KindTube; }

}  // namespace

void PrepareAnalyticObject(int n) {
    const Vec3 e1 = BoxRow(n, 1), e2 = BoxRow(n, 2), e3 = BoxRow(n, 3);
    switch (ObjectKind[n]) {
        case KindSphere: {
            const double r2 = Dot(e1, e1) / 4;
            const Vec3 c = Center(n);
            AnalyticConstants(n, 0) = r2, AnalyticConstants(n, 1) = std::sqrt(r2);
            AnalyticConstants(n, 2) = Dot(c, c);
            break;
        }
        case KindDisc: {
            const Vec3 normal = Cross(e1, e2);
            AnalyticConstants(n, 0) = normal.x, AnalyticConstants(n, 1) = normal.y, AnalyticConstants(n, 2) = normal.z;
            AnalyticConstants(n, 3) = Dot(e1, e1) / 4;
            break;
        }
        case KindClosedCylinder:
        case KindOpenCylinder:
        case KindTube: {
            const Vec3 cb = BoxRow(n, 0) + 0.5 * (e2 + e3);
            const double r2 = Dot(e2, e2) / 4, h2 = Dot(e1, e1), k = Dot(e1, cb);
            // q: from the axis point nearest the camera to the camera.
            const Vec3 q = -(cb + (-k / h2) * e1);
            double ri2 = r2;
            if (ObjectKind[n] == KindTube) {
                const double ri = std::sqrt(r2) - TubeWallWidth(n);
                ri2 = ri * ri;
            }
            const double values[11] = {cb.x, cb.y, cb.z, r2, h2, k, q.x, q.y, q.z, Dot(q, q), ri2};
            for (int i = 0; i <= 10; ++i) AnalyticConstants(n, i) = values[i];
            break;
        }
        default:
            break;
    }
}

// Camera ray: b = C . D; the camera must lie outside (C . C > r^2) and the line within r of C;
// t = b - sqrt(b^2 - C . C + r^2).
void IntersectSpherePrimary(int n) {
    const Vec3 c = Center(n), d = RayDir();
    const double b = Dot(c, d);
    if (b <= 0) return;
    const double r2 = AnalyticConstants(n, 0), cc = AnalyticConstants(n, 2);
    if (cc <= r2 || cc - b * b > r2) return;
    const double t = b - std::sqrt(b * b - cc + r2);
    if (t < HitDistance) RecordPrimary(n, t, d, t * d - c);
}

// Secondary ray: w = O - C, b = w . D; t = -b - sqrt(b^2 - w . w + r^2), the nearer root only, so
// a ray starting inside finds nothing.
void IntersectSphereSecondary(int n) {
    const Vec3 c = Center(n), d = RayDir(), o = RayOrigin(), w = o - c;
    const double b = Dot(w, d);
    const double r2 = AnalyticConstants(n, 0), ww = Dot(w, w);
    if (b >= 0 || ww - b * b > r2) return;
    const double t = -b - std::sqrt(b * b - ww + r2);
    if (!InWindow(t)) return;
    const Vec3 x = o + t * d;
    RecordSecondary(n, t, x, x - c);
}

namespace {

// The disc's plane at t = k / (N . D) with k = N . (C - O); the rim itself lies outside.
template <bool Primary>
void IntersectDisc(int n) {
    const Vec3 c = Center(n), d = RayDir(), normal = Constants3(n, 0);
    const Vec3 o = Primary ? Vec3{} : RayOrigin();
    const double k = Dot(c - o, normal), dn = Dot(normal, d);
    if (dn == 0) return;
    const double t = k / dn;
    if (!InWindow(t)) return;
    const Vec3 x = o + t * d, off = x - c;
    if (Dot(off, off) >= AnalyticConstants(n, 3)) return;
    if constexpr (Primary)
        RecordPrimary(n, t, d, normal);
    else
        RecordSecondary(n, t, x, normal);
    HitFacing = k;
}

}  // namespace

void IntersectDiscPrimary(int n) { IntersectDisc<true>(n); }
void IntersectDiscSecondary(int n) { IntersectDisc<false>(n); }

void IntersectCylinderPrimary(int n) {
    const CylinderRay c(n, Vec3{}, RayDir(), true);
    if (CylinderOuterWall<true>(n, c)) return;
    const int kind = ObjectKind[n];
    if (HasInnerWall(kind)) CylinderInnerWall<true>(n, c, 0);
    if (HasCaps(kind)) CylinderCap<true>(n, c, kind == KindTube);
}

void IntersectCylinderSecondary(int n) {
    const CylinderRay c(n, RayOrigin(), RayDir(), false);
    // A ray leaving this object cannot meet its outside again.
    if (n != HitObject && CylinderOuterWall<false>(n, c)) return;
    const int kind = ObjectKind[n];
    if (HasInnerWall(kind)) CylinderInnerWall<false>(n, c, 0.0001);
    if (HasCaps(kind)) CylinderCap<false>(n, c, kind == KindTube);
}

void IntersectPlanePrimary(int n) {
    const Vec3 d = RayDir(), normal{BoxPlaneNormalX(n, 0), BoxPlaneNormalY(n, 0), BoxPlaneNormalZ(n, 0)};
    const double c = BoxPlaneD(n, 0), dn = Dot(normal, d);
    if (dn == 0) return;
    const double t = c / dn;
    if (!InWindow(t)) return;
    RecordPrimary(n, t, d, normal);
    HitFacing = c;
}

void IntersectPlaneSecondary(int n) {
    const Vec3 d = RayDir(), o = RayOrigin(),
               normal{BoxPlaneNormalX(n, 0), BoxPlaneNormalY(n, 0), BoxPlaneNormalZ(n, 0)};
    const double dn = Dot(normal, d);
    if (dn == 0) return;
    const double t = (BoxPlaneD(n, 0) - Dot(normal, o)) / dn;
    if (!InWindow(t)) return;
    RecordSecondary(n, t, o + t * d, normal);
    HitFacing = dn;
}

namespace {

Vec3 ShadowRay() { return {ShadowRayX, ShadowRayY, ShadowRayZ}; }

// A shadow crossing at parameter t counts beyond `from` and before the light (t < 1), or
// anywhere ahead when the light is parallel.
bool InShadowWindow(double t, double from) { return t > from && (t < 1 || NearestHitMode == 1); }

double EyeDistance(Vec3 o) { return std::sqrt(Dot(o, o)); }

void Cross(int n, Vec3 x, Vec3 normal, double distance) {
    ShadowCrossing(static_cast<std::int16_t>(n), x.x, x.y, x.z, normal.x, normal.y, normal.z, distance);
}

// A disc or the plane: the ray along Lv meets the plane n . X = k at t = (k - n . O) / (n . Lv).
void ShadowFlat(int n, Vec3 normal, double k, double discR2) {
    const Vec3 o = RayOrigin(), lv = ShadowRay();
    const double d = Dot(normal, lv);
    if (d == 0) return;
    const double t = (k - Dot(normal, o)) / d;
    if (!InShadowWindow(t, 0)) return;
    const Vec3 x = o + t * lv;
    if (discR2 >= 0) {
        const Vec3 off = x - Center(n);
        if (Dot(off, off) >= discR2) return;
    }
    Cross(n, x, normal, t + EyeDistance(o));
}

}  // namespace

// w = C - O, b = w . Ld ahead and the line within r: t1,2 = b -+ sqrt(b^2 - w . w + r^2).
void ShadowSphere(int n) {
    const Vec3 o = RayOrigin(), ld{SunDirX, SunDirY, SunDirZ}, c = Center(n), w = c - o;
    const double b = Dot(w, ld), ww = Dot(w, w), r2 = AnalyticConstants(n, 0);
    if (b <= 0 || ww - b * b > r2) return;
    const double s = std::sqrt(b * b - ww + r2), t1 = b - s, t2 = b + s;
    if (NearestHitMode != 1 && t1 >= LightDistance) return;
    const double eye = EyeDistance(o);
    const Vec3 entry = o + t1 * ld, exit = o + t2 * ld;
    Cross(n, entry, entry - c, t1 + eye);
    Cross(n, exit, exit - c, t2 + eye);
}

void ShadowDisc(int n) {
    const Vec3 normal = Constants3(n, 0);
    ShadowFlat(n, normal, Dot(normal, Center(n)), AnalyticConstants(n, 3));
}

void ShadowPlane(int n) {
    ShadowFlat(n, {BoxPlaneNormalX(n, 0), BoxPlaneNormalY(n, 0), BoxPlaneNormalZ(n, 0)}, BoxPlaneD(n, 0), -1);
}

void ShadowCylinder(int n) {
    const Vec3 o = RayOrigin();
    const CylinderRay c(n, o, ShadowRay(), false);
    const int kind = ObjectKind[n];
    const bool through = ShadowPassesThrough(static_cast<std::int16_t>(n));
    const double eye = EyeDistance(o);
    int count = 0;
    const auto cross = [&](double t, Vec3 x, Vec3 normal) {
        ++count;
        Cross(n, x, normal, t + eye);
    };
    if (c.WallsMet()) {
        if (const double disc = c.Discriminant(c.r2); disc > 0) {
            const double t = -c.b - std::sqrt(disc), h = c.Height(t);
            const Vec3 x = c.At(t);
            if (h >= 0 && h <= 1 && InShadowWindow(t, 0.00001)) cross(t, x, c.WallNormal(x, h));
        }
        if (through || (HasInnerWall(kind) && count == 0)) {
            if (const double disc = c.Discriminant(c.ri2); disc > 0) {
                const double t = std::sqrt(disc) - c.b, h = c.Height(t);
                const Vec3 x = c.At(t);
                // Seen from inside the normal points to the axis; a closed cylinder's exit points out.
                const Vec3 normal = kind == KindClosedCylinder ? c.WallNormal(x, h) : -c.WallNormal(x, h);
                if (h >= 0 && h <= 1 && InShadowWindow(t, 0.00001)) cross(t, x, normal);
            }
        }
    }
    if (!HasCaps(kind) || c.av == 0) return;
    for (const bool bottom : {true, false}) {
        if (!(count == 0 || (through && count < 2))) return;
        if (!through && (bottom ? c.av < 0 : c.av > 0)) continue;
        const CylinderRay::CapPoint cap = c.CapAt(bottom);
        if (InShadowWindow(cap.t, 0) && c.OnCap(cap.d2, kind == KindTube)) cross(cap.t, cap.x, bottom ? -c.a : c.a);
    }
}

void RecordVolumeCrossing(int n, int entry, double x, double y, double z, double t, int count) {
    VolumeHitRecord& r = VolumeHitList[entry];
    if (count == 1) {
        r.Object = n;
        r.EntryX = x, r.EntryY = y, r.EntryZ = z, r.EntryDistance = t;
        return;
    }
    if (r.EntryDistance > t) {
        r.ExitX = r.EntryX, r.ExitY = r.EntryY, r.ExitZ = r.EntryZ, r.ExitDistance = r.EntryDistance;
        r.EntryX = x, r.EntryY = y, r.EntryZ = z, r.EntryDistance = t;
        return;
    }
    r.ExitX = x, r.ExitY = y, r.ExitZ = z, r.ExitDistance = t;
}

// Crossings of the whole line through S along D (behind S too): the two wall roots of radius r
// within the height, then the cap planes within r, at most two in all.
bool CrossFireVolume(int n, int entry, double sx, double sy, double sz, double limit, double ex, double ey,
                     double ez, int clip) {
    if (entry < 0 || entry >= static_cast<int>(VolumeHitList.size())) return false;
    const Vec3 s{sx, sy, sz};
    const CylinderRay c(n, s, RayDir(), false);
    int count = 0;
    auto cross = [&](double t) {
        const Vec3 x = c.At(t);
        RecordVolumeCrossing(n, entry, x.x, x.y, x.z, t, ++count);
    };
    if (c.WallsMet()) {
        const double disc = c.Discriminant(c.r2);
        if (disc > 0) {
            const double root = std::sqrt(disc);
            const double t1 = -c.b - root, t2 = root - c.b;
            if (const double h = c.Height(t1); h >= 0 && h <= 1) cross(t1);
            if (const double h = c.Height(t2); h >= 0 && h <= 1) cross(t2);
        }
    }
    for (int cap = 0; cap < 2 && count < 2 && c.av != 0; ++cap) {
        const Vec3 centre = cap == 0 ? c.cb : c.cb + c.a;
        const double t = Dot(centre - s, c.a) / c.av;
        const Vec3 d = c.At(t) - centre;
        if (Dot(d, d) <= c.r2) cross(t);
    }
    if (count == 0) return false;
    VolumeHitRecord& r = VolumeHitList[entry];
    // A ray that only touches the surface: a stretch of length 0 at the touching point.
    if (count == 1) r.ExitX = r.EntryX, r.ExitY = r.EntryY, r.ExitZ = r.EntryZ, r.ExitDistance = r.EntryDistance;
    if (clip && r.EntryDistance > limit) return false;  // wholly beyond the solid hit
    if (r.ExitDistance < 0) return false;                 // wholly behind the start
    if (r.EntryDistance < 0 && r.ExitDistance > 0) r.EntryX = sx, r.EntryY = sy, r.EntryZ = sz, r.EntryDistance = 0;
    if (clip && limit < r.ExitDistance) r.ExitX = ex, r.ExitY = ey, r.ExitZ = ez, r.ExitDistance = limit;
    return true;
}
