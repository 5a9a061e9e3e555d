#include "shading/patterns.h"

#include <cmath>

#include "materials/color_map.h"
#include "model/object_columns.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"
#include "shading/shading_state.h"
#include "ui/vector_angles.h"

namespace {

// What the helpers need of the pattern being evaluated.
struct PatternContext {
    std::int16_t object = 0;
    bool softEdges = false;  // soft region borders apply
    double halfWidth = 0;    // hw: how far the soft zone reaches into each side
    double joint = 0;        // joint width of the bricks
};

thread_local PatternContext Current;  // each thread evaluates its own point

constexpr std::uint8_t FlagSet = 255;

void BeginPattern(std::int16_t object) {
    const SurfaceRecord& s = SurfaceRecordTable[object];
    Current.object = object;
    Current.softEdges = s.TextureUsesMaterialColor == 0 && (SoftEdgesForced || s.ColorInterpolationOn == 1);
    Current.halfWidth = (SoftEdgesForced ? ForcedSoftEdgeDistance : s.ColorInterpolationDistance) / 2.0;
    Current.joint = 0;
}

double Scale(std::int16_t object) { return TextureScale[object]; }

// A pattern length: the column times the texture's scale.
double Length(std::int16_t object, int column) { return TextureParams(object, column) * Scale(object); }

// q minus q truncated towards zero, plus 1 when negative: a value in 0..1.
double Frac(double q) {
    const double r = q - std::trunc(q);
    return r < 0 ? r + 1 : r;
}

bool IsOdd(double wholeNumber) { return std::fmod(wholeNumber, 2.0) != 0; }

// Column 9 rounded down: 0 y, 1 x, 2 z; anything else is taken as y.
int PatternAxis(std::int16_t object) {
    const double a = std::floor(TextureParams(object, 9));
    return (a == 1 || a == 2) ? static_cast<int>(a) : 0;
}

double& AxisCoordinate(int axis) {
    return axis == 1 ? TexturePointX : axis == 2 ? TexturePointZ : TexturePointY;
}

double& AxisPerturbation(int axis) {
    return axis == 1 ? PatternPointX : axis == 2 ? PatternPointZ : PatternPointY;
}

void SetRegion(bool colour2) { PatternRegion2 = colour2 ? FlagSet : 0; }

bool InRegion2() { return (PatternRegion2 & 1) != 0; }

// A pattern whose sizes came out 0: colour 1, no soft edge, no bevel.
void PlainRegion() {
    SetRegion(false);
    PatternEdgeBlendOn = 0;
}

// The bevel of patterns 1 to 4 applies: pattern bump source, bump on, not a
// shadow pass, detail not faded away, and the point's region is bevelled.
bool RegionBevelOn(std::int16_t object) {
    const SurfaceRecord& s = SurfaceRecordTable[object];
    return s.BumpSource < 4 && (ShadowShadingPass & 1) == 0 && s.BumpOn != 0 && TextureDetailWeight != 0 &&
           PatternRegionBumped(object);
}

// Soft edge across a stripe or ring at q (0..1 across it).
void SoftEdgeAcross(double q) {
    const double hw = Current.halfWidth;
    const double e = q > hw ? 1 - q : q;
    if (e < hw) {
        PatternEdgeBlend = 0.5 + 0.5 * e / hw;
        PatternEdgeBlendOn = FlagSet;
    }
}

// Position across the two-width band of stripes and rings: p in 0..W1 + W2
// gives colour 2 below W1; q is the position across the point's own band.
double BandPosition(double p, double w1, double w2) {
    SetRegion(p < w1);
    return InRegion2() ? p / w1 : (p - w1) / w2;
}

// Stripes and rings: the colour-2 width w1, the colour-1 width w2 and their sum.
// False, with the point in region 1, when the sum is 0.
bool BeginBandPattern(std::int16_t object, double& w1, double& w2, double& period) {
    BeginPattern(object);
    w1 = Length(object, 7);
    w2 = Length(object, 8);
    period = w1 + w2;
    if (period != 0) return true;
    PlainRegion();
    return false;
}

void CheckerBoard(std::int16_t object, double x, double y, double z, double shift, double t) {
    const double u = TexturePointY / y + t;
    TexturePointY = u * y;
    if (shift != 0 && IsOdd(std::floor(u))) TexturePointX += shift;
    const double v = TexturePointX / x + t;
    TexturePointX = v * x;
    const double w = TexturePointZ / z + t;
    TexturePointZ = w * z;

    double sum = std::nearbyint(v) + std::nearbyint(u) + std::nearbyint(w);
    if (std::isnan(sum)) sum = 0;
    if (sum > 2147483647.0) sum = 2147483647.0;
    if (sum < -2147483648.0) sum = -2147483648.0;
    SetRegion((static_cast<std::int64_t>(sum) & 1) != 0);

    // Cell faces lie at half-integer v, u, w.
    const double across[3] = {Frac(v + 0.5), Frac(u + 0.5), Frac(w + 0.5)};
    if (Current.softEdges) {
        EdgeBlendCount = 0;
        for (double p : across) EdgeBlendCell(p);
    }
    if (RegionBevelOn(object)) {
        const double d = TextureDetailWeight;
        PatternPointX += BumpBevel(across[0]) * d;
        PatternPointY += BumpBevel(across[1]) * d;
        PatternPointZ += BumpBevel(across[2]) * d;
    }
}

// Bricks with joints: the brick fills the lower end of every cell of size
// brick + joint, the joint its upper end.
void JointedBricks(std::int16_t object, double x, double y, double z, double shift, double t) {
    const double j = Current.joint;
    const double cx = x + j, cy = y + j, cz = z + j;
    const double u = TexturePointY / cy;
    const double py = Frac(u + t) * cy;
    TexturePointY += t * cy;
    // Shifted rows are chosen by the height before the turbulence.
    const double px = (IsOdd(std::floor(u)) && shift != 0) ? Frac((TexturePointX + shift) / cx + t) * cx
                                                            : Frac(TexturePointX / cx + t) * cx;
    TexturePointX += t * cx;
    const double pz = Frac(TexturePointZ / cz + t) * cz;
    TexturePointZ += t * cz;

    const bool brick = px < x && py < y && pz < z;
    SetRegion(brick);
    if (Current.softEdges) {
        EdgeBlendCount = 0;
        if (brick) {
            EdgeBlendCell(px / x);
            EdgeBlendCell(py / y);
            EdgeBlendCell(pz / z);
        } else {
            if (px >= x) EdgeBlendJoint(px - x);
            if (EdgeBlendCount >= 0 && py >= y) EdgeBlendJoint(py - y);
            if (EdgeBlendCount >= 0 && pz >= z) EdgeBlendJoint(pz - z);
        }
    }
    if (RegionBevelOn(object)) {
        const double d = TextureDetailWeight;
        if (brick) {
            PatternPointX += BumpBevel(px / x) * d;
            PatternPointY += BumpBevel(py / y) * d;
            PatternPointZ += BumpBevel(pz / z) * d;
        } else {
            if (px >= x) PatternPointX += BumpBevel((px - x) / j) * d;
            if (py >= y) PatternPointY += BumpBevel((py - y) / j) * d;
            if (pz >= z) PatternPointZ += BumpBevel((pz - z) / j) * d;
        }
    }
}

// The bump of a spot: a rim of width a R outside the spot and the inner part
// of the spot beyond b R slope towards the border; the sign of each axis
// follows the side of the centre the point lies on.
void SpotBevel(double dist, double r, const double centre[3]) {
    const SurfaceRecord& s = SurfaceRecordTable[Current.object];
    const double a = s.BumpDistance / 2.0;
    const double k = s.BumpScale / a;
    const double b = 1 - a;
    double up = 0, down = 0;
    if (!InRegion2()) {
        const double rim = a * r + r;
        if (!(dist < rim)) return;
        const double q = dist / rim;
        up = (b - q) * k;
        down = (q - b) * k;
    } else {
        const double q = dist / r;
        if (!(q > b)) return;
        up = (q - b) * k;
        down = (b - q) * k;
    }
    NormalPerturbed = FlagSet;
    const double point[3] = {TexturePointX, TexturePointY, TexturePointZ};
    double slope[3];
    for (int i = 0; i < 3; ++i) slope[i] = centre[i] <= point[i] ? up : down;
    const double dx = std::fabs(centre[0] - point[0]);
    const double angleA = AngleOfVector(std::fabs(point[2] - centre[2]), dx);
    const double angleB = AngleOfVector(std::fabs(centre[1] - point[1]), dx);
    const double d = TextureDetailWeight;
    PatternPointY += std::cos(angleB) * slope[1] * d;
    PatternPointX += std::sin(angleB) * slope[0] * d;
    PatternPointZ += std::cos(angleA) * slope[2] * d;
}

}  // namespace

