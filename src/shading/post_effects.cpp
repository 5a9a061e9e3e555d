/*
 * Changes an already rendered picture in ImageBuffer in place, in three separate passes:
 * depth-of-field blur, halos around object outlines and sparkles. DepthBuffer decides the blur,
 * the halo's occlusion and each pixel's camera-space point, while ObjectIdBuffer and SparkleBuffer
 * pick the pixels that get a halo or a sparkle. A pass first checks that its tables cover the
 * picture, because the per-pixel helpers index without bounds checks of their own. A sparkle goes
 * through GlowLayer and the shared effect colour, which must be set before AddGlowLayer adds them
 * to the picture. A stop request ends a pass early and leaves the pixels changed so far.
 */
#include "shading/post_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/vector.h"
#include "raytrace/field_rows.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/sky_frame.h"
#include "shading/effect_colors.h"
#include "shading/fog.h"
#include "shading/star_rays.h"
#include "tools/camera_services.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int kFieldTestOnly = -1;  // RowInCurrentField only answers

bool StopAsked() { return CancelMark == "Q"; }

std::uint8_t& PixelByte(int x, int y, int channel) {
    // Three interleaved bytes per pixel, row after row: at width 640, channel 0 of pixel (2, 1) is
    // byte (640 + 2) * 3 = 1926. The cast makes the whole product std::size_t, so large pictures
    // don't overflow int.
    return ImageBuffer[(static_cast<std::size_t>(y) * ImageWidth + x) * 3 + channel];
}

std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::clamp(RoundToInt32(v), 0, 255)); }

// The buffers hold the whole picture (a table [ImageWidth - 1, ImageHeight - 1]).
template <class T>
bool CoversPicture(const T& table) {
    return table.Upper(0) >= ImageWidth - 1 && table.Upper(1) >= ImageHeight - 1;
}

bool PictureReady() {
    return ImageWidth > 0 && ImageHeight > 0 &&
           ImageBuffer.size() >= static_cast<std::size_t>(ImageWidth) * ImageHeight * 3 && CoversPicture(DepthBuffer);
}

// Affects the display only: the passes change the pixels of rows outside the current field too,
// but those rows are not drawn here.
void ShowRowInField(int row) {
    if (RowInCurrentField(row, kFieldTestOnly)) DrawRenderImage(row);
}

bool FogActive() { return ((AtmosphericFogActive | GroundFogActive) & 1) != 0; }

struct CameraPoint {
    double x, y, z;
};

// The camera-space point pixel (x, y) shows: its view direction scaled to the pixel's depth.
CameraPoint PointOfPixel(int x, int y, double depth) {
    // Picture rows grow downwards and camera y upwards, hence the swapped subtraction. Depth is
    // measured along the viewing ray, so only at the projection centre does z equal the depth.
    double dx = x - ProjCenterX, dy = ProjCenterY - y, dz = FocalFactor;
    NormalizeVector(dx, dy, dz);
    return {dx * depth, dy * depth, dz * depth};
}

// ---- Depth of field ----

const Table<double, 2>& KernelOfRadius(int r) {
    // A kernel has 2r + 1 entries a side, and BlurPixel indexes it from 0 to 2r, so radius and
    // table must stay matched.
    switch (r) {
        case 1: return SmoothKernel3;
        case 2: return SmoothKernel5;
        case 3: return SmoothKernel7;
        default: return SmoothKernel9;
    }
}

struct Lens {
    std::int32_t focal;  // F
    double amount;       // a = F / DepthOfFocusRange
    double zoom;
};

