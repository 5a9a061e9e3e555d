#pragma once
// A small picture with its depth buffer in viewport slot 1, the raster state reset, and helpers
// that read pixels back.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "desk/viewport_layout.h"
#include "model/builtin_tables.h"
#include "model/table.h"
#include "viewport/raster.h"
#include "viewport/viewport_defaults.h"
#include "viewport/viewport_settings.h"

namespace viewport_test {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline void ResetRasterState() {
    SetRasterColor(0, 0, 0);
    RasterTransparency = RasterTransparencyTo = 0;
    for (int k = 0; k < 3; ++k) RasterShadeFrom[k] = RasterShadeTo[k] = 0;
    RasterLineStyle = 1;
    StippleOn = 0;
    StippleLevel = 0;
    DimHiddenOverlay = 0;
}

// The lists the fills and clipping read, dimensioned as start-up does.
inline void DimPolygonLists() {
    DimVector(PolyPointListA, 1599);
    DimVector(PolyPointListB, 1599);
    DimVector(PolyPointListC, 1599);
    for (auto* v : {&ScreenPolygonX, &ScreenPolygonY, &ScreenPolygonZ}) DimVector(*v, 7);
    for (auto* v : {&ClipListX, &ClipListY, &ClipListZ, &ClipListX2, &ClipListY2, &ClipListZ2}) DimVector(*v, 8);
    ClipVertexValuesA.Dim(8, 2);
    ClipVertexValuesB.Dim(8, 2);
}

// Slot `slot` gets a w x h picture (black) and depth buffer (far), the ViewRect tables its client
// rectangle, and becomes the slot drawn.
inline void MakePicture(int slot, int w, int h) {
    if (ViewportRecordTable.size() < 11) ViewportRecordTable.assign(11, ViewportRecord{});
    ViewportRecord& r = ViewportRecordTable[slot];
    r.ClientWidth = w;
    r.ClientHeight = h;
    r.ColorBuffer.assign(static_cast<std::size_t>(w) * h * 3, 0);
    r.DepthBuffer.assign(static_cast<std::size_t>(w) * h, FarDepth);
    ViewRectLeft[slot] = 0;
    ViewRectTop[slot] = 0;
    ViewRectRight[slot] = w - 1;
    ViewRectBottom[slot] = h - 1;
    ViewCenterX[slot] = w / 2;
    ViewCenterY[slot] = h / 2;
    CurrentViewport = slot;
}

inline void SetPolygon(const std::vector<std::pair<int, int>>& v, const std::vector<int>& depth = {}) {
    for (std::size_t k = 0; k < v.size(); ++k) {
        PolyPointListA[k] = v[k].first;
        PolyPointListB[k] = v[k].second;
        PolyPointListC[k] = k < depth.size() ? depth[k] : 0;
    }
}

class RasterTest : public ::testing::Test {
protected:
    static constexpr int kSlot = 1;
    int w_ = 24, h_ = 32;

    void SetUp() override {
        BuildTransparencyStipples();
        DimPolygonLists();
        ResetRasterState();
        MakePicture(kSlot, w_, h_);
    }

    ViewportRecord& Rec() { return ViewportRecordTable[kSlot]; }
    Rgb At(int x, int y) {
        const std::uint8_t* p = Rec().ColorBuffer.data() + (static_cast<std::size_t>(y) * w_ + x) * 3;
        return {p[0], p[1], p[2]};
    }
    void Put(int x, int y, Rgb c) {
        std::uint8_t* p = Rec().ColorBuffer.data() + (static_cast<std::size_t>(y) * w_ + x) * 3;
        p[0] = static_cast<std::uint8_t>(c.r), p[1] = static_cast<std::uint8_t>(c.g), p[2] = static_cast<std::uint8_t>(c.b);
    }
    std::int32_t& Depth(int x, int y) { return Rec().DepthBuffer[static_cast<std::size_t>(y) * w_ + x]; }
    // Every pixel that is not black.
    PixelSet Drawn() {
        PixelSet s;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (!(At(x, y) == Rgb{0, 0, 0})) s.insert({x, y});
        return s;
    }
    void Clear() { MakePicture(kSlot, w_, h_); }
};

}  // namespace viewport_test
