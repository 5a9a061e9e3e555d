// Bitmap layer lookups: projection, tiling, the three texel lookups, the mask
// colour and bump maps.
#include "shading/bitmap_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "materials/material_records.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"
#include "shading/picture_blocks.h"
#include "shading/render_bitmaps.h"
#include "shading/shading_state.h"
#include "ui/vector_angles.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr std::int16_t OpenCylinderKind = 4;

// The layer's record and picture for the object; false when it has no picture.
struct LayerPicture {
    // Both pointers are borrowed and last until the layer record or the picture block is moved or
    // replaced; fetch a new LayerPicture after such a change.
    const BitmapLayerRecord* rec = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    int width = 0, height = 0, bytes = 3;
};

bool GetLayerPicture(int o, LayerPicture& p) {
    const int layer = BitmapLayerIndex;
    if (layer < 0 || layer > BitmapLayerLast || o < 0 || o > LoadedBitmapPixels.Upper(1)) return false;
    const std::int32_t handle = LoadedBitmapPixels(layer, o);
    p.data = PictureBlockData(handle);
    p.size = PictureBlockSize(handle);
    p.rec = &BitmapLayerTable(layer, o);
    p.width = LoadedBitmapWidth(layer, o);
    p.height = LoadedBitmapHeight(layer, o);
    p.bytes = p.rec->AlphaOn ? 4 : 3;
    // The block may be larger than this, since the reduced copies can follow the full picture. A
    // smaller one, such as an RGB block while AlphaOn asks for four bytes, counts as no picture.
    const std::size_t full = static_cast<std::size_t>(std::max(p.width, 0)) * std::max(p.height, 0) * p.bytes;
    return p.data && p.width > 0 && p.height > 0 && p.size >= full;
}

std::int32_t Saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Where the layer's projection puts the point (u, v before scaling); false when
// the layer does not cover it.
bool ProjectPoint(int o, const LayerPicture& p, double x, double y, double z, bool bump, double& u, double& v) {
    // Works on a local copy, because transparent objects swap projections 1 and 2 for 3, and 4 and
    // 5 for 6. Those two do not ask which way the normal faces.
    int projection = p.rec->Projection;
    const bool twoSided = o < static_cast<int>(ObjectTwoSided.size()) && ObjectTwoSided[o];
    const bool openCylinder = o < static_cast<int>(ObjectKind.size()) && ObjectKind[o] == OpenCylinderKind;
    const bool transparent = o < static_cast<int>(SurfaceRecordTable.size()) && SurfaceRecordTable[o].TransparentOn;
    // Seen through, both sides of the surface show the picture.
    if ((twoSided || openCylinder) && transparent) {
        if (projection == 1 || projection == 2) projection = 3;
        if (projection == 4 || projection == 5) projection = 6;
    }
    const double nz = LayerBaseNormalZ, nx = LayerBaseNormalX;
    // The angle between the base normal and the z axis, with front and back treated alike: nz of 1
    // or -1 gives 0 degrees, 0.5 gives 60.
    const float angle = static_cast<float>(SafeArcCos(std::fabs(nz)) * RadiansToDegrees);
    const bool withinAngle = angle <= p.rec->ProjectionAngle;
    const bool alongAxis = std::fabs(nx) < 0.0001 && std::fabs(nz) < 0.0001;
    u = x;
    v = y;
    switch (projection) {
    case 1:
        // The normal must point towards -z by more than a small margin; the bump pass also accepts
        // the margin itself.
        return (bump ? nz <= -0.0001 : nz < -0.0001) && withinAngle;
    case 2:
        if (nz > 0) u = -x;
        return withinAngle;
    case 3:
        return withinAngle;
    case 4:
    case 5:
    case 6: {
        // Once round the y axis, the picture's centre column towards -z.
        u = p.width * SignedAngleOfVector(-z, x) / (2 * Pi);
        // Positive where the surface faces away from the y axis, negative where it faces it: 4
        // covers the outside, 5 the inside and 6 both. Surfaces whose normal runs along the axis,
        // such as end caps, are left out.
        const double s = x * nx + z * nz;
        if (alongAxis) return false;
        return projection == 6 || (projection == 4 ? s >= 0 : s <= 0);
    }
    case 7:
        // The factors turn a full circle into width - 1 columns and a half circle into height
        // rows.
        u = (p.width - 1) / (2 * Pi) * SignedAngleOfVector(-z, x);
        v = p.height / Pi * SignedAngleOfVector(std::sqrt(x * x + z * z), y);
        return true;
    default:
        return true;
    }
}

