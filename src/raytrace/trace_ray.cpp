/*
 * Follows one ray through the scene and leaves its colour in ResultColorR.., calling itself for
 * the mirrored ray and for the ray that passes through a surface. Almost everything travels in
 * shared globals such as HitFound, HitObject, SurfaceNormalX.. and ResultColorR.., which a nested
 * ray overwrites, so each level keeps copies of what it needs later. A ray first finds its hit, or
 * takes the next entry of VolumeHitList, then shades and lights the point, adds the nested rays'
 * colours, and applies fog and volumetric light last. ShadeFireVolume stands in for shading and
 * lighting when the entry is a fire.
 */
#include "raytrace/trace_ray.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "animation/track_services.h"
#include "environment/sky_values.h"
#include "materials/color_map.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "raytrace/autostereogram.h"
#include "render/scene_preparation.h"
#include "raytrace/hit_search.h"
#include "raytrace/illumination.h"
#include "raytrace/ray_state.h"
#include "raytrace/analytic_objects.h"
#include "raytrace/bound_tests.h"
#include "raytrace/point_spheres.h"
#include "raytrace/ray_counters.h"
#include "raytrace/raytrace_settings.h"
#include "raytrace/transparent_exit.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "render/sky_frame.h"
#include "shading/fog.h"
#include "shading/point_shading.h"
#include "shading/sky.h"
#include "shading/star_layer.h"
#include "shading/value_noise.h"
#include "shading/volumetric_spots.h"

namespace {

// Also the lower limit for a surface's own reflection value and for the transparency weight in the
// strongest colour channel. A ray of weight 0.25 meeting a reflection of 0.06 would carry 0.015,
// so it is not followed.
constexpr double RayCutOff = 0.02;        // rays of this weight or less are not traced
constexpr double OpaqueFog = 0.9961;      // a segment fogged this much is not shaded
constexpr int InnerExitTries = 10;        // exit searches of one transparency ray inside a solid

struct Colour {
    double r = 0, g = 0, b = 0;
};

// Reads shared globals that the next lighting call or nested ray replaces, so the copy has to be
// taken before either of them runs.
Colour Result() { return {ResultColorR, ResultColorG, ResultColorB}; }

bool FogActive() { return (GroundFogActive & 1) != 0 || (AtmosphericFogActive & 1) != 0; }

bool BackgroundDrawn() { return RenderFlags[0] == 1; }

// What a ray that meets nothing sees (before the volumetric light).
Colour MissColour() {
    // ReflectedRayActive holds the kind of the latest secondary ray: a ray passed on through a
    // surface after a reflection counts as not reflected here.
    const bool reflected = (ReflectedRayActive & 1) != 0;
    const auto screenX = static_cast<std::int16_t>(RayScreenX), screenY = static_cast<std::int16_t>(RayScreenY);
    if (!BackgroundDrawn()) {
        // TraceRay has already raised RayDepth, so 0 is the camera ray. HitFound stays 0 on this
        // path, which makes TraceRay end with black unless volumetric light is found.
        if (RayDepth == 0 && DepthBufferNeeded != 0) PixelDepth = FarDistance;
        return {};
    }
    // Without this TraceRay would discard the background colour and return black at its end.
    HitFound = 1;
    if (RayDepth == 0) {
        BackgroundColorAt(screenX, screenY);
        return Result();
    }
    switch (BackgroundType) {
    case 0:
    case 5:
        // A mirrored ray has no pixel of its own on a flat background and gets black. A
        // transmitted ray shows the background of the camera ray's pixel, so refraction does not
        // shift it.
        if (reflected) return {};
        BackgroundColorAt(screenX, screenY);
        return Result();
    case 1:
    case 2:
        BackgroundColorAt(-1, -1);  // the sky in the ray's direction
        return Result();
    default:
        if (reflected || screenX < 0 || screenY < 0 || screenX > BackgroundImageR.Upper(0) ||
            screenY > BackgroundImageR.Upper(1))
            return {};
        return {BackgroundImageR(screenX, screenY) / 255.0, BackgroundImageG(screenX, screenY) / 255.0,
                BackgroundImageB(screenX, screenY) / 255.0};
    }
}

// The transparency of the surface just shaded, by its map or its material.
double ShadedTransparency(const SurfaceRecord& material) {
    // HitTransparency belongs to the point shaded last, so this must be called before anything
    // else is shaded.
    return (HitTransparencyMapOn & 1) != 0 ? HitTransparency : material.Transparency;
}

}  // namespace

