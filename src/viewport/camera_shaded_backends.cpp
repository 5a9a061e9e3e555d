// The two ways of drawing the shaded camera view: into the own rasteriser's picture and depth
// buffer, and with OpenGL into the viewport's bitmap (background and backdrop there drawn with
// GDI on DrawDC). OpenGL's projection puts column c and row r on window pixel (c + 1, r + 1).
#include "desk/desk_state.h"
#include "model/scene_tables.h"
#include "platform/gl/gl_surface.h"
#include "viewport/camera_lines.h"
#include "viewport/camera_shaded.h"
#include "viewport/opengl_setup.h"
#include "viewport/plane_layers.h"
#include "viewport/plane_wireframe.h"
#include "viewport/raster.h"
#include "viewport/raster_picture.h"
#include "viewport/view_background.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"

namespace gl = plat::gl;

namespace {

// The edge from vertex i to the next, the last closing to vertex 0.
int Next(int i, int n) { return i + 1 < n ? i + 1 : 0; }

class RasterShaded final : public ShadedCameraBackEnd {
public:
    void PrepareSurface() override {
        SetRasterColor(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
        DrawViewBackground();
        ClearDepthBuffer();
        hasPicture_ = CurrentRasterPicture(picture_, true);
    }
    void SetColor(const WireColor& c) override {
        SetRasterColor(static_cast<std::uint8_t>(c.R), static_cast<std::uint8_t>(c.G), static_cast<std::uint8_t>(c.B));
    }
    void SetStipple(int level) override {
        StippleOn = level != 0 ? 255 : 0;
        StippleLevel = static_cast<std::int16_t>(level);
    }
    void FillFlat(int n) override {
        if (hasPicture_)
            FillPolygonDepthInto(picture_, n);
        else
            FillPolygonDepth(n);
    }
    void FillSmooth(int n, const double (*rgb)[3]) override {
        FillPolygonGouraudScaled(hasPicture_ ? &picture_ : nullptr, n, rgb);
    }
    void Outline(int n, bool all, unsigned hidden) override {
        const auto& x = PolyPointListA;  // one reach into each per-thread list
        const auto& y = PolyPointListB;
        const auto& z = PolyPointListC;
        for (int i = 0; i < n; ++i) {
            if (!all && (hidden >> i & 1u) != 0) continue;
            const int j = Next(i, n);
            if (hasPicture_)
                DrawLineDepthInto(picture_, x[i], y[i], z[i] + 1, x[j], y[j], z[j] + 1, ClipClampEnds);
            else
                DrawLineDepth(x[i], y[i], z[i] + 1, x[j], y[j], z[j] + 1, ClipClampEnds);
        }
    }
    // Symbols and paths behind the objects show dimmed.
    void BeginOverlays() override { DimHiddenOverlay = 255; }
    void EndOverlays() override { DimHiddenOverlay = 0; }

private:
    RasterPicture picture_;  // the picture stays put while the walk draws into it
    bool hasPicture_ = false;
};

class GLShaded final : public ShadedCameraBackEnd {
public:
    void PrepareSurface() override {
        SetCameraViewProjectionGL(ViewRectRight[0] - ViewRectLeft[0] + 1, ViewRectBottom[0] - ViewRectTop[0] + 1);
        GLSetDepthTest(true);
        gl::ClearDepthBuffer(ViewportColors(4, 1), ViewportColors(4, 2), ViewportColors(4, 3), 0);
        DrawGLViewBackground();
        gl::PointSize(3);
    }
    void SetColor(const WireColor& c) override { gl::Color3d(c.r, c.g, c.b); }
    void SetStipple(int level) override { GLSetStippleLevel(level); }
    void FillFlat(int n) override {
        gl::Begin(n == 3 ? gl::Triangles : gl::Polygon);
        for (int k = 0; k < n; ++k) Vertex(k, 0);
        gl::End();
    }
    void FillSmooth(int n, const double (*rgb)[3]) override {
        gl::ShadeModel(gl::Smooth);
        gl::Begin(n == 3 ? gl::Triangles : gl::Polygon);
        for (int k = 0; k < n; ++k) {
            gl::Color3d(rgb[k][0], rgb[k][1], rgb[k][2]);
            Vertex(k, 0);
        }
        gl::End();
        gl::ShadeModel(gl::Flat);
    }
    void Outline(int n, bool all, unsigned hidden) override {
        if (all) {
            gl::Begin(gl::LineLoop);
            for (int k = 0; k < n; ++k) Vertex(k, 1);
            gl::End();
            return;
        }
        gl::Begin(gl::Lines);
        for (int i = 0; i < n; ++i) {
            if ((hidden >> i & 1u) != 0) continue;
            Vertex(i, 1);
            Vertex(Next(i, n), 1);
        }
        gl::End();
    }
    void BeginOverlays() override {}
    void EndOverlays() override {
        GLSetDepthTest(false);
        GLFinish();
    }

private:
    static void Vertex(int k, int lift) {
        gl::Vertex3d(PolyPointListA[k], -PolyPointListB[k], PolyPointListC[k] + lift);
    }
};

}  // namespace

void DrawObjectsShaded() {
    RasterShaded out;
    WalkShadedCamera(out);
}

void DrawObjectsShadedGL() {
    GLShaded out;
    WalkShadedCamera(out);
}