// Which lookup a mode-0 read takes: the footprint average (with its size), the
// filtered lookup on real coordinates, or the nearest texel.
struct LookupChoice {
    bool average = false;
    bool real = false;
    std::int32_t footprint = 0;
};

LookupChoice ChooseLookup(const BitmapLayerRecord& rec, bool withFootprint) {
    LookupChoice c;
    if (withFootprint && TexelFootprintOn && rec.MipLevel) {
        const double m = std::max(rec.ScaleX, rec.ScaleY);
        // A picture stretched by a scale above 1 covers more of the surface per texel, so the
        // footprint shrinks by the larger scale: 12 at scales 4 and 2 gives 3. Scales up to 1
        // leave it as it is.
        const double f = m > 1 ? std::floor(TexelFootprint / m) : double(TexelFootprint);
        // Limiting f before the conversion keeps it in range. Below 1 the footprint becomes 0 and
        // the average is not used.
        c.footprint = f >= 1 ? Saturate(static_cast<std::int64_t>(std::min(f, 2147483647.0))) : 0;
        c.average = c.footprint >= 1;
    }
    // The footprint average has priority over the filtered lookup when both are switched on.
    c.real = !c.average && rec.BilinearOn;
    return c;
}

// The texel the layer's point (u, v) falls on before wrapping: rows run downwards.
void StartCoords(const LookupChoice& c, double u, double v, double& ru, double& rv, std::int32_t& ix,
                 std::int32_t& iy) {
    ru = u;
    rv = -v;
    // For a filtered lookup ix and iy stay as they are, because WrapReal derives them from ru and
    // rv.
    if (!c.real) {
        ix = RoundToInt32(u);
        // Negated in 64 bits, since the lowest 32-bit value has no positive counterpart.
        iy = Saturate(-std::int64_t{RoundToInt32(v)});
    }
}

// The mask colour and the outputs, at the end of both lookups.
void FinishTexel(const BitmapLayerRecord& rec, int r, int g, int b) {
    if (rec.MaskOn) {
        // Turns a percentage into colour steps: a tolerance of 10 allows a difference of 25.5 in
        // each channel.
        const double tolerance = rec.MaskTolerance * 2.55;
        const int mr = rec.MaskColor & 0xFF, mg = (rec.MaskColor >> 8) & 0xFF, mb = (rec.MaskColor >> 16) & 0xFF;
        if (std::abs(r - mr) <= tolerance && std::abs(g - mg) <= tolerance && std::abs(b - mb) <= tolerance)
            TexelSampleFlag = 0;
    }
    // A masked texel leaves the colours of the previous lookup in place, so callers must test the
    // flag before they read them.
    if (TexelSampleFlag & 1) {
        TexelColorR = r / 255.0;
        TexelColorG = g / 255.0;
        TexelColorB = b / 255.0;
    }
}

bool TileRangeInteger(std::int64_t& i, int n, int size) {
    const std::int64_t a = i < 0 ? -i : i;
    // Coordinates count from the middle of the tiled area. With 3 tiles of 100 the limit is 150,
    // and the shift by 50 is needed because the middle lies inside a tile. With 2 tiles the limit
    // is 100 and there is no shift, because the middle is a seam.
    if (n % 2 != 0) {
        if (double(a) > std::floor(size * ((n - 1) / 2 + 0.5))) return false;
        i -= size / 2;
    } else if (a > std::int64_t{n / 2} * size) {
        return false;
    }
    return true;
}