// A setting of 0 still allows one ray. At the upper limit, 1 camera ray, 25 reflections and 25
// transparency rays use RayDepth 0 to 50, which just fits tables of 51 entries.
int ReflectionDepthLimit() { return std::clamp<int>(ReflectionDepth, 1, MaxRayDepthPerKind); }

int TransparentDepthLimit() { return std::clamp<int>(TransparentDepth, 1, MaxRayDepthPerKind); }

bool RefractDirection(double ratio, double nx, double ny, double nz, double& dx, double& dy, double& dz,
                      double gx, double gy, double gz) {
    const double c = dx * nx + dy * ny + dz * nz;
    // The part of d across n is kept and the part along n is replaced by s, giving a vector of
    // length ratio; normalising it divides the sine by ratio. With ratio 1.5 and c = -0.8 the sine
    // 0.6 becomes 0.4. With ratio 0.667 and a sine of 0.8, k is 0.36 + 0.44 - 1 = -0.2: total
    // reflection.
    const double k = c * c + ratio * ratio - 1;
    if (k < 0) return false;
    const double s = std::sqrt(k);
    // The sign comes from the geometric normal, so a bent shading normal cannot send the ray back
    // to the side it came from.
    const double t = (dx * gx + dy * gy + dz * gz) < 0 ? -s - c : s - c;
    dx += t * nx, dy += t * ny, dz += t * nz;
    NormalizeVector(dx, dy, dz);
    return true;
}

void ReflectDirection(double nx, double ny, double nz, double& dx, double& dy, double& dz) {
    // The normal enters twice, so n and -n give the same mirrored direction.
    const double d = 2 * (dx * nx + dy * ny + dz * nz);
    dx -= d * nx, dy -= d * ny, dz -= d * nz;
    NormalizeVector(dx, dy, dz);
}

