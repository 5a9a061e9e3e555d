// The two ways of drawing the plane views' wires: into the own rasteriser's picture, and with
// OpenGL into the viewport's bitmap (the background layers there drawn with GDI on DrawDC).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "model/pool_tables.h"
#include "platform/gfx/dc.h"
#include "platform/gl/gl_surface.h"
#include "ui/draw_primitives.h"
#include "viewport/opengl_setup.h"
#include "viewport/plane_grid_tripod.h"
#include "viewport/plane_view.h"
#include "viewport/plane_wireframe.h"
#include "viewport/raster.h"
#include "viewport/raster_picture.h"
#include "viewport/view_background.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"
#include "viewport/wire_walk.h"

namespace gl = plat::gl;

namespace {

// Lines go into the picture of the slot that is current at construction, looked up once instead of
// for each line. An instance therefore serves one walk: after a change of slot, picture_ and
// dotted_ would still describe the old one.
class RasterWires final : public WireBackEnd {
public:
    explicit RasterWires(std::vector<std::uint8_t>* keep = nullptr) : keep_(keep) {
        hasPicture_ = CurrentRasterPicture(picture_, false);
        if (hasPicture_) dotted_ = DottedAreaOf(picture_);
    }
    // The walk calls this just before it reaches object keepAt, so the copy holds the background
    // and what was drawn of the objects before it. The assignment copies the whole buffer; without
    // a target or with a slot number out of range nothing happens.
    void KeepPicture() override {
        if (keep_ && CurrentViewport >= 0 && CurrentViewport < static_cast<int>(ViewportRecordTable.size()))
            *keep_ = ViewportRecordTable[CurrentViewport].ColorBuffer;
    }
    void PrepareSurface() override {
        SetRasterColor(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
        DrawViewBackground();
    }
    void SetColor(const WireColor& c) override { SetRasterColor(c.R, c.G, c.B); }
    void Line(int x1, int y1, int x2, int y2, bool clip) override {
        if (hasPicture_) DrawLine2DInto(picture_, x1, y1, x2, y2, clip ? ClipToPicture : ClipClampEnds);
    }
    bool LinesEitherWay() const override { return WireFastPaths; }
    void Square(int x, int y, int half) override {
        if (!WireFastPaths) DrawRect2D(x - half, y - half, x + half, y + half);
        else if (hasPicture_) DrawRect2DInto(picture_, x - half, y - half, x + half, y + half);
    }
    // a, b and c are point numbers that index the projected pixels in ScratchIntA and ScratchIntB.
    // An unclipped triangle on the fast path is filled straight from them; otherwise the corners
    // pass through PolyPointListA and PolyPointListB, where ClipTriangleToView works on them.
    void StippledTriangle(int a, int b, int c, bool clip) override {
        const int corners[3] = {a, b, c};
        if (!clip && WireFastPaths) {
            if (!hasPicture_) return;
            const int xs[3] = {ScratchIntA[a], ScratchIntA[b], ScratchIntA[c]};
            const int ys[3] = {ScratchIntB[a], ScratchIntB[b], ScratchIntB[c]};
            FillTriangleDottedInto(picture_, dotted_, xs, ys);
            return;
        }
        for (int i = 0; i < 3; ++i) {
            PolyPointListA[i] = ScratchIntA[corners[i]];
            PolyPointListB[i] = ScratchIntB[corners[i]];
        }
        // Clipping can change the number of corners, so the fill takes the returned count; with
        // fewer than 3 no area is left.
        const int count = clip ? ClipTriangleToView() : 3;
        if (count >= 3) FillPolygonDotted2D(count);
    }
    void Box(int x1, int y1, int x2, int y2) override {
        DrawRect2D(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    }

private:
    std::vector<std::uint8_t>* keep_ = nullptr;
    RasterPicture picture_;  // the picture stays put while the walk draws into it
    DottedArea dotted_{};     // and so does the slot's ViewRect
    bool hasPicture_ = false;
};

// Each vertex gets its y negated, because the walk's pixel rows grow downwards and OpenGL's y axis
// points up. The clip arguments are ignored, since OpenGL cuts primitives to its view volume
// itself.
class GLWires final : public WireBackEnd {
public:
    // The background has to come before the first wire, or it would paint over the wires. The
    // stipple can stay enabled for the whole walk because it affects filled polygons, not lines;
    // FinishSurface switches it off so that later fills come out solid.
    void PrepareSurface() override {
        const ViewportRecord& r = ViewportRecordTable[CurrentViewport];
        SetPlaneViewProjectionGL(r.ClientWidth, r.ClientHeight);
        DrawGLViewBackground();
        gl::SetPolygonStipple(FacetSelectStipple().data());
        gl::Enable(gl::PolygonStipple);
    }
    void FinishSurface() override { gl::Disable(gl::PolygonStipple); }
    void SetColor(const WireColor& c) override { gl::Color3d(c.r, c.g, c.b); }
    void Line(int x1, int y1, int x2, int y2, bool) override {
        gl::Begin(gl::Lines);
        gl::Vertex2d(x1, -y1);
        gl::Vertex2d(x2, -y2);
        gl::End();
    }
    void Square(int x, int y, int half) override { Box(x - half, y - half, x + half, y + half); }
    void StippledTriangle(int a, int b, int c, bool) override {
        gl::Begin(gl::Triangles);
        for (int p : {a, b, c}) gl::Vertex2d(ScratchIntA[p], -ScratchIntB[p]);
        gl::End();
    }
    void Box(int x1, int y1, int x2, int y2) override {
        gl::Begin(gl::LineLoop);
        gl::Vertex2d(x1, -y1);
        gl::Vertex2d(x2, -y1);
        gl::Vertex2d(x2, -y2);
        gl::Vertex2d(x1, -y2);
        gl::End();
    }
};

}  // namespace

// Each row is the one above rotated right by one bit, which gives diagonal stripes with one pixel
// in eight set: 0x01010101, then 0x80808080, then 0x40404040. After 8 rows the pattern repeats, so
// the 32-row tile joins without a seam.
const std::array<std::uint32_t, 32>& FacetSelectStipple() {
    static const std::array<std::uint32_t, 32> rows = [] {
        std::array<std::uint32_t, 32> r{};
        r[0] = 0x01010101u;  // bits 0, 8, 16 and 24
        for (int y = 1; y < 32; ++y) r[y] = (r[y - 1] >> 1) | (r[y - 1] << 31);
        return r;
    }();
    return rows;
}

void DrawGLViewBackground() {
    const ViewportRecord& r = ViewportRecordTable[CurrentViewport];
    // The fill is left out only when the backdrop is larger than the client area both ways: a 640
    // x 480 picture covers a 400 x 300 view, but a 640 x 480 view is still filled first.
    const bool covered = r.BackdropOn != 0 && r.ClientWidth < r.BackdropWidth && r.ClientHeight < r.BackdropHeight;
    if (DrawDC && !covered)
        FillRectColor(*DrawDC, RgbColor(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue), 0, 0,
                      r.ClientWidth - 1, r.ClientHeight - 1);
    DrawViewportGrid();
    BlitViewportBackdrop();
}

void DrawPlaneWireframe() {
    RasterWires out;
    WalkPlaneWireframe(out);
}

// With from above 1 the walk skips PrepareSurface, so the picture must already hold the background
// and the objects before from.
void DrawPlaneWireframeFrom(int from, int keepAt, std::vector<std::uint8_t>* keep) {
    RasterWires out(keep);
    WalkPlaneWireframe(out, from, keepAt);
}

void DrawPlaneWireframeGL() {
    GLWires out;
    WalkPlaneWireframe(out);
}

void DrawObjectBoxes() {
    if (OpenGLOn) {
        GLWires out;
        WalkObjectBoxes(out);
    } else {
        RasterWires out;
        WalkObjectBoxes(out);
    }
}
