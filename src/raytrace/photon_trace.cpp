#include "raytrace/photon_trace.h"

#include <algorithm>
#include <cmath>

#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/seeded_random.h"
#include "model/vector.h"
#include "raytrace/hit_search.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_emission.h"
#include "raytrace/photon_store.h"
#include "raytrace/ray_state.h"
#include "raytrace/trace_ray.h"
#include "raytrace/transparent_exit.h"
#include "render/render_settings.h"
#include "shading/point_shading.h"

namespace {

constexpr int PhotonPathLast = 25;     // the surface that ends a path
constexpr double AlivePower = 0.004;   // a channel above this keeps the photon going
constexpr int InnerExitTries = 10;     // exit searches inside a solid that focuses caustics

// The photon about to be followed from o along d.
struct Photon {
    bool caustic;
    double o[3], d[3];
    double distance;
    double p[3];
};

// The surface a photon met, as the shading left it.
struct PhotonHit {
    int object;
    bool focus;        // the object focuses caustics
    bool bends;        // ... and caustics are being shot: photons refract through it
    double h[3];       // hit point
    double ng[3];      // unit geometric normal
    double n[3];       // unit shaded normal
    double colour[3];  // surface colour
};

// Transparency T, reflection R, specular colour S and the diffuse and absorbed shares.
struct PhotonShares {
    double t, r, s[3], diffuse, absorbed;
};

enum class PhotonEvent { End, Diffuse, Reflection, Transmission };

bool Alive(const double p[3]) { return p[0] > AlivePower || p[1] > AlivePower || p[2] > AlivePower; }

double Mean(const double c[3]) { return (c[0] + c[1] + c[2]) / 3; }

void Filter(double p[3], const double c[3]) { p[0] *= c[0], p[1] *= c[1], p[2] *= c[2]; }

double ShadedTransparency(const SurfaceRecord& m) {
    return (HitTransparencyMapOn & 1) != 0 ? HitTransparency : m.Transparency;
}

// A transparent surface reflects more at grazing angles (GrazingReflection); the reflection is
// weighed by the mean specular colour. D = min(0.95, (1 - R) x mean surface colour), A = 1 - (R + D).
PhotonShares Shares(const SurfaceRecord& m, const PhotonHit& hit, const double d[3]) {
    PhotonShares s{};
    if (m.TransparentOn != 0 && TransparentOn != 0 && (HitTransparencyOff & 1) == 0) s.t = ShadedTransparency(m);
    s.r = (HitReflectionMapOn & 1) != 0 ? HitReflectionMapValue : m.Reflection;
    if (s.t > 0.01 && s.r > 0) {
        const double c = std::fabs(d[0] * hit.n[0] + d[1] * hit.n[1] + d[2] * hit.n[2]);
        s.r = GrazingReflection(s.r, m.FresnelBase, c, s.t * Mean(hit.colour));
    }
    if ((HitLandscapeLayersOn & 1) != 0) {
        const LandscapeLayerRecord& l = LandscapeLayerTable(hit.object, 2);
        s.s[0] = (l.Color1R + l.Color2R) / 2.0, s.s[1] = (l.Color1G + l.Color2G) / 2.0;
        s.s[2] = (l.Color1B + l.Color2B) / 2.0;
    } else {
        s.s[0] = m.SpecularR, s.s[1] = m.SpecularG, s.s[2] = m.SpecularB;
    }
    if (s.r > 0) s.r *= Mean(s.s);
    s.diffuse = std::min(0.95, (1 - s.r) * Mean(hit.colour));
    s.absorbed = 1 - (s.r + s.diffuse);
    return s;
}

// What the first surface in an emission direction makes of it: 3 caustics, 2 none.
int FirstHitClass(const SurfaceRecord& m, const PhotonHit& hit, const PhotonShares& s) {
    const bool specular = s.t > 0 || (s.r > 0 && ReflectionOn != 0 && m.ReflectionOn != 0);
    return hit.focus && specular ? 3 : 2;
}

// Russian roulette over the shares; draws only the numbers the choice needs.
PhotonEvent ChooseEvent(int firstHitClass, const PhotonShares& s) {
    if ((CausticPhase & 1) != 0 && firstHitClass == 2 && s.t <= 0) return PhotonEvent::End;
    if (s.r > 0 && s.t > 0) {
        if (PhotonUnit() < s.t + (1 - s.t) * s.r)
            return PhotonUnit() * (s.r + s.t) < s.r ? PhotonEvent::Reflection : PhotonEvent::Transmission;
        return PhotonEvent::Diffuse;
    }
    if (s.t > 0) return PhotonUnit() < s.t ? PhotonEvent::Transmission : PhotonEvent::Diffuse;
    if (s.r > 0) return PhotonUnit() < s.r ? PhotonEvent::Reflection : PhotonEvent::Diffuse;
    return PhotonEvent::Diffuse;
}

void Store(bool caustic, const double at[3], const double n[3], const double d[3], const double p[3]) {
    StorePhoton(caustic, at[0], at[1], at[2], n[0], n[1], n[2], d[0], d[1], d[2], p[0], p[1], p[2]);
}

void GoOn(Photon& ph, const double from[3], const double d[3]) {
    std::copy(from, from + 3, ph.o);
    std::copy(d, d + 3, ph.d);
}

// Stores the photon where it lands (not at the first surface unless the global map carries the
// diffuse light, never then as a caustic photon) and bounces it on in a cosine-weighted
// direction on the side of the geometric normal, or absorbs it.
bool Diffuse(Photon& ph, const PhotonHit& hit, const PhotonShares& s) {
    if (RayDepth == 1 && (CausticPhase & 1) != 0) return false;
    if (RayDepth > 1 || PhotonMapIllumination != 0) {
        if (RayDepth == 1) ph.caustic = false;
        Store(ph.caustic, hit.h, hit.ng, ph.d, ph.p);
    }
    if ((CausticPhase & 1) != 0) return false;
    if (!(PhotonUnit() * (s.diffuse + s.absorbed) < s.diffuse)) return false;
    ph.caustic = false;
    ++PhotonBounceCount;
    Filter(ph.p, hit.colour);
    if (!Alive(ph.p)) return false;
    double c = 0;
    do {
        RandomUnitDirection();
        c = RayDirX * hit.ng[0] + RayDirY * hit.ng[1] + RayDirZ * hit.ng[2];
        if (c < 0) RayDirX = -RayDirX, RayDirY = -RayDirY, RayDirZ = -RayDirZ, c = -c;
    } while (!(PhotonUnit() < c));
    const double d[3] = {RayDirX, RayDirY, RayDirZ};
    GoOn(ph, hit.h, d);
    return true;
}

bool Reflect(Photon& ph, const PhotonHit& hit, const PhotonShares& s) {
    Filter(ph.p, s.s);
    if (!Alive(ph.p)) return false;
    double d[3] = {ph.d[0], ph.d[1], ph.d[2]};
    ReflectDirection(hit.n[0], hit.n[1], hit.n[2], d[0], d[1], d[2]);
    if (!hit.focus) ph.caustic = false;
    GoOn(ph, hit.h, d);
    return true;
}

// Through the surface: a closed solid (or point sphere) is left where the photon comes out of
// it, bending at the way in and out while caustics are shot through an object that focuses
// them; a passage that makes no caustics does not count as a surface met. At an exit that a
// layer makes opaque, or when the photon stays at the exit, it may be stored on the inside.
bool Transmit(Photon& ph, const SurfaceRecord& m, const PhotonHit& hit, const PhotonShares& s) {
    const int o = hit.object;
    const double c0[3] = {hit.colour[0], hit.colour[1], hit.colour[2]};
    const bool pointSpheres = ObjectRecordTable[o].PointsAsSpheres != 0;
    const std::int32_t sphere = HitPointSphere;
    double d[3] = {ph.d[0], ph.d[1], ph.d[2]};
    if (hit.bends) {
        RefractionRatio = m.Density;
        RefractDirection(RefractionRatio, hit.n[0], hit.n[1], hit.n[2], d[0], d[1], d[2], hit.ng[0], hit.ng[1], hit.ng[2]);
    }
    HitFound = 0;
    double e[3] = {hit.h[0], hit.h[1], hit.h[2]};
    double inside[3] = {d[0], d[1], d[2]};
    bool exitFound = false;
    if (!ObjectTwoSided[o] || pointSpheres) {
        if (pointSpheres) HitPointSphere = sphere;
        if (hit.bends) RefractionRatio = 1 / m.Density;
        double en[3] = {0, 0, 0};
        for (int tries = 1; tries <= InnerExitTries; ++tries) {
            IntersectObjectFromInside(d[0], d[1], d[2], o, e[0], e[1], e[2], en[0], en[1], en[2]);
            exitFound = HitFound == 1;
            if (!exitFound) break;
            std::copy(d, d + 3, inside);
            NormalizeVector(en[0], en[1], en[2]);
            if (!hit.bends) break;
            if (RefractDirection(RefractionRatio, -en[0], -en[1], -en[2], d[0], d[1], d[2], -en[0], -en[1], -en[2])) break;
            if (tries < InnerExitTries) ReflectDirection(-en[0], -en[1], -en[2], d[0], d[1], d[2]);
        }
        if (exitFound) {
            CurrentPointX = e[0], CurrentPointY = e[1], CurrentPointZ = e[2];
            ph.distance += HitDistance;
            SurfaceNormalX = en[0], SurfaceNormalY = en[1], SurfaceNormalZ = en[2];
            ShadePoint(static_cast<std::int16_t>(o), ph.distance);
            NormalizeVector(SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ);
        }
    }
    if (!exitFound) {
        Filter(ph.p, c0);
        if (!Alive(ph.p)) return false;
        if (!hit.bends) --RayDepth;
        GoOn(ph, hit.h, d);
        return true;
    }
    const double innerNormal[3] = {-SurfaceNormalX, -SurfaceNormalY, -SurfaceNormalZ};
    const bool mayStore = RayDepth > 1 || PhotonMapIllumination != 0 || hit.bends;
    if ((HitTransparencyOff & 1) != 0) {
        if (!mayStore || !(PhotonUnit() < s.diffuse)) return false;
        if (RayDepth == 1 && !hit.focus) ph.caustic = false;
        Store(ph.caustic, e, innerNormal, inside, ph.p);
        return false;
    }
    Filter(ph.p, c0);
    const double t2 = ShadedTransparency(m);
    if (std::fabs(t2 - s.t) < 1e-9 || PhotonUnit() <= t2) {
        const double exitColour[3] = {SurfaceColorR, SurfaceColorG, SurfaceColorB};
        bool tinted = false;
        for (int c = 0; c < 3; ++c) tinted = tinted || std::fabs(exitColour[c] - c0[c]) > 1e-9;
        if (tinted) Filter(ph.p, exitColour);
        if (!Alive(ph.p)) return false;
        if (!hit.bends) --RayDepth;
        GoOn(ph, e, d);
        return true;
    }
    if (!mayStore) return false;
    if (PhotonUnit() * (s.diffuse + s.r + s.absorbed) >= s.diffuse + s.r) {
        if (RayDepth == 1 && !hit.focus) ph.caustic = false;
        Store(ph.caustic, e, innerNormal, inside, ph.p);
    }
    return false;
}

}  // namespace