bool TileRangeReal(double& t, int n, int size) {
    if (n % 2 != 0) {
        if (std::fabs(t) > size * ((n - 1) / 2 + 0.5)) return false;
        // Half of an odd size keeps its fraction here, 50.5 for 101, where the integer version
        // takes 50.
        t -= size / 2.0;
    } else if (std::fabs(t) > double(size) * (n / 2)) {
        return false;
    }
    return true;
}

bool WrapInteger(const BitmapLayerRecord& rec, int w, int h, std::int32_t& ix, std::int32_t& iy) {
    std::int64_t x = ix, y = iy;
    if (!rec.TileOn) {
        // Without tiling the picture is centred on the origin: at a width of 100, column -50
        // becomes 0, 49 becomes 99, and 50 falls outside.
        x += w / 2;
        y += h / 2;
    } else {
        if (rec.TileXOn && !TileRangeInteger(x, rec.TilesX, w)) return false;
        if (rec.TileYOn && !TileRangeInteger(y, rec.TilesY, h)) return false;
        // Columns and rows repeat differently: column 0 reads the last column, row 0 the first row.
        x = x > 0 ? x % w : x % w + w - 1;
        y = y >= 0 ? y % h : y % h + h - 1;
    }
    // Written even when the result is false, hence the saturation.
    ix = Saturate(x);
    iy = Saturate(y);
    return x >= 0 && x < w && y >= 0 && y < h;
}

bool WrapReal(const BitmapLayerRecord& rec, int w, int h, double& u, double& v, std::int32_t& ix,
              std::int32_t& iy) {
    // NaN and infinity have to go before the rounding to integers further down.
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    if (!rec.TileOn) {
        u += w / 2.0;
        v += h / 2.0;
    } else {
        // Rounding to thousandths stops noise from choosing the wrong side of a seam: 99.9999999
        // counts as 100.
        u = std::nearbyint(u * 1000) / 1000;
        v = std::nearbyint(v * 1000) / 1000;
        if (rec.TileXOn && !TileRangeReal(u, rec.TilesX, w)) return false;
        if (rec.TileYOn && !TileRangeReal(v, rec.TilesY, h)) return false;
        // Results stay below the picture's size: at a width of 100, 130 becomes 30, -30 becomes
        // 69.999 and 0 becomes 99.999, the last column. Rows send 0 to row 0.
        u = u > 0 ? u - w * std::floor(u / w) : u - w * std::trunc(u / w) + w - 0.001;
        v = v >= 0 ? v - h * std::floor(v / h) : v - h * std::trunc(v / h) + h - 0.001;
        // A value such as -99.999 at width 100 comes out at 0 give or take rounding, and a tiny
        // negative would floor to column -1.
        u = std::max(u, 0.0);
        v = std::max(v, 0.0);
    }
    ix = RoundToInt32(std::floor(u));
    iy = RoundToInt32(std::floor(v));
    return ix >= 0 && ix < w && iy >= 0 && iy < h;
}

// Reads the texel's bytes; false outside the picture.
const std::uint8_t* TexelAt(const LayerPicture& p, std::int32_t ix, std::int32_t iy) {
    if (ix < 0 || ix >= p.width || iy < 0 || iy >= p.height) return nullptr;
    return p.data + (static_cast<std::size_t>(iy) * p.width + ix) * p.bytes;
}

}  // namespace

bool WrapTexelCoords(std::int16_t object, double& u, double& v, std::int32_t& ix, std::int32_t& iy,
                     bool integerMode) {
    LayerPicture p;
    if (!GetLayerPicture(object, p)) return false;
    // Integer mode reads and changes ix and iy and ignores u and v. The real mode starts from u
    // and v, wraps them in place and writes ix and iy as results.
    return integerMode ? WrapInteger(*p.rec, p.width, p.height, ix, iy)
                       : WrapReal(*p.rec, p.width, p.height, u, v, ix, iy);
}

