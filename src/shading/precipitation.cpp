/*
 * Keeps rain or snow particles in one world-space table, moves them frame by frame and draws them
 * over the rendered picture. Mode 0 of the update sizes the table and scatters the particles, mode
 * 1 moves them on, mode 2 releases them. Placing and drawing walk the same candidates with the
 * same selection test, so a table row means the same particle in both; a change to one loop must
 * be made in the other. The drawing steps pass points through the shared EdgeAB* and EdgeAC*
 * globals, which clipping overwrites.
 */
#include "shading/precipitation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "render/program_random.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "shading/point_shading.h"
#include "shading/value_noise.h"
#include "tools/tool_services.h"
#include "ui/messages.h"
#include "viewport/camera_lines.h"
#include "viewport/camera_space.h"
#include "viewport/raster.h"
#include "viewport/viewport_settings.h"

namespace {

// As many pixels as 800 x 600; from this size up every candidate becomes a particle.
constexpr double kBaseArea = 480000.0;
// Upper bounds of the field index, not counts: rain has fields 0..5, snow 0..8 with 3..5 unused.
constexpr int kRainFields = 5, kSnowFields = 8;

struct Vec {
    double x = 0, y = 0, z = 0;
};

double Length(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

bool PrecipitationApplies() {
    return !RenderFlags.empty() && RenderFlags[0] == 1 && PrecipitationOn != 0 && !(QuickRenderMode & 1) &&
           !(AutostereoRender & 1);
}

// Reads the current setting, so it only decides the table's shape at creation; later steps ask
// SnowTable instead.
bool IsSnow() { return PrecipitationType == 1; }
// Whether the table in use holds flakes; a type changed after creation must not read past a
// rain table's fields.
bool SnowTable() { return PrecipitationParticles.Upper(1) >= kSnowFields; }

// A damaged file may hold a negative count: it counts as none.
std::int32_t CandidateCount() { return std::max<std::int32_t>(PrecipitationCount, 0); }

// With Q = 2 candidate 1 gives floor(0.5) = 0 and is skipped, 2 gives 1 > 0 and is taken, 3 gives
// 1 > 1 and is skipped, 4 is taken. As Q is at least 1, one pick per candidate is enough to keep
// pace.
bool Selected(std::int32_t candidate, double q, std::int32_t taken) { return std::floor(candidate / q) > taken; }

// The largest precipitation count among the background's keys.
std::int32_t LargestKeyedCount() {
    double c = 0;
    const int row = BackgroundObject - 1;  // the key counts start at object 1
    if (row < 0 || row > TrackKeyCount.Upper(0) || TrackKeyCount.Upper(1) < 3) return 0;
    // The key count serves as the last index, since the loop runs from key 0 up to and including
    // it.
    const int last = std::min<int>(TrackKeyCount(row, 3), KeyBackgroundValues.Upper(0));
    if (KeyBackgroundValues.Upper(1) < 26) return 0;
    for (int k = 0; k <= last; ++k) c = std::max(c, KeyBackgroundValues(k, 26));
    // Capped before the cast, because converting a double beyond the 32-bit range is undefined.
    return static_cast<std::int32_t>(std::min(std::nearbyint(c), 2147483647.0));
}

void CreateParticles() {
    PrecipitationOutOfMemory = 0;
    PrecipitationActive = 0;
    PrecipitationParticles.Release();
    // Signed, so it can drop below zero when less than the reserve is free; any demand then counts
    // as too large.
    const std::int64_t budget = std::int64_t{FreeMemoryEstimate()} - PrecipitationReserve;
    // An animation creates the table once, so it is sized for the largest keyed count and later
    // frames with more particles still find rows.
    const std::int32_t c = (AnimationRenderActive & 1) ? LargestKeyedCount() : CandidateCount();
    const std::int64_t n = static_cast<std::int64_t>(std::ceil(c / PrecipitationThinning()));
    PrecipitationParticleCount = static_cast<std::int32_t>(std::min<std::int64_t>(n, 2147483647));
    // Bytes per particle: nine floats for snow, six for rain. A demand of 0 takes neither branch
    // below, leaving precipitation inactive without a message.
    const std::int64_t needed = n * (IsSnow() ? 36 : 24);
    if (needed > 0 && needed < budget) {
        PrecipitationActive = 255;
        PrecipitationParticles.Dim(PrecipitationParticleCount, IsSnow() ? kSnowFields : kRainFields);
        PrecipitationRandomState = 999;
    } else if (needed > 0) {
        QueueOutOfMemoryMessage();
        PrecipitationOutOfMemory = 255;
    }
}

// The motion of one frame: the fall and the wind, neither ever quite 0.
Vec FrameMotion() {
    double v = PrecipitationVelocity, w = PrecipitationWindFactor;
    // The frame's motion is shared among the in-between pictures: 3 in-betweens leave a quarter
    // per picture, and field rendering halves that again.
    if (MotionBlurActive & 1) v /= MotionBlurInbetweens + 1, w /= MotionBlurInbetweens + 1;
    if (FieldRenderingActive & 1) v /= 2, w /= 2;
    // The floor also catches zero and negative settings. MoveParticle divides by the length of
    // this vector, so it must not become 0.
    v = std::max(v * 50, 0.0001) * FrameRateFactor();
    w = std::max(w * 50, 0.0001) * FrameRateFactor();
    // Degrees to radians; without a cloud layer the wind blows along +x.
    const double theta = (CloudLayerTable.empty() ? 0.0 : CloudLayerTable[0].Direction) * std::numbers::pi / 180;
    return {w * std::cos(theta), -v, w * std::sin(theta)};
}

double NoiseTime() {
    double t = CurrentFrame * FrameRateFactor();
    if (MotionBlurActive & 1) t /= MotionBlurInbetweens + 1;
    if (FieldRenderingActive & 1) t /= 2;
    return t * 0.5;
}

// A point uniform in the cylinder around the camera.
Vec CylinderPoint(double r) {
    double a = 0, c = 0;
    // Points of the square outside the unit circle are drawn again, which keeps the density even
    // over the disc. The number of random draws therefore varies, and changing their order changes
    // every later particle.
    do {
        a = 1 - 2 * NextRandom();
        c = 1 - 2 * NextRandom();
    } while (std::sqrt(a * a + c * c) > 1);
    const double u3 = NextRandom();
    return {CameraPositionX + a * r, CameraPositionY + (1 - 2 * u3) * r, CameraPositionZ + c * r};
}

// Both comparisons are strict, so a point exactly on the edge is outside, and with a radius of 0
// nothing is inside.
bool InsideCylinder(const Vec& p, double r) {
    const double dx = CameraPositionX - p.x, dz = CameraPositionZ - p.z;
    return std::sqrt(dx * dx + dz * dz) < r && std::fabs(CameraPositionY - p.y) < r;
}

void StorePosition(std::int32_t k, const Vec& p) {
    PrecipitationParticles(k, 0) = static_cast<float>(p.x);
    PrecipitationParticles(k, 1) = static_cast<float>(p.y);
    PrecipitationParticles(k, 2) = static_cast<float>(p.z);
}

Vec StoredPosition(std::int32_t k) {
    return {PrecipitationParticles(k, 0), PrecipitationParticles(k, 1), PrecipitationParticles(k, 2)};
}

void MoveParticle(std::int32_t k, bool fresh, const Vec& b, double tau) {
    const double r = PrecipitationRadius;
    Vec p;
    if (fresh) {
        p = CylinderPoint(r);
        // Drawn only for a fresh flake and then kept, so each flake goes on sampling the noise at
        // its own offset from frame to frame.
        if (SnowTable())
            for (int f = 6; f <= 8; ++f) PrecipitationParticles(k, f) = static_cast<float>(300 * NextRandom());
    } else {
        p = StoredPosition(k);
        // One range upwind of a new cylinder point until it lies inside.
        const double lb = Length(b);
        // Without the test on r a zero radius would loop forever. Shifting the new point against
        // the motion makes particles re-enter on the upwind side: in a straight fall it is raised
        // by r, so only points in the upper half of the cylinder are accepted.
        while (r > 0 && !InsideCylinder(p, r)) {
            p = CylinderPoint(r);
            p.x -= r * b.x / lb, p.y -= r * b.y / lb, p.z -= r * b.z / lb;
        }
    }
    // Only the place where the noise is read drifts with time; the particle itself starts from p.
    Vec np{p.x + tau * b.x, p.y + tau * b.y, p.z + tau * b.z};
    if (SnowTable()) {
        np.x += PrecipitationParticles(k, 6);
        np.y += PrecipitationParticles(k, 7);
        np.z += PrecipitationParticles(k, 8);
    }
    Vec n;
    NoiseGradient3D(BackgroundObject, false, np.x, np.y, np.z, 0.005, 1, 1, 1, 1, 1, 1000, n.x, n.y, n.z);
    NormalizeVector(n.x, n.y, n.z);
    // The noise gives a direction, the frame's speed the strength. For a motion of length 10 and a
    // turbulence of 0.5 snow is pushed by 5 and rain by 1.65, with three quarters of that
    // vertically.
    const double turbulence = Length(b) * PrecipitationTurbulence * (SnowTable() ? 1.0 : 0.33);
    const Vec d{b.x + turbulence * n.x, b.y + 0.75 * turbulence * n.y, b.z + turbulence * n.z};
    // The new position may lie outside the cylinder; the next pass brings such a particle back in.
    StorePosition(k, {p.x + d.x, p.y + d.y, p.z + d.z});
    if (!SnowTable()) {
        const double ld = Length(d);
        // A displacement of length 1 is stretched 2.5 times. This changes the drawn streak only,
        // not the path, and a length near 0 is left alone to avoid the division.
        const double f = (ld > 1e-9 && ld < 2.5) ? 2.5 / ld : 1.0;
        PrecipitationParticles(k, 3) = static_cast<float>(d.x * f);
        PrecipitationParticles(k, 4) = static_cast<float>(d.y * f);
        PrecipitationParticles(k, 5) = static_cast<float>(d.z * f);
    }
}

void PlaceParticles(std::int16_t mode) {
    if (CandidateCount() == 0) {
        // Forgetting the old number makes every particle count as fresh when a later frame raises
        // the count again.
        PrecipitationParticleCount = 0;
        return;
    }
    // The generator runs on the particles' own state during the pass, and the state is saved below
    // so that the next frame continues the sequence.
    RandomState = PrecipitationRandomState;
    if (PrecipitationActive & 1) {
        const Vec b = FrameMotion();
        const double tau = NoiseTime();
        const double q = PrecipitationThinning();
        const std::int32_t last = PrecipitationParticles.Upper(0);
        const std::int32_t previous = PrecipitationParticleCount;
        std::int32_t selected = 0;
        for (std::int32_t j = 1, count = CandidateCount(); j <= count; ++j) {
            if (!Selected(j, q, selected)) continue;
            ++selected;
            const std::int32_t k = selected - 1;
            if (k > last) break;  // beyond the table: left out
            // Rows beyond the previous pass hold no current position. If 300 were selected before
            // and 500 are now, rows 300..499 are scattered anew while the others move on.
            MoveParticle(k, mode == 0 || selected > previous, b, tau);
        }
        // After the break selected is one more than the table has rows, hence the cap.
        PrecipitationParticleCount = std::min(selected, last + 1);
    }
    PrecipitationRandomState = RandomState;
}

// World vector v turned into camera axes.
Vec ToCamera(double x, double y, double z) {
    // Rotation only: a point needs the camera position subtracted first, a displacement goes in as
    // it is.
    return {RotationCache11 * x + RotationCache12 * y + RotationCache13 * z,
            RotationCache21 * x + RotationCache22 * y + RotationCache23 * z,
            RotationCache31 * x + RotationCache32 * y + RotationCache33 * z};
}

void ProjectPoint(double x, double y, double z, std::int32_t& column, std::int32_t& row) {
    column = static_cast<std::int32_t>(std::nearbyint(x * FocalFactor / z)) + ProjCenterX;
    // Rows count downwards, so height is subtracted. Both divisions need a z other than 0.
    row = ProjCenterY - static_cast<std::int32_t>(std::nearbyint(y * FocalFactor / z));
}

// Moves `moving` to where the segment to `other` crosses every view plane it lies beyond.
void ClipEnd(Vec& moving, const Vec& other) {
    for (int p = 1; p <= 5; ++p) {
        if (TestViewClipPlane(p, moving.x, moving.y, moving.z) == 0) continue;
        // The segment goes to ComputeLineDirection in globals and the crossing comes back in
        // BoxAxis3*. Each further plane is tested with the point already moved.
        EdgeABX = moving.x, EdgeABY = moving.y, EdgeABZ = moving.z;
        EdgeACX = other.x, EdgeACY = other.y, EdgeACZ = other.z;
        BoxAxis3X = moving.x, BoxAxis3Y = moving.y, BoxAxis3Z = moving.z;
        ComputeLineDirection(p);
        moving = {BoxAxis3X, BoxAxis3Y, BoxAxis3Z};
    }
}

void BlendedLine(int x0, int y0, int x1, int y1, double shade0, double shade1, double t0, double t1) {
    for (int k = 0; k < 3; ++k) RasterShadeFrom[k] = shade0, RasterShadeTo[k] = shade1;
    RasterTransparency = t0;
    RasterTransparencyTo = t1;
    DrawLine2DBlended(x0, y0, x1, y1, ClipClampEnds);
}

}  // namespace

// A 400 x 300 picture has a quarter of the base area, so Q = 1 / sqrt(0.25) = 2 and half the
// particles remain.
double PrecipitationThinning() {
    const double share = std::min(double(ImageWidth) * double(ImageHeight) / kBaseArea, 1.0);
    return 1 / std::sqrt(share);
}

void UpdatePrecipitation(std::int16_t mode) {
    if (!PrecipitationApplies()) {
        PrecipitationActive = 0;
        return;
    }
    if (mode == 0) CreateParticles();
    if (mode == 0 || mode == 1) {
        PlaceParticles(mode);
    } else if (mode == 2) {
        if (PrecipitationActive & 1) PrecipitationParticles.Release();
        PrecipitationActive = 0;
        PrecipitationOutOfMemory = 0;
    }
}

void DrawPrecipitation() {
    const std::int32_t savedViewport = CurrentViewport;
    CurrentViewport = 0;  // the render picture
    const double q = PrecipitationThinning();
    const double r = PrecipitationRadius;
    const std::int32_t last = PrecipitationParticles.Upper(0);
    std::int32_t selected = 0;
    for (std::int32_t j = 1, count = CandidateCount(); j <= count; ++j) {
        if (!Selected(j, q, selected)) continue;
        const std::int32_t k = selected++;
        if (k > last) break;
        const Vec p = ToCamera(PrecipitationParticles(k, 0) - CameraPositionX,
                               PrecipitationParticles(k, 1) - CameraPositionY,
                               PrecipitationParticles(k, 2) - CameraPositionZ);
        EdgeABX = p.x, EdgeABY = p.y, EdgeABZ = p.z;
        if (SnowTable()) {
            // The fifth power keeps flakes strong until far out: 0.03 at half the radius, 0.59 at
            // nine tenths. The cap is needed because the cylinder's corners lie farther away than
            // r.
            const double s = std::min(1.0, Length(p) / r);
            DrawSnowFlake(std::pow(s, 5));
        } else {
            const Vec v = ToCamera(PrecipitationParticles(k, 3), PrecipitationParticles(k, 4),
                                   PrecipitationParticles(k, 5));
            // The tail lies one displacement behind the head, where the drop came from.
            EdgeACX = p.x - v.x, EdgeACY = p.y - v.y, EdgeACZ = p.z - v.z;
            const double s = std::min(1.0, Length({(p.x + EdgeACX) / 2, (p.y + EdgeACY) / 2, (p.z + EdgeACZ) / 2}) / r);
            ProjectRainStreak(s * s);
        }
    }
    CurrentViewport = savedViewport;
    DrawRenderImage(-1);
}

void DrawSnowFlake(double x) {
    const double pz = EdgeABZ;
    if (pz <= 1 || ViewClipCode(EdgeABX, EdgeABY, pz) != 0) return;
    std::int32_t sx = 0, sy = 0;
    ProjectPoint(EdgeABX, EdgeABY, pz, sx, sy);
    const double f0 = 0.8 * PrecipitationTransparency + 0.1, h = x / 2, intensity = PrecipitationIntensity;
    // Nearer flakes get larger sprites: 7 x 7 pixels up to x = 0.05, about 55% of the radius, then
    // 6 x 5, 4 x 4 and 3 x 3. The bounds must match the mask's size, as they index it.
    int sprite = 3, left = sx - 3, right = sx + 3, top = sy - 3, bottom = sy + 3;
    if (x > 0.75) sprite = 0, left = sx - 1, right = sx + 1, top = sy - 1, bottom = sy + 1;
    else if (x > 0.5) sprite = 1, left = sx - 1, right = sx + 2, top = sy - 1, bottom = sy + 2;
    else if (x > 0.05) sprite = 2, left = sx - 2, right = sx + 3, top = sy - 2, bottom = sy + 2;
    SetRasterColor(255, 255, 255);
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            const int v = FlakeMasks(sprite, col - left, row - top);
            // With transparency 0.5, f0 is 0.5; a near flake at intensity 1 and mask value 2 then
            // gets 0.5 + 0.5 x 0.5 = 0.75.
            const double t = v == 0 ? 1.0 : f0 + (1 - f0) * std::max(h, 1 - intensity * v / 4);
            if (t > 0.99) continue;
            RasterTransparency = t;
            BlendPixel(col, row);
        }
    }
}