// Each surface hands on at most one photon, so the path is followed in a loop: the photon that
// goes on replaces the one that arrived, with the same draws as a call per surface would make.
void TracePhoton(bool caustic, double ox, double oy, double oz, double dx, double dy, double dz, double distance,
                 double pr, double pg, double pb) {
    Photon ph{caustic, {ox, oy, oz}, {dx, dy, dz}, distance, {pr, pg, pb}};
    for (;;) {
        CurrentPointX = ph.o[0], CurrentPointY = ph.o[1], CurrentPointZ = ph.o[2];
        RayDirX = ph.d[0], RayDirY = ph.d[1], RayDirZ = ph.d[2];
        FindNearestHit();
        ++RayDepth;
        if (HitFound != 1) {
            if (RayDepth == 1) MarkDirectionMap(1);
            return;
        }
        if (RayDepth == PhotonPathLast) return;

        ph.distance += HitDistance;
        PhotonHit hit{};
        hit.object = HitObject;
        hit.focus = ObjectRecordTable[hit.object].CausticFocus != 0;
        hit.bends = (CausticShadowOn & 1) != 0 && hit.focus;
        hit.h[0] = CurrentPointX, hit.h[1] = CurrentPointY, hit.h[2] = CurrentPointZ;
        hit.ng[0] = SurfaceNormalX, hit.ng[1] = SurfaceNormalY, hit.ng[2] = SurfaceNormalZ;
        NormalizeVector(hit.ng[0], hit.ng[1], hit.ng[2]);
        ShadePoint(static_cast<std::int16_t>(hit.object), ph.distance);
        NormalizeVector(SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ);
        hit.n[0] = SurfaceNormalX, hit.n[1] = SurfaceNormalY, hit.n[2] = SurfaceNormalZ;
        hit.colour[0] = SurfaceColorR, hit.colour[1] = SurfaceColorG, hit.colour[2] = SurfaceColorB;

        const SurfaceRecord& m = SurfaceRecordTable[hit.object];
        const PhotonShares s = Shares(m, hit, ph.d);
        int firstHitClass = 0;
        if (RayDepth == 1) {
            firstHitClass = FirstHitClass(m, hit, s);
            MarkDirectionMap(firstHitClass);
        }
        bool goesOn = false;
        switch (ChooseEvent(firstHitClass, s)) {
        case PhotonEvent::End: break;
        case PhotonEvent::Diffuse: goesOn = Diffuse(ph, hit, s); break;
        case PhotonEvent::Reflection: goesOn = Reflect(ph, hit, s); break;
        case PhotonEvent::Transmission: goesOn = Transmit(ph, m, hit, s); break;
        }
        if (!goesOn) return;
        HitObject = static_cast<std::int16_t>(hit.object);
    }
}
