// The two ways of drawing the shaded plane views: with OpenGL into the viewport's bitmap (the
// background layers there drawn with GDI on DrawDC), and into the own rasteriser's picture and
// depth buffer, where a facet with a corner outside the client area is clipped first.
#include <vector>

#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "model/builtin_tables.h"
#include "model/pool_tables.h"
#include "platform/gl/gl_surface.h"
#include "viewport/opengl_setup.h"
#include "viewport/plane_layers.h"
#include "viewport/plane_solid.h"
#include "viewport/plane_view.h"
#include "viewport/plane_wireframe.h"
#include "viewport/raster.h"
#include "viewport/raster_picture.h"
#include "viewport/view_background.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_later.h"
#include "viewport/viewport_settings.h"

namespace gl = plat::gl;

namespace {

// Keeps two things between calls: the picture fetched by PrepareSurface, which must therefore come
// first, and the corner count left by PrepareFacet for the fill that follows. Without a picture,
// drawing falls back to the calls that take none.
class RasterSolid final : public SolidBackEnd {
public:
    void PrepareSurface() override {
        SetRasterColor(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
        DrawViewBackground();
        // Depths left from an earlier drawing would hide facets of this one.
        ClearDepthBuffer();
        hasPicture_ = CurrentRasterPicture(picture_, true);
    }
    void SetColor(const WireColor& c) override { SetRasterColor(c.R, c.G, c.B); }
    void SetStipple(int level) override {
        StippleOn = level != 0 ? 255 : 0;
        StippleLevel = static_cast<std::int16_t>(level);
    }
    bool PrepareFacet(bool outside) override {
        // Clipping changes the number of corners: a triangle with one tip cut off by an edge has
        // four. Fewer than three enclose no area, so the facet is reported as empty.
        count_ = outside ? ClipPolygonToViewWithDepth() : 3;
        return count_ >= 3;
    }
    void FillFlat() override {
        if (hasPicture_)
            FillPolygonDepthInto(picture_, count_);
        else
            FillPolygonDepth(count_);
    }
    void FillSmooth(void (*shade)(int, double (*)[3])) override {
        // count_ can exceed 3 after clipping, so the shading callback must cope with more vertices
        // than the facet had.
        FillPolygonGouraudShaded(hasPicture_ ? &picture_ : nullptr, count_, shade);
    }
    void Line(int x1, int y1, int z1, int x2, int y2, int z2, bool clip) override {
        // Clipping is requested only when the facet has a corner outside; otherwise both ends are
        // known to lie in the picture.
        DepthLine(x1, y1, z1, x2, y2, z2, clip ? ClipToPicture : ClipAsGiven);
    }
    void NormalLine(int x1, int y1, int z1, int x2, int y2, int z2) override {
        // A normal can reach past the edge even when its facet lies wholly inside, so it is
        // clipped every time.
        DepthLine(x1, y1, z1, x2, y2, z2, ClipToPicture);
    }
    void Square(int x, int y, int z, int half) override {
        if (hasPicture_)
            DrawRectDepthInto(picture_, x - half, y - half, x + half, y + half, z);
        else
            DrawRectDepth(x - half, y - half, x + half, y + half, z);
    }
    int ControlPointLift() const override { return 1; }

private:
    void DepthLine(int x1, int y1, int z1, int x2, int y2, int z2, int clipMode) const {
        if (hasPicture_)
            DrawLineDepthInto(picture_, x1, y1, z1, x2, y2, z2, clipMode);
        else
            DrawLineDepth(x1, y1, z1, x2, y2, z2, clipMode);
    }
    RasterPicture picture_;  // the picture stays put while the walk draws into it
    bool hasPicture_ = false;
    int count_ = 0;
};

// Needs a current GL context from the first call on. Screen y grows downwards and GL's upwards, so
// each vertex is sent with y negated. It keeps no state of its own between calls; colour, stipple
// and shade model live in GL.
class GLSolid final : public SolidBackEnd {
public:
    void PrepareSurface() override {
        const ViewportRecord& r = ViewportRecordTable[CurrentViewport];
        SetPlaneViewProjectionGL(r.ClientWidth, r.ClientHeight);
        gl::ClearDepthBuffer(ViewportColors(4, 1), ViewportColors(4, 2), ViewportColors(4, 3), 0);
        DrawGLViewBackground();
    }
    // Color3d expects reals from 0 to 1, so this takes the lower-case members where the rasteriser
    // takes the upper-case ones.
    void SetColor(const WireColor& c) override { gl::Color3d(c.r, c.g, c.b); }
    void SetStipple(int level) override { GLSetStippleLevel(level); }
    // GL clips primitives to the view volume itself, so a facet stays a triangle and the outside
    // flag is not needed.
    bool PrepareFacet(bool) override { return true; }
    void FillFlat() override {
        gl::Begin(gl::Triangles);
        for (int k = 0; k < 3; ++k) Vertex(k);
        gl::End();
    }
    void FillSmooth(void (*shade)(int, double (*)[3])) override {
        double rgb[3][3];
        shade(3, rgb);
        // Smooth blends the three corner colours across the facet; Flat is put back afterwards for
        // the other primitives. The last corner's colour remains GL's current one, so a flat fill
        // or line after this needs its own SetColor.
        gl::ShadeModel(gl::Smooth);
        gl::Begin(gl::Triangles);
        for (int k = 0; k < 3; ++k) {
            gl::Color3d(rgb[k][0], rgb[k][1], rgb[k][2]);
            Vertex(k);
        }
        gl::End();
        gl::ShadeModel(gl::Flat);
    }
    // The clip flag is dropped because GL cuts lines at the view volume, which makes facet lines
    // and normals the same case.
    void Line(int x1, int y1, int z1, int x2, int y2, int z2, bool) override { NormalLine(x1, y1, z1, x2, y2, z2); }
    void NormalLine(int x1, int y1, int z1, int x2, int y2, int z2) override {
        gl::Begin(gl::Lines);
        gl::Vertex3d(x1, -y1, z1);
        gl::Vertex3d(x2, -y2, z2);
        gl::End();
    }
    void Square(int x, int y, int z, int half) override {
        // LineLoop joins the last corner to the first, so four vertices give all four sides.
        gl::Begin(gl::LineLoop);
        gl::Vertex3d(x - half, -(y - half), z);
        gl::Vertex3d(x + half, -(y - half), z);
        gl::Vertex3d(x + half, -(y + half), z);
        gl::Vertex3d(x - half, -(y + half), z);
        gl::End();
    }
    int ControlPointLift() const override { return 2; }

private:
    // Reads the corners from the shared lists, so these must still hold the current facet when a
    // fill is called.
    static void Vertex(int k) { gl::Vertex3d(PolyPointListA[k], -PolyPointListB[k], PolyPointListC[k]); }
};

}  // namespace

// The back end lives for one walk only, so the picture is fetched anew each time and none is held
// over a resize.
void DrawPlaneSolid() {
    RasterSolid out;
    WalkPlaneSolid(out);
}

void DrawPlaneSolidGL() {
    GLSolid out;
    WalkPlaneSolid(out);
}
