#include "viewport/viewport_draw.h"

#include <chrono>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "animation/key_ease.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/desk_hooks.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/viewport_layout.h"
#include "environment/active_lights.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "platform/gfx/dc.h"
#include "platform/image/codec.h"
#include "platform/image/image_dc.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "render/render_settings.h"
#include "render/render_visibility.h"
#include "tools/tool_settings.h"
#include "ui/draw_pointer.h"
#include "ui/draw_primitives.h"
#include "ui/messages.h"
#include "viewport/camera_shaded.h"
#include "viewport/camera_view.h"
#include "viewport/motion_paths.h"
#include "viewport/opengl_setup.h"
#include "viewport/plane_layers.h"
#include "viewport/plane_view.h"
#include "viewport/raster_picture.h"
#include "viewport/tool_overlays.h"
#include "viewport/viewport_later.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"
#include "viewport/viewport_windows.h"

namespace {

bool GLMode() { return OpenGLOn != 0; }

// The slot's rectangle tables from the window's client rectangle.
void FillViewRect(int n, plat::WindowId window) {
    const plat::Rect c = plat::GetClientRect(window);
    ViewRectLeft[n] = c.left;
    ViewRectTop[n] = c.top;
    ViewRectRight[n] = c.right - 1;
    ViewRectBottom[n] = c.bottom - 1;
    ViewCenterX[n] = c.Width() / 2;
    ViewCenterY[n] = c.Height() / 2;
}

void CopyViewRect(int from, int to) {
    ViewCenterX[to] = ViewCenterX[from];
    ViewCenterY[to] = ViewCenterY[from];
    ViewRectLeft[to] = ViewRectLeft[from];
    ViewRectTop[to] = ViewRectTop[from];
    ViewRectRight[to] = ViewRectRight[from];
    ViewRectBottom[to] = ViewRectBottom[from];
}

// A plane view's picture under the moved objects of a drag, and what it was drawn for.
struct KeptPicture {
    std::vector<std::uint8_t> rgb;
    bool valid = false;
    int from = 0, width = 0, height = 0, viewType = 0, shading = 0, lines = 0, objects = 0, group = 0;
    double zoom = 0, pan[3] = {0, 0, 0};
    bool Matches(const KeptPicture& o) const {
        return from == o.from && width == o.width && height == o.height && viewType == o.viewType &&
               shading == o.shading && lines == o.lines && objects == o.objects && group == o.group &&
               zoom == o.zoom && pan[0] == o.pan[0] && pan[1] == o.pan[1] && pan[2] == o.pan[2];
    }
};

KeptPicture KeptPictures[11];

// The points of objects `from`..ObjectCount: the smallest and the largest index among them.
struct PointSpan {
    int first = 0, last = -1;
    bool operator==(const PointSpan&) const = default;
};

PointSpan PointsFrom(int from) {
    PointSpan s{INT32_MAX, -1};
    for (int n = from; n <= ObjectCount; ++n)
        if (ObjectLastPoint[n] >= ObjectFirstPoint[n]) {
            s.first = std::min(s.first, ObjectFirstPoint[n]);
            s.last = std::max(s.last, ObjectLastPoint[n]);
        }
    return s.last < 0 ? PointSpan{} : s;
}

// Whether the tables hold the cull codes of objects `from`..ObjectCount and the projection of the
// points in span, so that both can be kept and compared.
bool ProjectionFits(int from, const PointSpan& span) {
    if (from < 1 || from > ObjectCount || static_cast<std::size_t>(ObjectCount) >= ObjectFrustumCode.size()) return false;
    const auto last = static_cast<std::size_t>(std::max(span.last, 0));
    return span.first >= 0 && last < ScratchIntA.size() && last < ScratchIntB.size() && last < MeshMarkByte.size();
}

// The projection a plane view's drag step drew its objects from `from` on with: their cull codes
// and their points' columns, rows and outside marks; and the picture the step left, its layers
// over the wires included. The wires of those objects are made of nothing else, so a step that
// leaves all of it as it was leaves the picture as it was.
struct StepProjection {
    std::vector<std::uint8_t> codes, marks, picture;
    std::vector<std::int32_t> columns, rows;
    PointSpan span;
    bool valid = false;