void FetchTexel(std::int16_t object, std::int32_t ix, std::int32_t iy, bool average, std::int32_t footprint) {
    TexelSampleFlag = 255;
    LayerPicture p;
    if (!GetLayerPicture(object, p)) {
        TexelSampleFlag = 0;
        return;
    }
    const BitmapLayerRecord& rec = *p.rec;
    if (!average) {
        const std::uint8_t* t = TexelAt(p, ix, iy);
        if (!t) {
            TexelSampleFlag = 0;
            return;
        }
        // Set before the mask test, so a masked texel still changes TexelTransparency.
        if (rec.AlphaOn) TexelTransparency = t[3] / 255.0;
        FinishTexel(rec, t[0], t[1], t[2]);
        return;
    }
    std::int64_t w = p.width, h = p.height, cx = ix, cy = iy;
    // The radius is limited to the picture's own size, however large the footprint.
    std::int64_t rx = std::min<std::int64_t>(footprint, w), ry = std::min<std::int64_t>(footprint, h);
    std::size_t offset = 0;
    const std::size_t b = p.bytes;
    // A wide footprint reads the quarter-size copy, and the sixteenth-size one when
    // it is still wide there.
    for (int level = 0; level < 2 && (rx > 2 || ry > 2); ++level) {
        // A footprint of 20 on a 256 x 256 RGB picture moves to offset 196,608 with size 64 and
        // radius 5, then to 208,896 with size 16 and radius 1. The sizes must match those of
        // BuildReducedCopies.
        const std::size_t next = offset + static_cast<std::size_t>(w * h) * b;
        const std::int64_t w1 = std::max<std::int64_t>(1, w / 4), h1 = std::max<std::int64_t>(1, h / 4);
        if (p.size < next + static_cast<std::size_t>(w1 * h1) * b) break;  // the block holds no copy
        offset = next;
        w = w1;
        h = h1;
        cx = std::max<std::int64_t>(1, cx / 4);
        cy = std::max<std::int64_t>(1, cy / 4);
        rx /= 4;
        ry /= 4;
    }
    // Wider steps for wider radii keep the work bounded: a radius of 20 gives steps of 3 and 14
    // samples per axis, which is also the most that can occur.
    const std::int64_t sx = rx / 7 + 1, sy = ry / 7 + 1;
    std::int64_t sumR = 0, sumG = 0, sumB = 0, sumA = 0, count = 0;
    const std::uint8_t* base = p.data + offset;
    for (std::int64_t y = cy - ry; y <= cy + ry; y += sy) {
        for (std::int64_t x = cx - rx; x <= cx + rx; x += sx) {
            std::int64_t tx = x, ty = y;
            if (rec.TileOn) {
                // The remainder of a negative number is negative in C++, hence the second pass: -1
                // at width 16 becomes 15.
                tx = (tx % w + w) % w;
                ty = (ty % h + h) % h;
            } else if (tx < 0 || tx >= w || ty < 0 || ty >= h) {
                // Positions outside an untiled picture are not counted, so they do not darken the
                // average near its edges.
                continue;
            }
            const std::uint8_t* t = base + static_cast<std::size_t>(ty * w + tx) * b;
            sumR += t[0];
            sumG += t[1];
            sumB += t[2];
            if (b == 4) sumA += t[3];
            ++count;
        }
    }
    if (count == 0) {
        TexelSampleFlag = 0;
        return;
    }
    if (rec.AlphaOn) TexelTransparency = double(sumA) / (double(count) * 255);
    // The mask colour is compared with the average, not with the single texels.
    FinishTexel(rec, int(sumR / count), int(sumG / count), int(sumB / count));
}