// The blurred colour of (x, y) into ring slot `slot`.
void BlurPixel(int x, int y, const Lens& lens, int slot) {
    const double v = DepthBuffer(x, y);
    // Thin-lens equation: w is the distance at which a point at depth v is imaged. At the focus
    // depth w equals the zoom, apart from the rounding of F, so the blur is about 0. At v = F the
    // equation would divide by zero; w = 0 marks that case and gives the plain amount a.
    const double w = v == lens.focal ? 0 : lens.focal * v / (v - lens.focal);
    const double blur = w == 0 ? lens.amount : lens.amount * std::abs(1 - lens.zoom / w);
    const int c = std::min(RoundToInt32(blur), 255);
    const double keep = (255 - c) / 255.0, b = 1 - keep;
    double result[3];
    for (int ch = 0; ch < 3; ++ch) result[ch] = keep * PixelByte(x, y, ch);
    if (b > 0.01) {
        // The blur strength c picks the radius in quarters of its range: c = 100 gives r = 2, a 5
        // x 5 kernel, with b = 100 / 255 as the kernel's share.
        const int r = c <= 64 ? 1 : c <= 128 ? 2 : c <= 192 ? 3 : 4;
        const Table<double, 2>& kernel = KernelOfRadius(r);
        // Sums the weights that fell inside the picture. The make-up below is approximate: with b
        // = 0.4, s = 0.75 and an even colour of 200, the sum is 120 + 60 = 180, raised by 10% to
        // 198.
        double s = 0;
        for (int dy = -r; dy <= r; ++dy) {
            const int yy = y + dy;
            if (yy < 0 || yy >= ImageHeight) continue;
            for (int dx = -r; dx <= r; ++dx) {
                const int xx = x + dx;
                if (xx < 0 || xx >= ImageWidth) continue;
                const double k = kernel(dx + r, dy + r);
                for (int ch = 0; ch < 3; ++ch) result[ch] += k * b * PixelByte(xx, yy, ch);
                s += k;
            }
        }
        // The border cut part of the kernel away: make up its share.
        if (s < 0.99999)
            for (double& ch : result) ch += ch * (1 - s) * b;
    }
    for (int ch = 0; ch < 3; ++ch) DepthOfFieldRows(x, slot, ch) = ToByte(result[ch]);
}

// ---- Halos ----

// Whether one of the eight neighbours shows another object or the background at depth d0 or
// behind it.
bool OnOutline(int x, int y, std::int16_t o, std::int32_t d0) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx, yy = y + dy;
            // Positions outside the picture don't count, so an object cut off by the picture's
            // edge gets no halo along that edge.
            if ((dx == 0 && dy == 0) || xx < 0 || yy < 0 || xx >= ImageWidth || yy >= ImageHeight) continue;
            if (ObjectIdBuffer(xx, yy) != o && DepthBuffer(xx, yy) >= d0) return true;
        }
    return false;
}

// Treats one outline pixel as the centre of a soft disc. The discs of neighbouring outline pixels
// overlap and add up to the halo, which is why each contribution is divided by the radius.
void HaloAtPixel(int x, int y) {
    const std::int16_t o = ObjectIdBuffer(x, y);
    if (o <= 0 || static_cast<std::size_t>(o) >= HaloRecordTable.size()) return;
    const HaloRecord& halo = HaloRecordTable[o];
    if (halo.On != 1) return;
    const std::int32_t d0 = DepthBuffer(x, y);
    if (!OnOutline(x, y, o, d0)) return;
    double color[3] = {halo.ColorR, halo.ColorG, halo.ColorB};
    double f = 0;
    if (FogActive()) {
        const CameraPoint p = PointOfPixel(x, y, d0);
        f = ApplyFogToHalo(d0, 0, 0, 0, p.x, p.y, p.z, color[0], color[1], color[2]);
    }
    // f is the share the fog takes; at 1 nothing of the halo would remain.
    if (f >= 1) return;
    const int r = halo.Radius;
    for (int yy = std::max(y - r, 0); yy <= std::min(y + r, ImageHeight - 1); ++yy)
        for (int xx = std::max(x - r, 0); xx <= std::min(x + r, ImageWidth - 1); ++xx) {
            const bool self = ObjectIdBuffer(xx, yy) == o;
            if (self && halo.Overlay == 0) continue;
            if (!self && DepthBuffer(xx, yy) < d0) continue;  // lies in front of the object
            const int e = RoundToInt32(std::sqrt(static_cast<double>((x - xx) * (x - xx) + (y - yy) * (y - yy))));
            // Also catches radius 0: the only pixel visited has e = 0, which is not below 0, so
            // the divisions by r are never reached.
            if (!(e < r)) continue;
            double t = 1 - static_cast<double>(e) / r;
            if (f > 0) t *= 1 - f;
            if (!(t > 0.0001)) continue;
            // Where the halo may overlay its own object, it is added at three quarters strength.
            const double k = self ? 0.75 * t : t;
            for (int ch = 0; ch < 3; ++ch) {
                const double c = color[ch];
                // The old colour is dimmed slightly before the halo is added. Without fog, r = 10,
                // e = 5, c = 1 and an old value of 100 give t = 0.5, keep = 0.975 and 12.75 +
                // 97.5, stored as 110.
                const double keep = f > 0 ? 1 - (1 - f) * (t / (2 * r)) * c : 1 - (t / (2 * r)) * c;
                std::uint8_t& old = PixelByte(xx, yy, ch);
                old = ToByte(std::min(c * 255 / r * k + old * keep, 255.0));
            }
        }
}