    template <class Column>
    static bool SameAs(const Column& now, const Column& kept, const PointSpan& span) {
        return std::equal(kept.begin(), kept.end(), now.begin() + span.first);
    }
    // Whether the projection now is the one kept; the tables fit `from` and `now`.
    bool Same(int from, const PointSpan& now) const {
        if (!valid || !(now == span) || codes.size() != static_cast<std::size_t>(ObjectCount - from + 1) ||
            !std::equal(codes.begin(), codes.end(), ObjectFrustumCode.begin() + from))
            return false;
        return SameAs(ScratchIntA, columns, span) && SameAs(ScratchIntB, rows, span) && SameAs(MeshMarkByte, marks, span);
    }
    void Keep(int from, const PointSpan& now) {
        span = now;
        codes.assign(ObjectFrustumCode.begin() + from, ObjectFrustumCode.begin() + ObjectCount + 1);
        columns.assign(ScratchIntA.begin() + span.first, ScratchIntA.begin() + span.last + 1);
        rows.assign(ScratchIntB.begin() + span.first, ScratchIntB.begin() + span.last + 1);
        marks.assign(MeshMarkByte.begin() + span.first, MeshMarkByte.begin() + span.last + 1);
        valid = true;
    }
};

StepProjection StepProjections[11];

KeptPicture KeptPictureKey(const ViewportRecord& r) {
    KeptPicture k;
    k.from = DragRedrawFirstObject;
    k.width = r.ClientWidth, k.height = r.ClientHeight;
    k.viewType = r.ViewType, k.shading = r.Shading, k.lines = r.Lines;
    k.objects = ObjectCount, k.group = ObjectGroup;
    k.zoom = Zoom, k.pan[0] = ViewPanX, k.pan[1] = ViewPanY, k.pan[2] = ViewPanZ;
    return k;
}

// True when slot n is drawn now over (or makes) a kept picture.
bool DrawsOverKeptPicture(int n, const ViewportRecord& r) {
    return DragRedrawFirstObject > 0 && n < static_cast<int>(std::size(KeptPictures)) && !GLMode() &&
           r.ViewType >= 1 && r.ViewType <= 6 && r.Shading <= 1 && !BoxesWhilePanning;
}

// The own rasteriser's wires of a drag step: the moved objects and those after them over the
// kept picture when it was made for this view as it is, else the whole view, keeping the picture.
// False when the picture the last step left is this step's, which then stands in the picture
// again: made over the kept picture from the same projection, without normals (drawn from the
// facets' world points). DrawPlaneView keeps the picture of a step once its layers are drawn.
bool DrawWiresOverKeptPicture(int n, const ViewportRecord& r) {
    KeptPicture& kept = KeptPictures[n];
    StepProjection& projection = StepProjections[n];
    KeptPicture key = KeptPictureKey(r);
    const PointSpan span = key.from >= 1 && key.from <= ObjectCount ? PointsFrom(key.from) : PointSpan{};
    const bool fits = ProjectionFits(key.from, span);
    if (kept.valid && kept.Matches(key) && kept.rgb.size() == r.ColorBuffer.size()) {
        if (fits && r.Normals == 0 && projection.Same(key.from, span) && projection.picture.size() == r.ColorBuffer.size()) {
            std::copy(projection.picture.begin(), projection.picture.end(),
                      ViewportRecordTable[static_cast<std::size_t>(n)].ColorBuffer.begin());
            return false;
        }
        std::copy(kept.rgb.begin(), kept.rgb.end(), ViewportRecordTable[static_cast<std::size_t>(n)].ColorBuffer.begin());
        DrawPlaneWireframeFrom(key.from, 0, nullptr);
    } else {
        key.rgb = std::move(kept.rgb);
        key.rgb.clear();
        DrawPlaneWireframeFrom(1, key.from, &key.rgb);
        key.valid = !key.rgb.empty() && key.rgb.size() == r.ColorBuffer.size();
        kept = std::move(key);
    }
    projection.valid = false;
    if (fits && kept.valid) projection.Keep(kept.from, span);
    return true;
}

void DrawPlaneView(int n, const ViewportRecord& r) {
    ComputeViewOrigin(n);
    ComputeViewWorldRect();
    const bool gl = GLMode();
    bool shaded = false;
    if (BoxesWhilePanning) {
        DrawObjectBoxes();
    } else if (r.Shading <= 1) {
        ProjectPlaneViewPoints();
        if (gl) DrawPlaneWireframeGL();
        else if (!DrawsOverKeptPicture(n, r)) DrawPlaneWireframe();
        else if (!DrawWiresOverKeptPicture(n, r)) return;  // the last step's picture, layers and all
    } else {
        if (r.Shading >= 3) CollectActiveLights();
        ShadedCameraDrawing = 255;
        ProjectPlaneViewPoints();
        if (gl) {
            GLSetDepthTest(true);
            DrawPlaneSolidGL();
        } else {
            DrawPlaneSolid();
        }
        DimHiddenOverlay = 255;
        shaded = true;
    }
    DrawLightGizmos();
    if (CurrentFrame > 0) DrawMotionPaths(0);
    if (gl) {
        if (shaded) GLSetDepthTest(false);
        GLFinish();
    }
    ShadedCameraDrawing = 0;
    DimHiddenOverlay = 0;
    DrawWorldLimitShading();
    DrawAxisTripod();
    if (n < static_cast<int>(std::size(StepProjections)) && StepProjections[n].valid)
        StepProjections[n].picture = r.ColorBuffer;
}

void DrawCameraView(int n, plat::WindowId window, const ViewportRecord& r) {
    CopyViewRect(n, 0);
    UpdateProjectionConstants();
    ViewportOutputOn = 0;
    DrawCameraViewports(window);
    ViewportOutputOn = 255;
    QuickRenderMode = 255;
    HideNonRenderObjects(1);
    if (r.Shading <= 1) {
        DrawObjectsWireframe();
        TransformWireframeSceneToWorld();
    } else {
        if (r.Shading >= 3) CollectActiveLights();
        ShadedCameraDrawing = 255;
        if (GLMode()) DrawObjectsShadedGL();
        else DrawObjectsShaded();
        TransformSceneToWorld();
        ShadedCameraDrawing = 0;
    }
    HideNonRenderObjects(0);
    QuickRenderMode = 0;
}

// The screen pixels of the last picture shown in each slot, kept from one showing to the next: a
// redraw converts into them without allocating and clearing a bitmap of the view's size each
// time, also when the views of a layout differ in size.
plat::Bitmap ShownPixels[11];

// The w x h picture of RGB bytes copied to the top-left corner of dc, as one block, through the
// screen pixels `shown`.
void ShowPicture(plat::Dc& dc, plat::Bitmap& shown, const std::uint8_t* rgb, int w, int h) {
    if (!plat::image::SizeOk(w, h)) return;
    if (shown.Width() != w || shown.Height() != h) shown.Resize(w, h);
    static_assert(plat::PixelRgb(1, 2, 3) == 0x010203u);  // RgbRowToPixels' pixels
    for (int y = 0; y < h; ++y)
        RgbRowToPixels(rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3, shown.Row(y), w);
    plat::Dc* source = plat::CreateSurfaceDc(&shown);
    dc.BitBlt(0, 0, w, h, source, 0, 0, plat::RopSrcCopy);
    plat::DeleteDc(source);
}

// The back buffer into the window (also the copy of a clean window); in OpenGL mode the client
// rectangle from the DC that holds the slot's GL bitmap, which then gets its previous bitmap back.
void ShowBackBuffer(plat::WindowId window, const ViewportRecord& r, plat::Dc* glDc, plat::GdiHandle previousBitmap) {
    plat::Dc& dc = plat::WindowDC(window);
    if (!GLMode()) {
        const std::size_t size = static_cast<std::size_t>(r.ClientWidth) * static_cast<std::size_t>(r.ClientHeight) * 3;
        if (r.ClientWidth > 0 && r.ClientHeight > 0 && r.ColorBuffer.size() >= size)
            ShowPicture(dc, ShownPixels[std::clamp(ViewportIndexOfWindow(window), 0, 10)], r.ColorBuffer.data(),
                        r.ClientWidth, r.ClientHeight);
        return;
    }
    if (r.GlBitmap == 0 || !glDc) return;
    const plat::Rect c = plat::GetClientRect(window);
    dc.BitBlt(c.left, c.top, c.Width(), c.Height(), glDc, c.left, c.top, plat::RopSrcCopy);
    if (previousBitmap) glDc->Select(previousBitmap);
}

// The copy of a clean window, from the GL bitmap selected into BitmapDc, or the picture.
void CopyCleanWindow(plat::WindowId window, const ViewportRecord& r) {
    plat::GdiHandle previous = 0;
    if (GLMode() && r.GlBitmap != 0 && BitmapDc) previous = BitmapDc->Select(static_cast<plat::GdiHandle>(r.GlBitmap));
    ShowBackBuffer(window, r, BitmapDc, previous);
}

// The view drawn into the back buffer and shown.
void RenderAndShow(int n, plat::WindowId window, ViewportRecord& r) {
    ViewportDirty[n] = false;
    if (!DrawsOverKeptPicture(n, r) && n < static_cast<int>(std::size(KeptPictures)))
        KeptPictures[n].valid = StepProjections[n].valid = false;
    if (!InteractiveRedraw) SetMousePointer(2);
    plat::GdiHandle previous = 0;
    if (GLMode() && r.GlBitmap != 0 && MainWindowDC) {
        previous = MainWindowDC->Select(static_cast<plat::GdiHandle>(r.GlBitmap));
        DrawDC = MainWindowDC;
    } else {
        DrawDC = &plat::WindowDC(window);
    }
    if (r.ViewType >= 1 && r.ViewType <= 6)
        DrawPlaneView(n, r);
    else
        DrawCameraView(n, window, r);
    ++ViewportRenderCount;
    ShowBackBuffer(window, r, MainWindowDC, previous);
    DrawDC = nullptr;
    if (!InteractiveRedraw) SetMousePointer(0);
}

// The layers that live only on the window.
void DrawOnWindowLayers(int n, plat::WindowId window) {
    DrawDC = &plat::WindowDC(window);
    ComputeViewOrigin(n);
    if (CurrentFrame > 0) DrawMotionPaths(1);
    DrawCameraGizmo();
    DrawDC = nullptr;
    if (!SuppressViewOverlay) {
        ComputeViewOrigin(n);
        DrawToolOverlays(window);
    }
}

// An OpenGL error switches OpenGL off for good.
void CheckOpenGLError() {
    if (RenderRunning || !GLMode()) return;
    LastGLError = GLGetError();
    if (LastGLError == 0) return;
    QueueOpenGLErrorMessage(LastGLError);
    OpenGLOn = 0;
    if (MainMenuBar) plat::CheckMenuItem(MainMenuBar, CommandOpenGL, false);
    ReleaseOpenGL();
    CallDeskHook(DeskHooks.SaveSettingsFile, 0);
    RemakeViewportBuffers();  // the own rasteriser needs its pictures from the next drawing on
}

// The drawing of one slot's window.
void DrawSlot(int n, plat::WindowId window) {
    if (plat::IsMinimized(window)) {
        ViewportDirty[n] = false;
        CheckOpenGLError();
        return;
    }
    ViewportRecord& r = ViewportRecordTable[n];
    if (!RenderRunning) CurrentViewport = n;
    CurrentViewType = r.ViewType;
    FillViewRect(n, window);
    const bool needsDrawing = ViewportDirty[n] || (GLMode() && r.GlBitmap == 0);
    if (!needsDrawing) {
        CopyCleanWindow(window, r);
    } else if (RenderRunning) {
        FillRectColor(plat::WindowDC(window), plat::Rgb(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue),
                      ViewRectLeft[n], ViewRectTop[n], ViewRectRight[n], ViewRectBottom[n]);
    } else {
        RenderAndShow(n, window, r);
    }
    if (r.ViewType >= 1 && r.ViewType <= 6 && !RenderRunning) DrawOnWindowLayers(n, window);
    CheckOpenGLError();
}

}  // namespace

