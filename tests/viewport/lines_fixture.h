#pragma once
// One plane viewport's drawing state without windows: slot 1 with a picture and depth buffer of
// the given size, the view's pan and zoom, the default viewport colours, and a small scene made
// the way the generators make it. Pixels are read back from the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../model/object_scene.h"
#include "app/startup_defaults.h"
#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "shell/shell_defaults.h"
#include "tools/tool_settings.h"
#include "view_pixels.h"
#include "viewport/plane_view.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"

namespace lines_test {

using Rgb = viewport_test::Rgb;

inline constexpr Rgb White{255, 255, 255};

class PlaneViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        InitViewportColors();
        DimWorkTables();
        ViewportBackgroundRed = ViewportBackgroundGreen = ViewportBackgroundBlue = 64;
        ViewportRecordTable.assign(11, ViewportRecord{});
        ToolMode = 1;
        GridOn = 0;
        GridStep = 10;
        OpenGLOn = 0;
        BoxesWhilePanning = 0;
        ShadedCameraDrawing = 0;
        DimHiddenOverlay = 0;
        RasterLineStyle = 1;
        MakeView(1, 60, 40);
    }

    // Slot 1 as a w x h view of the type, centred on the origin at the zoom.
    void MakeView(int type, int w, int h, double zoom = 1) {
        ViewportRecord& r = ViewportRecordTable[1];
        r.ClientWidth = w, r.ClientHeight = h;
        r.ColorBuffer.assign(static_cast<std::size_t>(w) * h * 3, 0);
        r.DepthBuffer.assign(static_cast<std::size_t>(w) * h, 0);
        r.ViewType = static_cast<std::int16_t>(type);
        ViewRectLeft[1] = 0, ViewRectTop[1] = 0, ViewRectRight[1] = w - 1, ViewRectBottom[1] = h - 1;
        ViewCenterX[1] = w / 2, ViewCenterY[1] = h / 2;
        CurrentViewport = 1;
        CurrentViewType = static_cast<std::int16_t>(type);
        Zoom = zoom;
        ViewPanX = ViewPanY = ViewPanZ = 0;
        ComputeViewOrigin(1);
        ComputeViewWorldRect();
    }
    ViewportRecord& View() { return ViewportRecordTable[1]; }

    Rgb Pixel(int x, int y) { return viewport_test::ViewPixel(View(), x, y); }
    int CountPixels(const Rgb& c) { return viewport_test::CountViewPixels(View(), c); }
};

// A memory DC with a bitmap of the view's size as DrawDC, as OpenGL mode draws its GDI layers.
class BitmapDrawDc {
public:
    BitmapDrawDc(int w, int h, plat::ColorRef fill = 0) : dc_(plat::CreateMemoryDc()) {
        bitmap_ = plat::CreateCompatibleBitmap(w, h);
        dc_->Select(bitmap_);
        dc_->Select(plat::GetStockObject(plat::StockObject::SystemFont));  // as the main window's DCs have a font
        dc_->FillRectColor({0, 0, w, h}, fill);
        DrawDC = dc_;
    }
    ~BitmapDrawDc() {
        DrawDC = nullptr;
        plat::DeleteDc(dc_);
        plat::DeleteObject(bitmap_);
    }
    plat::Dc& Dc() { return *dc_; }
    Rgb Pixel(int x, int y) const {
        const plat::ColorRef c = dc_->GetPixel(x, y);
        return {plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)};
    }

private:
    plat::Dc* dc_;
    plat::GdiHandle bitmap_ = 0;
};

// Object n's box from its points, as the generators leave it.
inline void SetBoxFromPoints(int n) {
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        const double v[3] = {PointX[p], PointY[p], PointZ[p]};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
    }
    for (int a = 0; a < 3; ++a) ObjectBox(2 * a, n) = lo[a], ObjectBox(2 * a + 1, n) = hi[a];
}

}  // namespace lines_test
