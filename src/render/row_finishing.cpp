/*
 * Turns the row state gathered by the scan-line renderer into bytes of ImageBuffer. A row begins
 * with StartScanlineRow, is filled through the shared row buffers, coverage codes and column
 * limits, and ends in PostProcessScanline, which picks background, opaque colour or blended layers
 * for each column. Colours on their way through sky and fog travel in the shared ResultColorR, G
 * and B, so these functions overwrite them.
 */
#include "render/row_finishing.h"

#include <cmath>
#include <cstddef>

#include "desk/viewport_layout.h"
#include "model/scene_tables.h"  // FarDistance
#include "raytrace/hit_search.h"  // RowCoverage
#include "raytrace/ray_state.h"  // ResultColorR..
#include "render/pixel_layers.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/scanline_state.h"
#include "render/sky_frame.h"
#include "shading/fog.h"
#include "shading/sky.h"
#include "shading/star_field.h"  // PixelRed..Blue
#include "viewport/raster_picture.h"  // RasterByte

namespace {

bool BackgroundShown() { return (RenderFlags[0] & 1) != 0; }

bool FogOn() { return (GroundFogActive & 1) || (AtmosphericFogActive & 1); }

// A 0..1 channel as a byte: x 255 rounded, kept to 0..255.
std::uint8_t ChannelByte(double v) { return RasterByte(v * 255); }

// Pixel (c, r) of ImageBuffer, or null outside the picture.
std::uint8_t* PixelAt(int c, int r) {
    // With ImageWidth 4, pixel (2, 1) starts at byte (1 * 4 + 2) * 3 = 18. The size test also
    // covers a buffer smaller than the picture's dimensions.
    if (c < 0 || r < 0 || c >= ImageWidth || r >= ImageHeight) return nullptr;
    const std::size_t at = (static_cast<std::size_t>(r) * ImageWidth + c) * 3;
    return at + 3 <= ImageBuffer.size() ? ImageBuffer.data() + at : nullptr;
}

void WritePixel(int c, int r, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (std::uint8_t* p = PixelAt(c, r)) p[0] = red, p[1] = green, p[2] = blue;
}

void WriteBackgroundColumns(int first, int last, int r) {
    for (int c = first; c <= last; ++c) WriteBackgroundPixel(c, r);
}

// One opaque point: the row buffer's bytes, fogged from the camera to the point when fog is on.
void WriteOpaqueColumn(int c, int r) {
    const bool fog = FogOn();
    // With neither fog nor depth wanted the distance is not needed, so the stored bytes go
    // straight to the picture.
    if (!fog && !(DepthBufferNeeded & 1)) {
        WritePixel(c, r, RowBufferR[c], RowBufferG[c], RowBufferB[c]);
        return;
    }
    // The caches hold the point as x in C, y in B and z in A, the order StoreOpaqueRowPoint writes
    // them in; the distance is measured from the origin.
    const double x = RowCacheC[c], y = RowCacheB[c], z = RowCacheA[c];
    const double d = std::sqrt(x * x + y * y + z * z);
    if (DepthBufferNeeded & 1) StoreDepth(c, r, d);
    if (!fog) {
        WritePixel(c, r, RowBufferR[c], RowBufferG[c], RowBufferB[c]);
        return;
    }
    // The fog works on channels of 0..1, so the bytes are scaled down here and turned back into
    // bytes afterwards.
    ResultColorR = RowBufferR[c] / 255.0;
    ResultColorG = RowBufferG[c] / 255.0;
    ResultColorB = RowBufferB[c] / 255.0;
    ApplyFogToScanlinePixel(d, 0, 0, 0, x, y, z);
    WritePixel(c, r, ChannelByte(ResultColorR), ChannelByte(ResultColorG), ChannelByte(ResultColorB));
}

void WriteCoveredRange(int r) {
    const bool shown = BackgroundShown();
    int right = RowRightColumn;
    if (right > ImageWidth - 1) right = ImageWidth - 1;
    if (shown && RowLeftColumn > 0) WriteBackgroundColumns(0, RowLeftColumn - 1, r);
    for (int c = RowLeftColumn < 0 ? 0 : RowLeftColumn; c <= right; ++c) {
        // Code 0 is an uncovered column and 1 an opaque point alone; other codes, such as 3 for an
        // opaque point in a column already marked 2, need the layers resolved. With the background
        // off, an uncovered pixel keeps what ImageBuffer held.
        switch ((*RowCoverage)[c]) {
            case 0:
                if (shown) WriteBackgroundPixel(c, r);
                break;
            case 1:
                WriteOpaqueColumn(c, r);
                break;
            default:
                ResolvePixelColumn(c, r);
                WritePixel(c, r, PixelRed, PixelGreen, PixelBlue);
                break;
        }
    }
    if (shown && RowRightColumn < ViewRectRight[0]) WriteBackgroundColumns(RowRightColumn + 1, ViewRectRight[0], r);
}

}  // namespace

void StartScanlineRow(int r) {
    ScanlineRow = static_cast<std::int16_t>(r);
    RowLeftColumn = ImageWidth;
    RowRightColumn = 1;
    RowTouched = 0;
}

void WriteBackgroundPixel(int c, int r) {
    // Tested before the colour is computed, so a pixel outside the picture leaves ResultColorR, G
    // and B untouched.
    std::uint8_t* p = PixelAt(c, r);
    if (!p) return;
    BackgroundColorAt(static_cast<std::int16_t>(c), static_cast<std::int16_t>(r));
    p[0] = ChannelByte(ResultColorR);
    p[1] = ChannelByte(ResultColorG);
    p[2] = ChannelByte(ResultColorB);
}

void StoreDepth(int c, int r, double distance) {
    if (c < 0 || r < 0 || c > DepthBuffer.Upper(0) || r > DepthBuffer.Upper(1)) return;
    // With FarDistance 1000 the limit is 999: 998.6 rounds to 999 and is stored so, and 5000 is
    // stored as 999 too. Comparing as double before the cast keeps huge distances from overflowing
    // the 32-bit value.
    const double limit = static_cast<double>(FarDistance) - 1;
    const double d = std::round(distance);
    DepthBuffer(c, r) = static_cast<std::int32_t>(d < limit ? d : limit);
}

void FillScanlineBackgroundRows(int first, int last) {
    for (int r = first; r <= last; ++r) {
        WriteBackgroundColumns(ViewRectLeft[0], ViewRectRight[0], r);
        DrawRenderImage(r);
        UpdateRenderProgress(r);
        // Looked at after the row is written and shown, so a cancel already pending still lets the
        // first row through.
        if (CancelMark == "Q") return;
    }
}

void PostProcessScanline(int r) {
    // RowLeftColumn still at ImageWidth means that no column was recorded since StartScanlineRow.
    // Such a row becomes background throughout, or stays as it is when the background is off.
    if ((RowTouched & 1) && RowLeftColumn < ImageWidth) {
        WriteCoveredRange(r);
    } else if (BackgroundShown()) {
        WriteBackgroundColumns(ViewRectLeft[0], ViewRectRight[0], r);
    }
}