void EdgeBlendCell(double p) {
    const double hw = Current.halfWidth;
    if (p > hw) p = 1 - p;
    if (!(p < hw)) return;
    const double r = p / hw;
    PatternEdgeBlend = EdgeBlendCount == 0 ? 0.5 + 0.5 * r : 0.5 + (PatternEdgeBlend - 0.5) * r;
    PatternEdgeBlendOn = FlagSet;
    ++EdgeBlendCount;
}

void EdgeBlendJoint(double depth) {
    const double hw = Current.halfWidth;
    double p = depth / Current.joint;
    if (p > hw) p = 1 - p;
    if (p < hw) {
        const double r = p / hw;
        PatternEdgeBlend = EdgeBlendCount == 0 ? 0.5 + 0.5 * r : PatternEdgeBlend + (1 - PatternEdgeBlend) * r;
        PatternEdgeBlendOn = FlagSet;
        ++EdgeBlendCount;
    } else {
        EdgeBlendCount = -1;
        PatternEdgeBlendOn = 0;
    }
}

double BumpBevel(double p) {
    const SurfaceRecord& s = SurfaceRecordTable[Current.object];
    const double a = s.BumpDistance / 2.0;
    const double b = 1 - a;
    if (p < a) {
        NormalPerturbed = FlagSet;
        return -(a - p) * (s.BumpScale / a);
    }
    if (p > b) {
        NormalPerturbed = FlagSet;
        return (p - b) * (s.BumpScale / a);
    }
    return 0;
}

