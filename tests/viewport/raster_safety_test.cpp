// Whatever the rasteriser is given, it writes only inside the picture and the depth buffer; and a
// call wholly inside the picture draws what it draws on a larger one.
#include <cstring>
#include <random>
#include <string>

#include "raster_fixture.h"

namespace viewport_test {
namespace {

// Throws seeded random calls at the raster primitives in two tests. A Fuzz object fills the global
// raster state and polygon lists, then returns a Call that Draw turns into one primitive on the
// current viewport slot. The first test keeps drawing on one small picture and checks guard values
// behind its buffers after each call. The second repeats a call on a small and a larger picture
// and compares their pixels. Because the state and vertex lists are globals, they must be set
// before Draw, and WhollyInside must see the same lists the draw will use.
constexpr int kW = 13, kH = 9;
constexpr std::size_t kGuardBytes = 96, kGuardDepths = 32;
constexpr std::uint8_t kGuard = 0xA5;
constexpr std::int32_t kGuardDepth = 0x5A5A5A5A;

struct Call {
    int kind;
    // Two points as x, y, depth (0 to 2 and 3 to 5), then the polygon vertex count; each kind
    // reads only the entries it needs.
    int a[7];
    int mode;
};

// Must match the switch in Draw, where the last kind, 19, falls to default. WhollyInside also
// relies on the order: points are 0 to 2, polygons 16 and up.
constexpr int kKinds = 20;

class Fuzz {
public:
    explicit Fuzz(std::uint32_t seed, bool insideOnly = false) : rnd_(seed), insideOnly_(insideOnly) {}

    // A coordinate far outside, on or near the border, or inside the picture.
    int Coord(int size) {
        // Limits coordinates only; depths and vertex counts stay wild, so callers still have to
        // filter with WhollyInside.
        if (insideOnly_) return Pick(size);
        switch (Pick(5)) {
        case 0: return static_cast<int>(rnd_());  // anywhere in the 32-bit range
        // For size 13 this gives 12, 13 or 14 at the far edge and 0, -1 or -2 at the near one, so
        // both sides of each border are hit.
        case 1: return Pick(2) ? size - 1 + Pick(3) : -Pick(3);
        case 2: return Pick(2) ? 100000 + Pick(5000000) : -100000 - Pick(5000000);
        default: return Pick(size);
        }
    }
    int Depth() { return Pick(4) == 0 ? static_cast<int>(rnd_()) : Pick(200) - 100; }
    // Result is 0 to n - 1; n must be positive, since zero would divide by zero.
    int Pick(int n) { return static_cast<int>(rnd_() % static_cast<std::uint32_t>(n)); }

    Call Next(int w, int h) {
        Call c{};
        c.kind = Pick(kKinds);
        c.a[0] = Coord(w), c.a[1] = Coord(h), c.a[2] = Depth();
        c.a[3] = Coord(w), c.a[4] = Coord(h), c.a[5] = Depth();
        c.a[6] = Pick(5) == 0 ? Pick(4000) - 200 : 3 + Pick(6);  // polygon vertex count
        c.mode = Pick(5) - 1;                                   // -1 .. 3
        return c;
    }

    // Random raster state: style, stipples, dimming, transparencies and shade ends.
    void State() {
        RasterLineStyle = static_cast<std::int16_t>(1 + Pick(2));
        StippleOn = static_cast<std::uint8_t>(Pick(2) * 255);
        StippleLevel = static_cast<std::int16_t>(Pick(9) - 1);
        DimHiddenOverlay = static_cast<std::uint8_t>(Pick(2) * 255);
        // Steps of 0.25 from -0.25 to 1.25, so values on both sides of the 0 to 1 range occur.
        RasterTransparency = Pick(7) / 4.0 - 0.25;
        RasterTransparencyTo = Pick(7) / 4.0 - 0.25;
        for (int k = 0; k < 3; ++k) {
            // Runs from -150 to 449, past both ends of a colour byte.
            RasterShadeFrom[k] = Pick(600) - 150;
            RasterShadeTo[k] = Pick(600) - 150;
        }
        SetRasterColor(static_cast<std::uint8_t>(Pick(256)), static_cast<std::uint8_t>(Pick(256)), 200);
    }