// ---- Sparkle ----

struct ObjectRect {
    int top, bottom, left, right;
};

// Draws the sparkle of (x, y) when fog lets it through; the column the scan goes on at.
int SparkleAt(int x, int y, std::uint8_t strength, const ObjectRect& rect) {
    // Empties the layer so that rays of the previous sparkle are not added again around this one.
    GlowLayer.Fill(0);
    const double depth = DepthBuffer(x, y);
    const CameraPoint p = PointOfPixel(x, y, depth);
    EffectColorR = PixelByte(x, y, 0) / 2;
    EffectColorG = PixelByte(x, y, 1) / 2;
    EffectColorB = PixelByte(x, y, 2) / 2;
    std::uint8_t visible = 255;
    if (FogActive()) ApplyFogToSparkle(depth, 0, 0, 0, p.x, p.y, p.z, visible);
    int next = x + 1;
    if (visible != 0) {
        EffectScale = 1;
        // The size grows with the strength and stays at least 1; the upper limit keeps it within
        // the 16-bit argument of DrawStarRays.
        const int n = std::clamp(RoundToInt32(SparkleHeight * strength * EffectScale / 255.0), 1, 32767);
        DrawStarRays(static_cast<std::int16_t>(n), 4, 1, 0, 0, 4, 0, p.x, p.y, p.z);
        // Perspective projection of the size n to pixels at the point's z.
        const int s = std::min(RoundToInt32(n * FocalFactor / p.z), 16000);
        AddGlowLayer(x, y, s);
        // Keeps sparkles from crowding: the pixels below within m are cleared, and the returned
        // column skips those to the right. With x = 100 and s = 20, m is 8, columns 92 to 108 of
        // the next 8 rows are cleared and the scan goes on at 110. A sparkle hidden by fog
        // suppresses nothing.
        const int m = std::max(RoundToInt32(0.4 * s), 1);
        if (y < rect.bottom)
            for (int yy = y + 1; yy <= std::min(y + m, rect.bottom); ++yy)
                for (int xx = std::max(x - m, rect.left); xx <= std::min(x + m, rect.right); ++xx)
                    SparkleBuffer(xx, yy) = 0;
        next = std::min(x + m + 1, rect.right) + 1;
    }
    UpdateRenderProgress(0);
    return next;
}

}  // namespace