bool PatternRegionBumped(std::int16_t object) {
    switch (SurfaceRecordTable[object].BumpSource) {
        case 1: return !InRegion2();
        case 2: return InRegion2();
        case 3: return true;
        default: return false;
    }
}

void EvaluateBrickPattern(std::int16_t object) {
    BeginPattern(object);
    const double x = Length(object, 7), y = Length(object, 8), z = Length(object, 9);
    const double joint = Length(object, 10), shift = Length(object, 11);
    if (x == 0 || y == 0 || z == 0) {
        PlainRegion();
        return;
    }
    const double t = TextureTurbulence;
    if (joint > 0) {
        Current.joint = joint;
        JointedBricks(object, x, y, z, shift, t);
    } else {
        CheckerBoard(object, x, y, z, shift, t);
    }
}

void EvaluateStripePattern(std::int16_t object) {
    double w1, w2, period;
    if (!BeginBandPattern(object, w1, w2, period)) return;
    const int axis = PatternAxis(object);
    double& c = AxisCoordinate(axis);
    const double t = TextureTurbulence;
    const double p = Frac(c / period + t) * period;
    c += t * period;
    const double q = BandPosition(p, w1, w2);
    if (Current.softEdges) SoftEdgeAcross(q);
    if (RegionBevelOn(object)) {
        const double b = BumpBevel(q) * TextureDetailWeight;
        if (b != 0) AxisPerturbation(axis) += b;
    }
}

void EvaluateRingPattern(std::int16_t object) {
    double w1, w2, period;
    if (!BeginBandPattern(object, w1, w2, period)) return;
    const int axis = PatternAxis(object);
    const double s = TextureTurbulence * period;
    double r;
    // Against the turbulence along y, with it along x and z.
    if (axis == 0) {
        TexturePointY -= s;
        r = std::fabs(std::sqrt(TexturePointZ * TexturePointZ + TexturePointX * TexturePointX) + s);
    } else if (axis == 1) {
        TexturePointX += s;
        r = std::fabs(std::sqrt(TexturePointZ * TexturePointZ + TexturePointY * TexturePointY) + s);
    } else {
        TexturePointZ += s;
        r = std::fabs(std::sqrt(TexturePointY * TexturePointY + TexturePointX * TexturePointX) + s);
    }
    const double p = Frac(r / period) * period;
    const double q = BandPosition(p, w1, w2);
    if (Current.softEdges) SoftEdgeAcross(q);
    if (!RegionBevelOn(object)) return;
    const double b = BumpBevel(q) * TextureDetailWeight;
    if (b == 0) return;
    // The bevel tilts the normal radially in the ring's plane.
    if (axis == 0) {
        const double a = AngleOfVector(TexturePointX, TexturePointZ);
        PatternPointX += std::cos(a) * b;
        PatternPointZ += std::sin(a) * b;
    } else if (axis == 1) {
        const double a = AngleOfVector(TexturePointZ, TexturePointY);
        PatternPointZ += std::cos(a) * b;
        PatternPointY += std::sin(a) * b;
    } else {
        const double a = AngleOfVector(TexturePointY, TexturePointX);
        PatternPointY += std::cos(a) * b;
        PatternPointX += std::sin(a) * b;
    }
}