    // Polygon lists of far, border and inside vertices.
    void Polygon(int w, int h) {
        // Only the first 12 entries are renewed, which is why WhollyInside turns down larger
        // vertex counts.
        for (std::size_t k = 0; k < 12; ++k) {
            PolyPointListA[k] = Coord(w);
            PolyPointListB[k] = Coord(h);
            PolyPointListC[k] = Depth();
        }
        for (std::size_t k = 0; k < ScreenPolygonX.size(); ++k) {
            ScreenPolygonX[k] = Pick(400) - 70;
            ScreenPolygonY[k] = Pick(400) - 70;
            ScreenPolygonZ[k] = Pick(400) - 70;
        }
    }

private:
    std::mt19937 rnd_;
    bool insideOnly_;
};

void Draw(const Call& c) {
    const int* a = c.a;
    switch (c.kind) {
    case 0: BlendPixel(a[0], a[1]); break;
    case 1: PlotThickPoint(a[0], a[1]); break;
    case 2: PlotThickPointDepth(a[0], a[1], a[2]); break;
    case 3: DrawLine2D(a[0], a[1], a[3], a[4], c.mode); break;
    case 4: DrawLine2DBlended(a[0], a[1], a[3], a[4], c.mode); break;
    case 5: DrawLineDepth(a[0], a[1], a[2], a[3], a[4], a[5], c.mode); break;
    case 6: DrawRect2D(a[0], a[1], a[3], a[4]); break;
    case 7: DrawRectDepth(a[0], a[1], a[3], a[4], a[2]); break;
    case 8: FillRect2D(a[0], a[1], a[3], a[4]); break;
    // Span kinds take the row first, then the columns, so a[1] comes before a[0]; the column kind
    // 12 takes x first.
    case 9: FillSpan2D(a[1], a[0], a[3]); break;
    case 10: FillSpanDotted2D(a[1], a[0], a[3]); break;
    case 11: FillSpanDepth(a[1], a[0], a[2], a[3], a[5]); break;
    case 12: FillColumnDepth(a[0], a[1], a[2], a[4], a[5]); break;
    case 13: FillSpanDepthStippled(a[1], a[0], a[2], a[3], a[5]); break;
    case 14: FillSpanGouraud(a[1], a[0], a[2], a[3], a[5]); break;
    case 15: FillSpanGouraudStippled(a[1], a[0], a[2], a[3], a[5]); break;
    case 16: FillPolygon2D(a[6]); break;
    case 17: FillPolygonDotted2D(a[6]); break;
    case 18: FillPolygonDepth(a[6]); break;
    default: FillPolygonGouraud(a[6]); break;
    }
}

// True when every coordinate the call draws from lies inside a w x h picture.
bool WhollyInside(const Call& c, int w, int h) {
    auto in = [w, h](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    if (c.kind >= 16) {
        if (c.a[6] < 1 || c.a[6] > 12) return false;
        for (int k = 0; k < c.a[6]; ++k)
            if (!in(PolyPointListA[k], PolyPointListB[k])) return false;
        return true;
    }
    // Points need a margin of one pixel on every side: on a 13 x 9 picture x must be 1 to 11 and y
    // 1 to 7.
    if (c.kind <= 2) return in(c.a[0] - 1, c.a[1] - 1) && in(c.a[0] + 1, c.a[1] + 1);
    return in(c.a[0], c.a[1]) && in(c.a[3], c.a[4]);
}

class RasterSafetyTest : public RasterTest {
protected:
    // Guards behind the picture and the depth buffer; the primitives know only their client size.
    void AddGuards(int slot) {
        ViewportRecord& r = ViewportRecordTable[slot];
        r.ColorBuffer.resize(r.ColorBuffer.size() + kGuardBytes, kGuard);
        r.DepthBuffer.resize(r.DepthBuffer.size() + kGuardDepths, kGuardDepth);
    }
    bool GuardsIntact(int slot) {
        const ViewportRecord& r = ViewportRecordTable[slot];
        // The guard position is derived from the client size, so this holds only while that size
        // is the one AddGuards saw. For 13 x 9 there are 117 pixels: colour guards start at byte
        // 351, depth guards at entry 117.
        const std::size_t pixels = static_cast<std::size_t>(r.ClientWidth) * r.ClientHeight;
        for (std::size_t i = pixels * 3; i < r.ColorBuffer.size(); ++i)
            if (r.ColorBuffer[i] != kGuard) return false;
        for (std::size_t i = pixels; i < r.DepthBuffer.size(); ++i)
            if (r.DepthBuffer[i] != kGuardDepth) return false;
        // The size test also catches a primitive that resized a buffer.
        return r.ColorBuffer.size() == pixels * 3 + kGuardBytes && r.DepthBuffer.size() == pixels + kGuardDepths;
    }
    // Stale or wild rectangle tables of the slot.
    void WildViewRect(Fuzz& f, int slot) {
        // Each edge is right two times in three, so all four are right in about one call in five.
        ViewRectLeft[slot] = f.Pick(3) ? 0 : f.Coord(kW);
        ViewRectTop[slot] = f.Pick(3) ? 0 : f.Coord(kH);
        ViewRectRight[slot] = f.Pick(3) ? kW - 1 : f.Coord(kW);
        ViewRectBottom[slot] = f.Pick(3) ? kH - 1 : f.Coord(kH);
    }
};

TEST_F(RasterSafetyTest, RandomCallsNeverWriteOutsideThePicture) {
    Fuzz f(20261214);
    MakePicture(kSlot, kW, kH);
    // Must follow MakePicture, as the guards are appended to the buffers it sized.
    AddGuards(kSlot);
    for (int i = 0; i < 60000; ++i) {
        f.State();
        f.Polygon(kW, kH);
        WildViewRect(f, kSlot);
        const Call c = f.Next(kW, kH);
        Draw(c);
        ASSERT_TRUE(GuardsIntact(kSlot)) << "call " << i << " kind " << c.kind << " mode " << c.mode << " at "
                                         << c.a[0] << "," << c.a[1] << " " << c.a[3] << "," << c.a[4];
    }
    // A slot without a picture, or with buffers shorter than its size says, draws nothing.
    ViewportRecordTable[kSlot].ClientWidth = kW + 5;
    for (int kind = 0; kind < kKinds; ++kind) Draw(Call{kind, {1, 1, 0, 5, 5, 0, 3}, 1});
    // GuardsIntact would now look in the wrong place, as it goes by the widened client size, so
    // only the buffer length is checked.
    ASSERT_TRUE(ViewportRecordTable[kSlot].ColorBuffer.size() == kW * kH * 3 + kGuardBytes);
    CurrentViewport = 99;
    for (int kind = 0; kind < kKinds; ++kind) Draw(Call{kind, {1, 1, 0, 5, 5, 0, 3}, 1});
}

TEST_F(RasterSafetyTest, ACallWhollyInsideDrawsAsOnALargerPicture) {
    Fuzz f(7, true);
    constexpr int kBig = 2;
    int compared = 0;
    for (int i = 0; i < 4000; ++i) {
        f.State();
        f.Polygon(kW, kH);
        const Call c = f.Next(kW, kH);
        if (!WhollyInside(c, kW, kH)) continue;
        ++compared;
        // The same state and call on the picture and on a larger one with the same origin.
        const double from[3] = {RasterShadeFrom[0], RasterShadeFrom[1], RasterShadeFrom[2]};
        const double to[3] = {RasterShadeTo[0], RasterShadeTo[1], RasterShadeTo[2]};
        const double t0 = RasterTransparency, t1 = RasterTransparencyTo;
        MakePicture(kSlot, kW, kH);
        MakePicture(kBig, kW + 9, kH + 7);
        for (int s : {kSlot, kBig}) {
            // Reseeded for each slot, so the contents depend only on i and a failing call can be
            // repeated.
            std::mt19937 fill(static_cast<std::uint32_t>(i));
            ViewportRecord& r = ViewportRecordTable[s];
            for (std::size_t k = 0; k < r.ColorBuffer.size(); ++k) r.ColorBuffer[k] = static_cast<std::uint8_t>(fill());
            // Depths of -100 to 99 match the usual range of Fuzz::Depth, so new points fall both
            // before and behind stored ones.
            for (auto& d : r.DepthBuffer) d = static_cast<std::int32_t>(fill() % 200) - 100;
        }
        // Both start from the same contents inside the small picture.
        ViewportRecord& small = ViewportRecordTable[kSlot];
        ViewportRecord& big = ViewportRecordTable[kBig];
        for (int y = 0; y < kH; ++y) {
            // Copied row by row because the strides differ: row 1 starts at byte 66 in the large
            // picture but at byte 39 in the small one.
            std::memcpy(&big.ColorBuffer[(static_cast<std::size_t>(y) * (kW + 9)) * 3], &small.ColorBuffer[y * kW * 3], kW * 3);
            std::memcpy(&big.DepthBuffer[static_cast<std::size_t>(y) * (kW + 9)], &small.DepthBuffer[y * kW], kW * 4);
        }
        // Taken after the copy and before any drawing, as the reference for pixels beyond the
        // small picture.
        const std::vector<std::uint8_t> bigBefore = big.ColorBuffer;
        CurrentViewport = kSlot;
        Draw(c);
        for (int k = 0; k < 3; ++k) RasterShadeFrom[k] = from[k], RasterShadeTo[k] = to[k];
        RasterTransparency = t0, RasterTransparencyTo = t1;
        CurrentViewport = kBig;
        Draw(c);
        for (int y = 0; y < kH + 7; ++y)
            for (int x = 0; x < kW + 9; ++x) {
                const std::size_t bi = (static_cast<std::size_t>(y) * (kW + 9) + x) * 3;
                for (int k = 0; k < 3; ++k) {
                    // Inside the shared area both pictures must agree; in the extra columns and
                    // rows the large one must be unchanged. Pixel (2, 1) is byte 72 in the large
                    // picture and 45 in the small one.
                    if (x < kW && y < kH)
                        ASSERT_EQ(big.ColorBuffer[bi + k], small.ColorBuffer[(y * kW + x) * 3 + k])
                            << "call " << i << " kind " << c.kind << " at " << x << "," << y;
                    else
                        ASSERT_EQ(big.ColorBuffer[bi + k], bigBefore[bi + k]) << "call " << i << " kind " << c.kind;
                }
            }
    }
    // Keeps the test from passing because nearly every call was skipped; roughly nine in ten of
    // the 4000 should qualify.
    EXPECT_GT(compared, 2000);
}

}  // namespace
}  // namespace viewport_test