void ProjectRainStreak(double x) {
    Vec a{EdgeABX, EdgeABY, EdgeABZ}, b{EdgeACX, EdgeACY, EdgeACZ};
    if (a.z <= 1 && b.z <= 1) return;
    const int ca = ViewClipCode(a.x, a.y, a.z), cb = ViewClipCode(b.x, b.y, b.z);
    if (ca > 0 && cb > 0) {
        // Two ends beyond the same plane mean that nothing is visible. Otherwise the head is
        // clipped first; if it is still outside, the line passes the pyramid by, and if not, the
        // tail is clipped against the moved head.
        for (int p = 1; p <= 5; ++p)
            if (TestViewClipPlane(p, a.x, a.y, a.z) != 0 && TestViewClipPlane(p, b.x, b.y, b.z) != 0) return;
        ClipEnd(a, b);
        if (ViewClipCode(a.x, a.y, a.z) != 0) return;
        ClipEnd(b, a);
    } else if (cb > 0) {
        ClipEnd(b, a);
    } else if (ca > 0) {
        ClipEnd(a, b);
    }
    std::int32_t ha = 0, hb = 0, tc = 0, td = 0;
    ProjectPoint(a.x, a.y, a.z, ha, hb);
    ProjectPoint(b.x, b.y, b.z, tc, td);
    DrawRainStreak(ha, hb, tc, td, x);
}

