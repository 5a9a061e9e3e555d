/*
 * Turns the depth bytes of one picture row into coloured dots in two passes. BuildStereogramRow
 * copies the depths, links and colours the left half, then links and colours the right half, whose
 * columns may copy colours the left half already has. SeparatedPair supplies the two columns to
 * link and reports through StereoVisible whether the pair counts. These steps share the depths,
 * links and row buffers, so a row must be finished before the next begins.
 */
#include "raytrace/autostereogram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "desk/viewport_layout.h"
#include "model/object_columns.h"
#include "raytrace/ray_state.h"
#include "render/program_random.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shading/picture_blocks.h"
#include "shading/star_field.h"

namespace {

// Stored settings are not checked: a resolution or plane distance of 0 would divide by zero, and
// a plane distance of 100 % or more gives separations of 0 or below, which link a column with
// columns on its wrong side in an endless chain. The plane distance is kept to the dialog's 1..99.
int Resolution() { return std::max<std::int32_t>(AutostereoResolution, 1); }
int EyeSeparation() { return static_cast<int>(std::nearbyint(Resolution() * 2.5)); }
double PlaneDistance() { return std::clamp<std::int32_t>(AutostereoPlaneDistance, 1, 99) / 100.0; }

// The depth bytes of the row, kept aside before the left half's colours replace them.
std::vector<std::uint8_t> RowDepths;

struct Pair {
    int left = 0, right = 0;
};

// The two columns that show the point at column x, and whether both eyes see it.
Pair SeparatedPair(int x, int first, int last, double mu, int eyes, double g, bool testHidden) {
    const int z = RowDepths[static_cast<std::size_t>(x)];
    const double depth = z / 255.0;
    // The separation shrinks as the depth byte rises: with eyes 180 and mu 0.5, byte 0 gives 180 *
    // 1 / 2 = 90 columns and byte 255 gives 180 * 0.5 / 1.5 = 60.
    const int s = static_cast<int>(std::nearbyint(eyes * (1 - mu * depth) / (2 - mu * depth)));
    Pair p;
    p.left = x - s / 2;
    // Adding s to left keeps an odd separation whole: s = 61 at x = 100 gives columns 70 and 131.
    p.right = p.left + s;
    StereoVisible = 0;
    // A pair reaching outside the row returns with StereoVisible 0, so the caller skips it.
    if (p.left < first || p.right > last) return p;
    StereoVisible = 255;
    if (!testHidden) return p;
    double zt = 0;
    int t = 1;
    do {
        // zt is the depth the sight lines have reached t columns away; a column at or above it on
        // either side hides the point. With mu 0.5 and eyes 180, g is about 5.67, so from z = 0
        // the first step gives 11 and the walk ends at t = 23, where zt passes 255.
        zt = std::nearbyint(z + (2 - mu * depth) * t * g);
        // The sight lines leave the row: nothing there can hide the point.
        if (x - t < first || x + t > last) break;
        const bool seen = RowDepths[static_cast<std::size_t>(x - t)] < zt && RowDepths[static_cast<std::size_t>(x + t)] < zt;
        StereoVisible = seen ? 255 : 0;
        ++t;
    } while (StereoVisible != 0 && zt <= 255);
    return p;
}

std::int16_t& Link(int x) { return StereoLinks[static_cast<std::size_t>(x)]; }

void ResetLinks(int first, int last) {
    for (int x = first; x <= last; ++x) Link(x) = static_cast<std::int16_t>(x);
}

void WriteRowPixel(int x) {
    const auto i = static_cast<std::size_t>(x);
    const std::size_t at = (static_cast<std::size_t>(CurrentRow) * static_cast<std::size_t>(ImageWidth) + i) * 3;
    if (x < 0 || x >= ImageWidth || CurrentRow < 0 || at + 2 >= ImageBuffer.size()) return;
    ImageBuffer[at] = RowBufferR[i], ImageBuffer[at + 1] = RowBufferG[i], ImageBuffer[at + 2] = RowBufferB[i];
}

// The cap keeps a draw of 1 from giving 256, which would wrap to 0 as a byte.
int RandomByte() { return std::min(static_cast<int>(NextRandom() * 256), 255); }

}  // namespace