void FilterTexel(std::int16_t object, std::int32_t ix, std::int32_t iy, double fx, double fy) {
    TexelSampleFlag = 255;
    LayerPicture p;
    const std::uint8_t* centre = GetLayerPicture(object, p) ? TexelAt(p, ix, iy) : nullptr;
    if (!centre) {
        TexelSampleFlag = 0;
        return;
    }
    // A fraction of 0.5 is the texel's middle, where the centre has weight 1 and no neighbour is
    // mixed in.
    if (std::isnan(fx)) fx = 0.5;
    if (std::isnan(fy)) fy = 0.5;
    const BitmapLayerRecord& rec = *p.rec;
    // The nearer neighbour along one axis and the centre's weight.
    auto neighbour = [&rec](std::int32_t i, double f, int size, double& weight) {
        // At 0.9 the centre weighs 0.6 and the next texel 0.4; at 0.1 it is 0.6 and the previous
        // one 0.4. Past the edge a tiled picture continues on the opposite side, while an untiled
        // one uses the edge texel again.
        if (f >= 0.5) {
            weight = 1.5 - f;
            return i + 1 >= size ? (rec.TileOn ? 0 : i) : i + 1;
        }
        weight = 0.5 + f;
        return i - 1 < 0 ? (rec.TileOn ? size - 1 : 0) : i - 1;
    };
    double wx = 1, wy = 1;
    const std::int32_t nxCol = neighbour(ix, fx, p.width, wx);
    const std::int32_t nyRow = neighbour(iy, fy, p.height, wy);
    int c[3] = {centre[0], centre[1], centre[2]};
    double alpha = p.bytes == 4 ? centre[3] : 0;
    auto mix = [&](const std::uint8_t* n, double w) {
        for (int k = 0; k < 3; ++k) c[k] = static_cast<int>(std::nearbyint(w * c[k] + (1 - w) * n[k]));
        if (p.bytes == 4) alpha = w * alpha + (1 - w) * n[3];
    };
    // The row blend works on the result of the column blend, and the diagonal neighbour is not
    // read. Both indices stay inside the picture, so TexelAt cannot return null here.
    if (wx != 1) mix(TexelAt(p, nxCol, iy), wx);
    if (wy != 1) mix(TexelAt(p, ix, nyRow), wy);
    if (rec.AlphaOn) TexelTransparency = alpha / 255;
    FinishTexel(rec, c[0], c[1], c[2]);
}

void SampleBitmapLayer(std::int16_t object, double x, double y, double z, std::int16_t mode) {
    TexelSampleFlag = 0;
    LayerPicture p;
    if (!GetLayerPicture(object, p)) return;
    const BitmapLayerRecord& rec = *p.rec;
    double u = x, v = y;
    // Other modes take x and y as finished picture coordinates measured from the middle: no
    // projection, no scaling, no footprint average, and z is not used.
    if (mode == 0) {
        if (!ProjectPoint(object, p, x, y, z, false, u, v)) return;
        u /= rec.ScaleX;
        v /= rec.ScaleY;
    }
    const LookupChoice c = ChooseLookup(rec, mode == 0);
    double ru = 0, rv = 0;
    std::int32_t ix = 0, iy = 0;
    StartCoords(c, u, v, ru, rv, ix, iy);
    if (!WrapTexelCoords(object, ru, rv, ix, iy, !c.real)) return;
    // Set here because the export branch returns without a fetch; the fetches set it again and may
    // clear it.
    TexelSampleFlag = 255;
    if (ExportSampling) {
        // A picture one texel wide or high has its one texel at coordinate 0.
        ExportTexCoordU = p.width > 1 ? double(ix) / (p.width - 1) : 0;
        // The last texel maps to exactly 1: row 255 of 256 gives 255 / 255. Export needs just the
        // position, so no colour is read.
        ExportTexCoordV = p.height > 1 ? double(iy) / (p.height - 1) : 0;
        return;
    }
    if (c.real)
        FilterTexel(object, ix, iy, ru - std::floor(ru), rv - std::floor(rv));
    else
        FetchTexel(object, ix, iy, c.average, c.footprint);
}