double ShadeFireVolume(int position) {
    const VolumeHitRecord& e = VolumeHitList[static_cast<std::size_t>(position)];
    const int o = e.Object;
    const SurfaceRecord& m = SurfaceRecordTable[o];
    const double r = std::sqrt(AnalyticConstants(o, 3)), h = std::sqrt(AnalyticConstants(o, 4));
    // Maps FireCluster 0.01..1 to 1..-0.2. It is added to the noise below, so at -0.2 only places
    // with noise above 0.2 burn and the flame breaks into separate patches.
    const double cluster = (m.FireCluster - 0.01) / 0.99 * -1.2 + 1;

    // Entry and exit in the flame's own axes about its centre, the base a third below it.
    auto local = [&](double x, double y, double z, double out[3]) {
        x -= ObjectFrame(o, 6, 0), y -= ObjectFrame(o, 6, 1), z -= ObjectFrame(o, 6, 2);
        for (int i = 0; i < 3; ++i)
            out[i] = TextureAxes(0, o, 3 * i) * x + TextureAxes(0, o, 3 * i + 1) * y + TextureAxes(0, o, 3 * i + 2) * z;
        out[1] += h * 0.3333;
    };
    double a[3], b[3];
    local(e.EntryX, e.EntryY, e.EntryZ, a);
    local(e.ExitX, e.ExitY, e.ExitZ, b);

    double q = 1;
    const bool blur = (MotionBlurActive & 1) != 0, fields = (FieldRenderingActive & 1) != 0;
    // Spreads the rise over the extra passes of a frame: 3 inbetweens with field rendering give (3
    // + 1) * 2 = 8, so one step of CurrentFrame moves the pattern an eighth as far.
    if (blur) q = (MotionBlurInbetweens + 1) * (fields ? 2 : 1);
    else if (fields) q = 2;
    // Maps FireVelocity 0.01..1 to 0.5..100. As the rise is multiplied by the velocity again, it
    // grows faster than in proportion; at frame 1 and before it is 0.
    const double s0 = (m.FireVelocity - 0.01) / 0.99 * 99.5 + 0.5;
    const double rise = m.FireVelocity / q * s0 * std::max(CurrentFrame - 1, 0);
    const double rise3 = rise * 0.33;

    const double g = 16 / r;
    // A higher FireQ gives finer sampling: 1 gives steps of 1 unit, while 0.2 r caps the coarse
    // end. j weighs a sample by its step relative to the radius, so opacity hardly depends on step
    // or flame size; k is the share of light still passing.
    double step = std::min((1.01 - m.FireQ) * 100, 0.2 * r);
    double j = g * step, k = 1;
    const double length = e.ExitDistance - e.EntryDistance;
    if (length > 1e-9) {
        const double dir[3] = {(b[0] - a[0]) / length, (b[1] - a[1]) / length, (b[2] - a[2]) / length};
        double s = step;
        double p[3] = {a[0] + step * dir[0], a[1] + step * dir[1], a[2] + step * dir[2]};
        const double turbulence = m.FireTurbulence, spread = turbulence + 1;
        // Stops below the base as well as at the exit, which also keeps v above 0 for the roots
        // and powers taken of it.
        while (s < length && p[1] > 0) {
            double qx = p[0], qy = p[1] - rise3, qz = p[2];
            double w = 0;
            if (turbulence > 0.01) {
                const double fs = m.FireScale * 0.1, off = rise3 * (-0.1 - turbulence);
                w = turbulence * r * Noise3DLinear(static_cast<std::int16_t>(o), (qx + off) * fs, (qy + off) * fs, (qz + off) * fs);
                qx += off, qy += off, qz += off;
            }
            double v = p[1] / h;
            // The sway is nothing at the base and grows with height, so the flame stays rooted
            // while its tip moves.
            w *= std::sqrt(v);
            double dist = std::hypot(spread * p[0] + w, spread * p[2] + w);
            double density = 0;
            // Density falls in a straight line from 1 on the axis to 0 at `over`, and is cut off
            // at `limit`. Where limit is smaller the edge is hard: with limit 6 and over 10 it
            // drops from 0.4 to 0.
            auto fade = [&](double limit, double over) {
                if (dist < limit) density = 1 - dist / over;
            };
            switch (m.FireShape) {
            case 0: { const double l = (1 - v) * r; fade(l, l); break; }
            case 1: { const double l = (1 - v) * (1 - v) * std::pow(v, 0.5555555555555556) * r * 3.8; fade(l, l); break; }
            case 2: { const double l = (1 - v) * 2.4 * std::pow(v, 0.45454545454545453) * r; fade(l, l); break; }
            case 3: { const double l = std::sqrt(1 - v) * std::pow(v, 0.2) * r * 1.5; fade(l, l); break; }
            case 4: fade(r, r); break;
            case 5: fade(std::pow(v, 1.0 / 7) * r, r); break;
            case 6: fade(std::sqrt(1 - 0.7 * v) * 1.3 * std::pow(v, 1.0 / 7) * r, r); break;
            // A ball about the middle of the height. v is measured anew from the ball's bottom to
            // its top, so that the thinning by height below fits it: h = 40, r = 10 and v = 0.6
            // give dv = 4 and v = 14 / 20 = 0.7.
            case 7: {
                const double l = std::min(h, r), dv = (v - 0.5) * h;
                dist = std::sqrt(dist * dist + dv * dv);
                fade(l, r);
                v = (dv + l) / (2 * l);
                break;
            }
            default: break;
            }
            if (density > 0) {
                double n = 1;
                if (m.FireScale > 0.01) {
                    double fs = m.FireScale * 0.1;
                    n = Noise3DLinear(static_cast<std::int16_t>(o), qx * fs, qy * fs, qz * fs);
                    // The first octave has weight 1 and was taken above, so FireIterations = 3
                    // adds two more, at 3 and 9 times the frequency. The table's size bounds the
                    // loop for larger settings.
                    for (int i = 2; i <= m.FireIterations && i < static_cast<int>(NoiseOctaveAmplitudes.size()); ++i) {
                        fs *= 3;
                        n += Noise3DLinear(static_cast<std::int16_t>(o), qx * fs, qy * fs, qz * fs) * NoiseOctaveAmplitudes[i];
                    }
                }
                n += cluster;
                if (n > 1e-9) {
                    // Dividing by cluster + 1 brings a noise value of 1 back to full strength
                    // whatever the clustering. The cube thins the flame upwards: at half height an
                    // eighth is left.
                    double alpha = n / (cluster + 1) * j * density * std::pow(1 - v, 3);
                    if (alpha > 1e-9) {
                        // The limit of 1 keeps k from turning negative in a dense sample; once
                        // less than 0.0039 passes, further samples could not show.
                        k *= 1 - std::min(alpha, 1.0);
                        if (k < 0.0039) break;
                    }
                }
            }
            // Position and distance advance by the step just used; only then does the step grow by
            // 1%, and j must follow it or the longer steps would count too little.
            s += step;
            for (int i = 0; i < 3; ++i) p[i] += step * dir[i];
            step *= 1.01;
            j = g * step;
        }
    }
    SurfaceColorR = SurfaceColorG = SurfaceColorB = 1;
    if (k < 1) {
        const double opacity = 1 - k;
        std::uint8_t red = 0, green = 0, blue = 0;
        // Dense fire reads the start of the colour map and thin fire its end. An opacity of 0.25
        // reads at 0.5 and returns a transparency of 1 - 0.0156 = 0.984, so thin parts hide far
        // less than they glow.
        ColorMapLookup(TextureColorMap[o], 1 - std::sqrt(opacity), red, green, blue);
        ResultColorR = red / 255.0, ResultColorG = green / 255.0, ResultColorB = blue / 255.0;
        return 1 - opacity * opacity * opacity;
    }
    ResultColorR = ResultColorG = ResultColorB = 0;
    return 1;
}

