// The picture in the render window (or an editor's preview), and the end of a render's display.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "materials/material_editor_state.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/image/image_dc.h"
#include "platform/sys/clock.h"
#include "platform/ui/window.h"
#include "project/scene_clear.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "ui/draw_primitives.h"
#include "ui/messages.h"
#include "viewport/viewport_settings.h"

namespace {

// Rows first..last of the preview; first < 0: the whole preview.
void DrawPreviewRows(int first, int last) {
    const int w = PreviewWidth, h = PreviewHeight;
    // While a preview renders, its picture is the render's ImageBuffer.
    const std::vector<std::uint8_t>& pixels = PreviewBuffer.empty() ? ImageBuffer : PreviewBuffer;
    if (w <= 0 || h <= 0 || pixels.size() < std::size_t(w) * h * 3) return;
    if (!plat::WindowExists(PreviewWindow)) return;
    plat::Dc& dc = plat::WindowDC(PreviewWindow);
    if (first < 0) {
        plat::ISDrawRGBCrop(&dc, pixels.data(), w, h, 0, 0, 0, 0, w, h, 0);
        return;
    }
    last = std::min(last, h - 1);
    if (first <= last) plat::ISDrawRGBCrop(&dc, pixels.data(), w, h, 0, first, 0, first, w, last - first + 1, 0);
}

// One direction of the placement: a picture larger than the area shows from the scroll position
// on; a smaller one is centred.
struct Span {
    int source = 0, length = 0, dest = 0;
};

Span Place(int area, int picture, int scroll) {
    if (area < picture) return {scroll, std::min(picture - scroll, area), 0};
    return {0, picture, (area - picture) / 2};
}

// Rows first..last of the picture; first < 0: the whole picture.
void DrawPictureRows(int first, int last) {
    if (EditorPreviewRender) {
        DrawPreviewRows(first, last);
        return;
    }
    if (!RenderWindowOpen || !plat::WindowExists(RenderWindowHandle) || plat::IsMinimized(RenderWindowHandle))
        return;
    const int w = RenderWindowImageWidth, h = RenderWindowImageHeight;
    if (w <= 0 || h <= 0 || ImageBuffer.size() < std::size_t(w) * h * 3) return;
    const plat::Rect area = RenderPictureArea();
    const int cw = area.Width(), ch = area.Height();
    if (ch <= 0 || cw <= 0) return;
    const int py = RenderScrollY();
    const Span across = Place(cw, w, RenderScrollX());
    const Span down = Place(ch, h, py);
    plat::Dc& dc = plat::WindowDC(RenderWindowHandle);
    if (RenderWindowBlank) {
        if (QuickRenderMode && RenderRunning) return;
        FillRectColor(dc, 0, across.dest, down.dest, across.dest + across.length - 1, down.dest + down.length - 1);
        return;
    }
    if (first < 0) {
        plat::ISDrawRGBCrop(&dc, ImageBuffer.data(), w, h, across.dest, down.dest, across.source, down.source,
                            across.length, down.length, 0);
        return;
    }
    // Picture row r lands at r + offset; only the rows landing in the area are drawn.
    const int offset = ch < h ? -py : (ch - h) / 2;
    first = std::max(first, -offset);
    last = std::min({last, h - 1, ch - 1 - offset});
    if (first > last) return;
    plat::ISDrawRGBCrop(&dc, ImageBuffer.data(), w, h, across.dest, first + offset, across.source, first, across.length,
                        last - first + 1, 0);
}

}  // namespace

void DrawRenderImage(int row) { DrawPictureRows(row, row); }

void DrawRenderRows(int first, int last) {
    if (first >= 0 && first <= last) DrawPictureRows(first, last);
}

bool CaptureDCToImage(const plat::Dc* dc) {
    const int w = RenderWindowImageWidth, h = RenderWindowImageHeight;
    if (w <= 0 || h <= 0) return false;
    // Into a buffer of its own first, so that a failure leaves the picture as it was.
    std::vector<std::uint8_t> taken(std::size_t(w) * h * 3);
    if (!plat::ISDCToRGB(dc, 0, 0, w, h, taken.data())) {
        QueueImageLibraryMessage();
        return false;
    }
    ImageBuffer.swap(taken);
    return true;
}

void FinishRenderDisplay() {
    const bool stillPreview = QuickRenderMode && !AnimationRenderActive;
    if (QuickRenderMode) {
        if (OpenGLOn && PreviewBitmap) {
            if (stillPreview) CaptureDCToImage(MainWindowDC);
            if (MainWindowDC) MainWindowDC->Select(PreviewBitmapReplaced);
            plat::DeleteObject(PreviewBitmap);
            PreviewBitmap = PreviewBitmapReplaced = 0;
            DrawDC = nullptr;
        }
        if (stillPreview) {
            DrawRenderImage(-1);
            RenderElapsed = plat::TickCount() - RenderStartTick;
        }
    }
    PictureRendered = 255;  // the project's thumbnail is made from it
    if (!stillPreview) EnableMainWindowForRender(true);
}