void EvaluateSpotPattern(std::int16_t object) {
    BeginPattern(object);
    const double diameter = Length(object, 7), gap = Length(object, 8), period = diameter + gap;
    if (diameter == 0 || period == 0) {
        PlainRegion();
        return;
    }
    const double r = diameter / 2;
    const double t = TextureTurbulence;
    if (t != 0) {
        TexturePointX += t * period;
        TexturePointY += t * period;
        TexturePointZ += t * period;
    }
    // The nearest spot centre, rounding halves to even.
    const double centre[3] = {std::nearbyint(TexturePointX / period) * period,
                              std::nearbyint(TexturePointY / period) * period,
                              std::nearbyint(TexturePointZ / period) * period};
    const double dx = TexturePointX - centre[0], dy = TexturePointY - centre[1], dz = TexturePointZ - centre[2];
    const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    SetRegion(dist < r);
    if (Current.softEdges) {
        double q;
        if (InRegion2()) {
            q = (1 - dist / r) / 2;
        } else {
            const double m = std::sqrt(2.0) * (gap / 2 + r) - r;
            q = (dist - r) / m;
        }
        if (q < Current.halfWidth) {
            PatternEdgeBlend = 0.5 + 0.5 * q / Current.halfWidth;
            PatternEdgeBlendOn = FlagSet;
        }
    }
    if (RegionBevelOn(object)) SpotBevel(dist, r, centre);
}

void EvaluateGradientPattern(std::int16_t object) {
    BeginPattern(object);
    const SurfaceRecord& s = SurfaceRecordTable[object];
    const double run = Length(object, 7);
    if (run == 0) {
        PlainRegion();
        SurfaceColorR = MaterialColor1R[object];
        SurfaceColorG = MaterialColor1G[object];
        SurfaceColorB = MaterialColor1B[object];
        return;
    }
    const int axis = PatternAxis(object);
    double& c = AxisCoordinate(axis);
    if (TextureTurbulence != 0) TextureTurbulence *= 0.15;
    const double t0 = TextureTurbulence;
    double t = c / run + (s.ColorMapRepeat == 1 ? -0.5 : 0.5);
    if (t0 != 0) {
        t += t0;
        c += t0 * run;
    }
    if (s.ColorMapRepeat == 1) {
        t = Frac(t);
    } else {
        t = t < 0 ? 0 : t > 1 ? 1 : t;
    }
    if (s.TextureUsesMaterialColor == 0) {
        std::uint8_t red, green, blue;
        ColorMapLookup(TextureColorMap[object], t, red, green, blue);
        SurfaceColorR = red / 255.0;
        SurfaceColorG = green / 255.0;
        SurfaceColorB = blue / 255.0;
    } else {
        SurfaceColorR = MaterialColor1R[object];
        SurfaceColorG = MaterialColor1G[object];
        SurfaceColorB = MaterialColor1B[object];
    }
    // The gradient bevels with any pattern bump source, whatever the region.
    if (s.BumpSource < 4 && (ShadowShadingPass & 1) == 0 && s.BumpOn != 0 && TextureDetailWeight != 0) {
        const double b = BumpBevel(t) * TextureDetailWeight;
        if (b != 0) AxisPerturbation(axis) += b;
    }
}

void BlendPatternByNoise(std::int16_t object) {
    const double t = TextureTurbulence;
    SurfaceColorR = t * MaterialColor1R[object] + (1 - t) * MaterialColor2R[object];
    SurfaceColorG = t * MaterialColor1G[object] + (1 - t) * MaterialColor2G[object];
    SurfaceColorB = t * MaterialColor1B[object] + (1 - t) * MaterialColor2B[object];
}