void DrawRainStreak(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, double x) {
    const double f0 = 0.8 * PrecipitationTransparency + 0.1;
    // h is the transparency of the core line and l that of its two flanks. With f0 = 0.5 and x =
    // 0.5 they are 0.75 and 0.875, so with distance the flanks vanish before the core.
    const double h = f0 + (1 - f0) * x;
    const double g = f0 + (1 - f0) * 0.5;
    const double l = g + (1 - g) * x;
    if (h >= 0.99) return;
    const double r = std::nearbyint(255 * PrecipitationIntensity), q = std::nearbyint(128 * PrecipitationIntensity);
    BlendedLine(a, b, c, d, r, q, h, 1);
    if (l >= 0.99) return;
    // A flat streak is widened above and below, a steep one left and right, so the flanks lie
    // beside the core and not on it.
    if (std::abs(d - b) < std::abs(c - a)) {
        BlendedLine(a, b - 1, c, d - 1, r, q, l, 1);
        BlendedLine(a, b + 1, c, d + 1, r, q, l, 1);
        // The short cap sits one pixel ahead of the head, on the side away from the tail.
        const int e = a < c ? a - 1 : a + 1;
        BlendedLine(e, b - 1, e, b + 1, r, r, l, l);
    } else {
        BlendedLine(a - 1, b, c - 1, d, r, q, l, 1);
        BlendedLine(a + 1, b, c + 1, d, r, q, l, 1);
        const int e = d >= b ? b - 1 : b + 1;
        BlendedLine(a - 1, e, a + 1, e, r, r, l, l);
    }
}