void ApplyBumpBitmap(std::int16_t object, double x, double y, double z, double& nx, double& ny, double& nz) {
    // When the function returns with the flag at 0, the normal is unchanged. The neighbour lookups
    // overwrite TexelColorR, G and B, so read any colour you still need before the call.
    TexelSampleFlag = 0;
    LayerPicture p;
    if (!GetLayerPicture(object, p)) return;
    const BitmapLayerRecord& rec = *p.rec;
    double u = 0, v = 0;
    if (!ProjectPoint(object, p, x, y, z, true, u, v)) return;
    u /= rec.ScaleX;
    v /= rec.ScaleY;
    const LookupChoice c = ChooseLookup(rec, true);
    double cu = 0, cv = 0;
    std::int32_t cix = 0, ciy = 0;
    StartCoords(c, u, v, cu, cv, cix, ciy);
    {
        // Tests the centre on copies, because wrapping changes its arguments and the neighbours
        // have to be offset from the unwrapped start.
        double a = cu, b = cv;
        std::int32_t i = cix, j = ciy;
        if (!WrapTexelCoords(object, a, b, i, j, !c.real)) return;
    }
    // Neighbours 1..8 and their shares of C and D in units of the depth g (k = 0.6 g).
    struct Neighbour {
        int dx, dy;
        double c, d;
    };
    static constexpr Neighbour kNeighbours[8] = {
        {-1, -1, 0.6, 0.6}, {0, -1, 1, 0},   {1, -1, 0.6, -0.6}, {-1, 0, 0, 1},
        {1, 0, 0, -1},      {-1, 1, -0.6, 0.6}, {0, 1, -1, 0},   {1, 1, -0.6, -0.6},
    };
    // The shares on opposite sides have opposite signs: C compares the rows above and below, D the
    // columns left and right. Equal depth all round cancels to 0, so an evenly dark area stays
    // flat.
    double sumC = 0, sumD = 0;
    bool contributed = false;
    for (const Neighbour& n : kNeighbours) {
        double a = cu + n.dx, b = cv + n.dy;
        std::int32_t i = Saturate(std::int64_t{cix} + n.dx), j = Saturate(std::int64_t{ciy} + n.dy);
        // Each neighbour is wrapped on its own, so at a tile's edge it comes from the other side.
        // One outside an untiled picture simply gives no share.
        if (!WrapTexelCoords(object, a, b, i, j, !c.real)) continue;
        if (c.real)
            FilterTexel(object, i, j, a - std::floor(a), b - std::floor(b));
        else
            FetchTexel(object, i, j, c.average, c.footprint);
        if (!(TexelSampleFlag & 1)) continue;  // masked or empty: no share
        const double s = TexelColorR + TexelColorG + TexelColorB;
        if (s >= 2.97) continue;  // white: no depth
        // Darker means deeper: black gives 2, a mid grey with s = 1.5 gives 1, and both are then
        // multiplied by TextureDetailWeight.
        const double g = (1 - s / 3) * 2 * TextureDetailWeight;
        sumC += n.c * g;
        sumD += n.d * g;
        contributed = true;
    }
    if (!contributed || (std::fabs(sumC) <= 0.00001 && std::fabs(sumD) <= 0.00001)) {
        TexelSampleFlag = 0;
        return;
    }
    TexelSampleFlag = 255;
    // The normal already points along -z, so the slopes can be used directly without a turn.
    if (-nz > 0.9999999) {
        nx = sumC;
        ny = sumD;
        nz = -1;
        return;
    }
    // The turn that carries the layer's -z axis onto the normal, applied to the
    // perturbation with its first two components exchanged (and exchanged back).
    Matrix3 m;
    // The turning axis comes from nx and ny, which vanish when the normal points along +z. That
    // case gets a fixed half turn about the first axis instead.
    if (-nz > -0.99999999)
        BuildDirectionRotationMatrix(-nx, ny, 0, SafeArcCos(-nz), m);
    else
        BuildDirectionRotationMatrix(1, 0, 0, Pi, m);
    const double in[3] = {sumD, sumC, -1};
    double q[3];
    for (int r = 0; r < 3; ++r) q[r] = m(r + 1, 1) * in[0] + m(r + 1, 2) * in[1] + m(r + 1, 3) * in[2];
    // The result is not normalised: the turn keeps the length, so slopes of 0.3 and 0.4 give about
    // 1.118.
    nx = q[1];
    ny = q[0];
    nz = q[2];
}