void TraceRay(double ox, double oy, double oz, double dx, double dy, double dz, double weight, double travelled,
              bool volumeWalk, int listPosition) {
    CurrentPointX = ox, CurrentPointY = oy, CurrentPointZ = oz;
    // True while this call handles a fire of VolumeHitList. It turns false again at the solid
    // surface that ends the list, whereas volumeWalk keeps telling how the call began.
    bool walk = false;
    int position = listPosition;
    if (volumeWalk) {
        walk = true;
        // No new search is needed: a fire sends out no ray but its own continuation, so the list
        // is still that of the ray which collected it.
        ++position;
        RayDirX = dx, RayDirY = dy, RayDirZ = dz;
    } else {
        if (RayDepth == -1) {
            ++CameraRayCount;
            FindPrimaryHit();
            // The camera ray's direction is known only after the search, and reflection,
            // refraction and the spot cones below work from the local copy.
            dx = RayDirX, dy = RayDirY, dz = RayDirZ;
        } else {
            RayDirX = dx, RayDirY = dy, RayDirZ = dz;
            ++SecondaryRayCount;
            FindNearestHit();
        }
        if ((VolumeObjectsPresent & 1) != 0 &&
            CollectVolumeHits(ox, oy, oz, HitDistance, CurrentPointX, CurrentPointY, CurrentPointZ, HitFound == 1)) {
            // The slot after the last fire holds what lies behind them all, either the solid hit
            // or -1 for nothing, so the walk ends there without searching again.
            VolumeHitRecord& last = VolumeHitList[static_cast<std::size_t>(VolumeHitCount + 1)];
            if (HitFound == 1) {
                last.Object = HitObject;
                last.EntryX = HitPointX, last.EntryY = HitPointY, last.EntryZ = HitPointZ;
                last.EntryDistance = HitDistance;
                last.ExitX = SurfaceNormalX, last.ExitY = SurfaceNormalY, last.ExitZ = SurfaceNormalZ;
            } else {
                last.Object = -1;
            }
            walk = true;
            position = 1;
        }
    }

    if (walk) {
        if (position < 1 || position > VolumeHitCount + 1 || position >= static_cast<int>(VolumeHitList.size())) {
            HitFound = 0;
            walk = false;
        } else {
            const VolumeHitRecord& e = VolumeHitList[static_cast<std::size_t>(position)];
            if (e.Object == -1) {
                HitFound = 0;
                walk = false;
            } else {
                HitFound = 1;
                HitObject = static_cast<std::int16_t>(e.Object);
                CurrentPointX = e.EntryX, CurrentPointY = e.EntryY, CurrentPointZ = e.EntryZ;
                if (position == VolumeHitCount + 1) {
                    walk = false;  // the solid surface behind the fires; its normal was kept in the exit fields
                    SurfaceNormalX = e.ExitX, SurfaceNormalY = e.ExitY, SurfaceNormalZ = e.ExitZ;
                }
                // A continued ray starts at the previous entry point, so only the stretch between
                // entries counts. Entries at 10, 14 and 30 give segments of 10, 4 and 16, and
                // travelled adds up to 30 with no stretch fogged twice.
                HitDistance = position == 1 ? e.EntryDistance
                                            : e.EntryDistance - VolumeHitList[static_cast<std::size_t>(position - 1)].EntryDistance;
            }
        }
    }

    // TraceRay does not lower this on return, nor the reflection and transparency counts, so they
    // number the rays of a whole sample rather than the nesting, and a reflection uses up depth
    // for the transparency ray that follows it.
    ++RayDepth;
    // Kept because the searches of nested rays overwrite HitDistance, and the volumetric light
    // needs this ray's length at the end.
    const double segment = HitDistance;

    // A depth picture needs no colour: nearer points are brighter, a miss is 0, and the call ends
    // without setting ResultColorR... A point 100 behind the minimum with a scale of 0.5 gives
    // 205.
    if ((AutostereoRender & 1) != 0) {
        int depth = 0;
        if (HitFound == 1)
            depth = std::clamp(static_cast<int>(std::nearbyint(255 - (CurrentPointZ - AutostereoDepthMin) * AutostereoDepthScale)), 0, 255);
        if (CurrentColumn >= 0 && CurrentColumn < static_cast<int>(RowBufferR.size()))
            RowBufferR[static_cast<std::size_t>(CurrentColumn)] = static_cast<std::uint8_t>(depth);
        return;
    }

    Colour lit;
    if (HitFound == 1) {
        travelled += segment;
        const int object = HitObject;
        const std::int32_t sphere = HitPointSphere;
        const bool pointSpheres = ObjectRecordTable[object].PointsAsSpheres != 0;
        // Only the first solid surface the pixel sees is recorded. Behind 2 fires it has RayDepth
        // 2, equal to VolumeHitCount; a walk begun by a secondary ray ends deeper than its count
        // and does not match.
        if (!walk && (RayDepth == 0 || (volumeWalk && RayDepth == VolumeHitCount))) {
            // Staying 1 below FarDistance keeps a very distant surface distinct from a pixel
            // without a hit.
            if (DepthBufferNeeded != 0) PixelDepth = std::min(std::nearbyint(travelled), FarDistance - 1.0);
            if (ObjectIdBufferNeeded != 0) PixelObjectId = static_cast<std::int16_t>(object);
        }
        const double px = CurrentPointX, py = CurrentPointY, pz = CurrentPointZ;
        double fog = 0;
        Colour fogColour;
        if ((GroundFogActive & 1) != 0)
            FogAlongRay(fog, segment, ox, oy, oz, px, py, pz, fogColour.r, fogColour.g, fogColour.b);
        else if ((AtmosphericFogActive & 1) != 0)
            HazeAlongRay(1, fog, segment, ox, oy, oz, px, py, pz, fogColour.r, fogColour.g, fogColour.b);
        // Fog hides part of whatever the surface passes on, so nested rays reach the cut-off
        // sooner. The colour itself is fogged once, at the end.
        if (fog > 0) weight *= 1 - fog;

        if (fog < OpaqueFog) {
            const SurfaceRecord& material = SurfaceRecordTable[object];
            Colour surface;
            double t = 0;
            bool transparent = false;
            double gx = 0, gy = 0, gz = 0;  // unit geometric normal
            double nx = 0, ny = 0, nz = 0;  // unit shading normal
            if (walk) {
                t = ShadeFireVolume(position);
                lit = Result();
                surface = {1, 1, 1};
                transparent = t > 0.005;
            } else {
                // The geometric normal is taken before ShadePoint, since the same globals are read
                // again after it as the shading normal. Refraction needs both.
                gx = SurfaceNormalX, gy = SurfaceNormalY, gz = SurfaceNormalZ;
                NormalizeVector(gx, gy, gz);
                ShadePoint(static_cast<std::int16_t>(object), travelled);
                surface = {SurfaceColorR, SurfaceColorG, SurfaceColorB};
                NormalizeVector(SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ);
                nx = SurfaceNormalX, ny = SurfaceNormalY, nz = SurfaceNormalZ;
                const bool reflectionMap = (HitReflectionMapOn & 1) != 0;
                const double reflectionMapValue = HitReflectionMapValue;
                if (material.TransparentOn != 0 && TransparentOn != 0 && (HitTransparencyOff & 1) == 0) {
                    t = ShadedTransparency(material);
                    transparent = t >= 0.01;
                }
                if (!transparent) t = 0;
                const std::uint8_t shadowPass = transparent ? 255 : 0;
                ScanlineShadowPass = shadowPass;
                if ((PhotonMapsActive & 1) != 0) GatherNormalX = gx, GatherNormalY = gy, GatherNormalZ = gz;
                IlluminatePoint(transparent, true);
                lit = Result();
                if (RayDepth == 0 && SparkleBufferNeeded != 0) PixelSparkle = HitSparkle;

                if (ReflectionOn != 0 && material.ReflectionOn != 0 && ReflectionCount < ReflectionDepthLimit()) {
                    const double r = reflectionMap ? reflectionMapValue : material.Reflection;
                    if (r > RayCutOff) {
                        double wr = r;
                        if (transparent) {
                            const double c = std::fabs(dx * nx + dy * ny + dz * nz);
                            // Example with r = 0.5, FresnelBase = 0.04 and a passing share of 0.9:
                            // head-on (c = 1) gives (0.036 + 0.1) * 0.5 = 0.068, at c = 0.5 it
                            // gives (0.468 + 0.1) * 0.5 = 0.284.
                            wr = GrazingReflection(r, material.FresnelBase, c, (surface.r + surface.g + surface.b) / 3 * t);
                        }
                        if (weight * wr > RayCutOff) {
                            ++ReflectionCount;
                            double rx = dx, ry = dy, rz = dz;
                            ReflectDirection(nx, ny, nz, rx, ry, rz);
                            ReflectedRayActive = 255;
                            HitObject = static_cast<std::int16_t>(object);
                            TraceRay(px, py, pz, rx, ry, rz, weight * wr, travelled, false, position);
                            if (ResultColorR > 0 || ResultColorG > 0 || ResultColorB > 0) {
                                // Weighted by wr alone: the pixel weight only decides whether a
                                // ray is worth tracing, and multiplying by it here would apply the
                                // outer levels' shares twice.
                                lit.r += ResultColorR * wr * material.SpecularR;
                                lit.g += ResultColorG * wr * material.SpecularG;
                                lit.b += ResultColorB * wr * material.SpecularB;
                            }
                            // The reflected ray left its own object and shadow pass behind; the
                            // transparency part below belongs to this surface again.
                            HitObject = static_cast<std::int16_t>(object);
                            ScanlineShadowPass = shadowPass;
                        }
                    }
                }
            }

            const double tw = weight * t;
            if (transparent && TransparencyCount < TransparentDepthLimit() && tw > RayCutOff &&
                (surface.r * tw > RayCutOff || surface.g * tw > RayCutOff || surface.b * tw > RayCutOff)) {
                ++TransparencyCount;
                double rx = dx, ry = dy, rz = dz;
                bool exitFound = false;
                double ex = px, ey = py, ez = pz, enx = 0, eny = 0, enz = 0;
                // Fire does not bend the ray: the direction stays, and the nested call moves on to
                // the next list entry.
                if (walk) {
                    HitTransparencyOff = 0;
                    HitFound = 0;
                } else {
                    RefractionRatio = material.Density;
                    // If the bend is impossible, the direction is unchanged and the ray goes
                    // straight on.
                    RefractDirection(RefractionRatio, nx, ny, nz, rx, ry, rz, gx, gy, gz);
                    HitFound = 0;
                    // A two-sided object is treated as a thin sheet: no exit is looked for, and
                    // the bent ray goes on from the entry point. Point spheres are searched in any
                    // case, with their index put back because the reflected ray may have replaced
                    // it.
                    if (!ObjectTwoSided[object] || pointSpheres) {
                        if (pointSpheres) HitPointSphere = sphere;
                        RefractionRatio = 1 / RefractionRatio;
                        // Each search starts from the exit found before, as ex, ey, ez are both
                        // input and output. On total reflection the ray is mirrored inwards and
                        // tried again; after the last try it is let out in its present direction.
                        // The normals are negated to face the ray from inside.
                        for (int tries = 1; tries <= InnerExitTries; ++tries) {
                            ++SecondaryRayCount;  // each search inside is a refracted ray of its own
                            IntersectObjectFromInside(rx, ry, rz, object, ex, ey, ez, enx, eny, enz);
                            exitFound = HitFound == 1;
                            if (!exitFound) break;
                            NormalizeVector(enx, eny, enz);
                            if (RefractDirection(RefractionRatio, -enx, -eny, -enz, rx, ry, rz, -enx, -eny, -enz)) break;
                            if (tries < InnerExitTries) ReflectDirection(-enx, -eny, -enz, rx, ry, rz);
                        }
                        if (exitFound) {
                            // ShadePoint works on the shared point and normal. It also refreshes
                            // HitTransparencyOff, which selects the branch below, and the
                            // transparency read as t2.
                            CurrentPointX = ex, CurrentPointY = ey, CurrentPointZ = ez;
                            SurfaceNormalX = enx, SurfaceNormalY = eny, SurfaceNormalZ = enz;
                            travelled += HitDistance;
                            ShadePoint(static_cast<std::int16_t>(object), travelled);
                        }
                    }
                }
                RayDirX = rx, RayDirY = ry, RayDirZ = rz;
                if (!exitFound) {
                    ReflectedRayActive = 0;
                    HitObject = static_cast<std::int16_t>(object);
                    TraceRay(px, py, pz, rx, ry, rz, tw, travelled, walk, position);
                    lit.r += t * surface.r * ResultColorR;
                    lit.g += t * surface.g * ResultColorG;
                    lit.b += t * surface.b * ResultColorB;
                } else if ((HitTransparencyOff & 1) != 0) {
                    // A layer makes the exit opaque: its inner side is lit, no ray goes on.
                    SurfaceNormalX = -enx, SurfaceNormalY = -eny, SurfaceNormalZ = -enz;
                    if ((PhotonMapsActive & 1) != 0) GatherNormalX = -enx, GatherNormalY = -eny, GatherNormalZ = -enz;
                    IlluminatePoint(false, true);
                    lit.r += t * surface.r * ResultColorR;
                    lit.g += t * surface.g * ResultColorG;
                    lit.b += t * surface.b * ResultColorB;
                } else {
                    // Copied before lighting and the onward ray, both of which can replace the
                    // surface colour.
                    const Colour exitSurface{SurfaceColorR, SurfaceColorG, SurfaceColorB};
                    const double t2 = ShadedTransparency(material);
                    const bool highlightsOff = HighlightsOff;
                    HighlightsOff = true;
                    Colour inner;
                    // An exit that passes more than 0.96 has too little surface of its own to be
                    // worth lighting. Otherwise its inner side is lit with highlights off, and the
                    // caller's setting is put back before the onward ray.
                    if (t2 <= 0.96) {
                        SurfaceNormalX = -enx, SurfaceNormalY = -eny, SurfaceNormalZ = -enz;
                        if ((PhotonMapsActive & 1) != 0) GatherNormalX = -enx, GatherNormalY = -eny, GatherNormalZ = -enz;
                        IlluminatePoint(true, true);
                        inner = Result();
                    }
                    HighlightsOff = highlightsOff;
                    ReflectedRayActive = 0;
                    HitObject = static_cast<std::int16_t>(object);
                    TraceRay(ex, ey, ez, rx, ry, rz, tw * t2, travelled, walk, position);
                    // Light from beyond is filtered by both surfaces, the exit's own light only by
                    // the entry. With white surfaces, t = 0.8, t2 = 0.5, 0.6 from beyond and 0.1
                    // inside, this adds 0.8 * (0.3 + 0.1) = 0.32.
                    lit.r += t * surface.r * (t2 * exitSurface.r * ResultColorR + inner.r);
                    lit.g += t * surface.g * (t2 * exitSurface.g * ResultColorG + inner.g);
                    lit.b += t * surface.b * (t2 * exitSurface.b * ResultColorB + inner.b);
                }
            }
        }
        // A nested ray that met nothing leaves HitFound at 0, which would turn this surface black
        // at the end.
        HitFound = 1;
        HitObject = static_cast<std::int16_t>(object);
        // Applied after the nested colours are added, so this segment's fog covers them too; they
        // already carry the fog of their own segments.
        if (FogActive()) BlendFogColor(fog, lit.r, lit.g, lit.b, fogColour.r, fogColour.g, fogColour.b);
    } else {
        lit = MissColour();
    }

    if (VolumetricSpotlightOn != 0) {
        AddVolumetricSpotLights(segment, ox, oy, oz, dx, dy, dz);
        if ((VolumetricLightFound & 1) != 0) {
            // Makes a cone of light visible even where the ray met nothing and no background is
            // drawn.
            HitFound = 1;
            double vr = VolumetricLightR, vg = VolumetricLightG, vb = VolumetricLightB;
            if (FogActive())
                ApplyFogToVolumetricLight(VolumetricLightDistance, ox, oy, oz, VolumetricLightPointX, VolumetricLightPointY,
                                          VolumetricLightPointZ, vr, vg, vb);
            lit.r += vr, lit.g += vg, lit.b += vb;
        }
    }

    if (HitFound == 1) {
        ResultColorR = std::min(lit.r, 1.0), ResultColorG = std::min(lit.g, 1.0), ResultColorB = std::min(lit.b, 1.0);
    } else {
        ResultColorR = ResultColorG = ResultColorB = 0;
    }
}