void DrawViewport(plat::WindowId window) {
    NormalLength = 15;
    const int n = ViewportIndexOfWindow(window);
    if (ViewportCount == 0 || n == 0 || !plat::WindowExists(window)) {
        CheckOpenGLError();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    DrawSlot(n, window);
    if (n < static_cast<int>(std::size(ViewportDrawNanoseconds)))
        ViewportDrawNanoseconds[n] += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

void DropKeptViewPictures() {
    for (KeptPicture& k : KeptPictures) k.valid = false;
    for (StepProjection& p : StepProjections) p.valid = false;
}

void BlitViewportBackdrop() {
    if (!GLMode() || !DrawDC) return;
    if (CurrentViewport < 0 || CurrentViewport >= static_cast<int>(ViewportRecordTable.size())) return;
    const ViewportRecord& r = ViewportRecordTable[CurrentViewport];
    if (!r.BackdropOn || r.BackdropPixels.empty()) return;
    // The backdrop is kept as RGB bytes; drawn at the corner, they give the pixels of a block copy.
    const int n = CurrentViewport;
    const int x = (ViewRectRight[n] - r.BackdropWidth - ViewRectLeft[n] + 1) / 2;
    const int y = (ViewRectBottom[n] - r.BackdropHeight - ViewRectTop[n] + 1) / 2;
    plat::ISDrawRGBCrop(DrawDC, r.BackdropPixels.data(), r.BackdropWidth, r.BackdropHeight, x, y, 0, 0, r.BackdropWidth,
                        r.BackdropHeight, 0);
}

bool IsObjectHiddenAtFrame(int n) {
    if (CurrentFrame <= 0 || n < 1) return false;
    const int o = n - 1, track = 4;
    if (o > TrackKeyCount.Upper(0) || TrackKeyCount.Upper(1) < track) return false;
    const int count = TrackKeyCount(o, track);
    if (count <= 0 || count > KeyFrame.Upper(0) || o > KeyFrame.Upper(1) || o > KeyOff.Upper(1)) return false;
    return KeyOff(FindKeySpan(n, track).earlier, o) == 0;
}