void ApplyDepthOfField() {
    const double focus = DepthOfFocus, zoom = CameraZoom, range = DepthOfFocusRange;
    // Each of these zeros would lead to a division by zero below.
    if (focus == 0 || zoom == 0 || range == 0 || 1 / focus + 1 / zoom == 0) return;
    if (!PictureReady() || DepthOfFieldRows.Upper(0) < ImageWidth - 1 || DepthOfFieldRows.Upper(1) < 4 ||
        DepthOfFieldRows.Upper(2) < 2)
        return;
    const std::int32_t focal = RoundToInt32(1 / (1 / focus + 1 / zoom));
    const Lens blur{focal, focal / range, zoom};
    int y0 = 0, y1 = ImageHeight - 1, x0 = 0, x1 = ImageWidth - 1;
    // Limits the work to the objects' rectangle, widened by 4 pixels, the largest kernel radius,
    // so that blur can spill over its edges.
    if (RenderFlags[0] == 0) {
        y0 = std::max(ObjectsTopRow - 4, 0), y1 = std::min(ObjectsBottomRow + 4, ImageHeight - 1);
        x0 = std::max(ObjectsLeftColumn - 4, 0), x1 = std::min(ObjectsRightColumn + 4, ImageWidth - 1);
    }
    int k = 0;
    bool writeBack = false;
    // Blurring row y reads rows y - 4 to y + 4, so row y - 4 can be overwritten only once row y is
    // done. Five ring slots hold the rows in between, and the four extra rounds after y1 only
    // write back the last ones.
    for (int y = y0; y <= y1 + 4; ++y) {
        if (y <= y1)
            for (int x = x0; x <= x1; ++x) BlurPixel(x, y, blur, k);
        if (k == 4) writeBack = true;
        if (writeBack) {
            // Slot k holds row y, so in a ring of five the next slot holds the oldest row, y - 4.
            // The first write-back, at y = y0 + 4, takes slot 0 for row y0.
            const int row = y - 4, slot = (k + 1) % 5;
            for (int x = x0; x <= x1; ++x)
                for (int ch = 0; ch < 3; ++ch) PixelByte(x, row, ch) = DepthOfFieldRows(x, slot, ch);
            ShowRowInField(row);
        }
        k = (k + 1) % 5;
        UpdateRenderProgress(writeBack ? y - 4 : 0);
        if (StopAsked()) break;
    }
}

void ApplyObjectHalos() {
    if (!PictureReady() || !CoversPicture(ObjectIdBuffer)) return;
    const int r = MaxHaloRadius;
    // The margin of the largest radius lies outside the objects' rectangle; pixels there that show
    // no object are dismissed at once by HaloAtPixel.
    const int top = std::max(ObjectsTopRow - r, 0), bottom = std::min(ObjectsBottomRow + r, ImageHeight - 1);
    const int left = std::max(ObjectsLeftColumn - r, 0), right = std::min(ObjectsRightColumn + r, ImageWidth - 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) HaloAtPixel(x, y);
        UpdateRenderProgress(y);
        if (StopAsked()) break;
    }
    // A halo reaches rows above and below its outline pixel, so rows are shown only when all discs
    // are painted, or after a stop.
    for (int row = 0; row < ImageHeight; ++row) ShowRowInField(row);
}

void ApplySparkle() {
    if (!PictureReady() || !CoversPicture(SparkleBuffer) || !CoversPicture(GlowLayer)) return;
    // Strength must exceed the threshold, so pixels with strength 0, including those cleared by
    // SparkleAt, never sparkle, and a threshold of 255 turns all sparkles off.
    const int threshold = std::clamp(RoundToInt32(SparkleThreshold * 255), 0, 255);
    const ObjectRect rect{std::max<int>(ObjectsTopRow, 0), std::min<int>(ObjectsBottomRow, ImageHeight - 1),
                          std::max<int>(ObjectsLeftColumn, 0), std::min<int>(ObjectsRightColumn, ImageWidth - 1)};
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right;) {
            if (StopAsked()) return;
            const std::uint8_t strength = SparkleBuffer(x, y);
            x = strength > threshold ? SparkleAt(x, y, strength, rect) : x + 1;
        }
}

// Only the square of half-width s / 2 around (x, y) is added; anything in GlowLayer beyond it is
// ignored.
void AddGlowLayer(int x, int y, int s) {
    if (StopAsked() || !PictureReady() || !CoversPicture(GlowLayer)) return;
    const int h = std::max(s / 2, 1);
    const double effect[3] = {static_cast<double>(EffectColorR), static_cast<double>(EffectColorG),
                              static_cast<double>(EffectColorB)};
    for (int row = std::max(y - h, 0); row <= std::min(y + h, ImageHeight - 1); ++row) {
        for (int col = std::max(x - h, 0); col <= std::min(x + h, ImageWidth - 1); ++col) {
            const std::uint8_t g = GlowLayer(col, row);
            if (g == 0) continue;
            for (int ch = 0; ch < 3; ++ch) {
                std::uint8_t& old = PixelByte(col, row, ch);
                // Adds light and never darkens: effect 100 with glow 128 adds 50, and an old value
                // of 230 then stops at 255 instead of wrapping round.
                old = static_cast<std::uint8_t>(std::min(RoundToInt32(effect[ch] * g / 255) + old, 255));
            }
        }
        ShowRowInField(row);
    }
}