void BuildStereogramRow() {
    const int first = ViewRectLeft[0], last = ViewRectRight[0];
    if (last < first || first < 0) return;
    // The buffers are indexed by picture column, not from the view's left edge, hence last + 1
    // entries.
    const std::size_t columns = static_cast<std::size_t>(last) + 1;
    for (auto* row : {&RowBufferR, &RowBufferG, &RowBufferB})
        if (row->size() < columns) row->resize(columns);
    if (StereoLinks.size() < columns) StereoLinks.resize(columns);
    RowDepths.assign(RowBufferR.begin(), RowBufferR.begin() + static_cast<std::ptrdiff_t>(columns));

    const int middle = (last - first + 1) / 2;
    const int eyes = EyeSeparation();
    const double mu = PlaneDistance();
    const double g = 2 / (mu * eyes / 255);
    const bool testHidden = CurrentRow >= ObjectsTopRow && CurrentRow <= ObjectsBottomRow;

    ResetLinks(first, last);
    for (int x = first; x <= last; ++x) {
        Pair p = SeparatedPair(x, first, last, mu, eyes, g, testHidden);
        if (StereoVisible == 0) continue;
        int l = p.left, r = p.right, k = Link(l);
        // Merges the pair into the existing chain, keeping its links in column order. If 10
        // already links to 70 and the pair is 10, 60, then 10 is relinked to 60 and the loop ends
        // with 60 to be linked to 70.
        while (k != l && k != r) {
            if (k < r) {
                l = k;
                k = Link(l);
            } else {
                Link(l) = static_cast<std::int16_t>(r);
                l = r;
                r = k;
                k = Link(l);
            }
        }
        // The left half is coloured first, so a link to a column beyond the middle would copy a
        // colour not yet made; such a link is stored the other way round.
        if (r > middle)
            Link(r) = static_cast<std::int16_t>(l);
        else
            Link(l) = static_cast<std::int16_t>(r);
    }
    ColorStereogramColumns(0, first, middle);

    // Only the left half is reset: its colours are final and its columns end the chains, while
    // right columns keep the leftward links made above.
    ResetLinks(first, middle);
    for (int x = last; x > middle; --x) {
        Pair p = SeparatedPair(x, first, last, mu, eyes, g, testHidden);
        if (StereoVisible == 0) continue;
        int l = p.left, r = p.right, k = Link(r);
        while (k != l && k != r) {
            if (k > l) {
                r = k;
                k = Link(r);
            } else {
                Link(r) = static_cast<std::int16_t>(l);
                r = l;
                l = k;
                k = Link(r);
            }
        }
        Link(r) = static_cast<std::int16_t>(l);
    }
    ColorStereogramColumns(1, middle + 1, last);
}

void ColorStereogramColumns(int direction, int first, int last) {
    const int count = last - first + 1;
    for (int i = 0; i < count; ++i) {
        // Links point right in the left half and left in the right half, so this order colours the
        // source of a copy first.
        const int x = direction == 0 ? last - i : first + i;
        const auto ix = static_cast<std::size_t>(x);
        const int linked = Link(x);
        if (linked == x) {
            StereogramDotColor(x);
        } else {
            const auto from = static_cast<std::size_t>(linked);
            RowBufferR[ix] = RowBufferR[from], RowBufferG[ix] = RowBufferG[from], RowBufferB[ix] = RowBufferB[from];
        }
        WriteRowPixel(x);
    }
}

void StereogramDotColor(int column) {
    switch (AutostereoMode) {
    case 0:
        PixelRed = static_cast<std::uint8_t>(RandomByte());
        PixelGreen = static_cast<std::uint8_t>(RandomByte());
        PixelBlue = static_cast<std::uint8_t>(RandomByte());
        break;
    case 1:
        PixelRed = PixelGreen = PixelBlue = static_cast<std::uint8_t>(RandomByte());
        break;
    case 2:
        PixelRed = PixelGreen = PixelBlue = NextRandom() < 0.5 ? 0 : 255;
        break;
    case 3:
        StereogramTileColor(column);
        break;
    // Other modes keep the previous PixelRed, PixelGreen and PixelBlue, which are still stored
    // below.
    default:
        break;
    }
    const auto i = static_cast<std::size_t>(column);
    RowBufferR[i] = PixelRed, RowBufferG[i] = PixelGreen, RowBufferB[i] = PixelBlue;
}

void StereogramTileColor(int column) {
    const int w = LoadedBitmapWidth.Upper(0) >= 0 ? LoadedBitmapWidth(0, 0) : 0;
    const int h = LoadedBitmapHeight.Upper(0) >= 0 ? LoadedBitmapHeight(0, 0) : 0;
    const std::uint8_t* pixels = LoadedBitmapPixels.Upper(0) >= 0 ? PictureBlockData(LoadedBitmapPixels(0, 0)) : nullptr;
    if (w <= 0 || h <= 0 || pixels == nullptr) return;
    const int x = column, y = CurrentRow;
    // Half the eye separation, the repeat distance at depth 0: resolution 72 gives 90 columns.
    const int e = std::max(1, static_cast<int>(std::nearbyint(Resolution() * 2.5 / 2)));
    auto scaled = [](int v, int size, int span) { return static_cast<int>(std::nearbyint(static_cast<double>(v) * size / span)); };
    int bx = 0, by = 0;
    if (AutostereoTile != 1) {
        bx = scaled(x, w, std::max(ImageWidth, 1));
        by = scaled(y, h, std::max(ImageHeight, 1));
    } else if (AutostereoTileMode == 0) {
        bx = x % w;
        by = y % h;
    } else if (AutostereoTileMode == 1) {
        bx = scaled(x % e, w, e);
        by = y;
    } else {
        bx = scaled(x % e, w, e);
        by = scaled(y % e, h, e);
    }
    // Rounding can reach the size itself: column 89 of a 90-column span over 10 pixels gives 10,
    // kept to 9. An unrepeated y below the picture takes its last row.
    bx = std::clamp(bx, 0, w - 1);
    by = std::clamp(by, 0, h - 1);
    const std::size_t at = (static_cast<std::size_t>(by) * static_cast<std::size_t>(w) + static_cast<std::size_t>(bx)) * 3;
    if (at + 2 >= PictureBlockSize(LoadedBitmapPixels(0, 0))) return;
    PixelRed = pixels[at], PixelGreen = pixels[at + 1], PixelBlue = pixels[at + 2];
}
