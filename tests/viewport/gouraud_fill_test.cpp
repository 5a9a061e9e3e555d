// The Gouraud polygon fill on seeded polygons, pixel for pixel and depth for depth against a plain
// fill written here: every crossing divided, every depth floored and every colour rounded by the
// library, one pixel after the other. The cases reach what the fill must keep exact: short and tall
// edges in both directions, depths near the ends of the 32-bit range, colours beyond 0..255 and
// on halves, stippled rows, polygons crossing the picture's borders and overlapping one another,
// spans wholly or partly behind what is drawn, each with the depths floored plainly and through the
// processor's rounding where it has it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "raster_fixture.h"
#include "viewport/raster_picture.h"

namespace viewport_test {
namespace {

struct Vertex {
    int x, y, z;
    double rgb[3];
};

// The picture and depth buffer a plain fill leaves.
struct Plain {
    int w, h;
    std::vector<std::uint8_t> rgb;
    std::vector<std::int32_t> depth;
    std::uint8_t last[3] = {0, 0, 0};
    bool wrote = false;
};

std::int32_t PlainFloor(double r) {
    const double f = std::floor(r);
    if (f != f) return 0;
    return static_cast<std::int32_t>(std::clamp(f, -2147483648.0, 2147483647.0));
}

std::uint8_t PlainByte(double v) {
    if (!(v > 0)) return 0;
    return static_cast<std::uint8_t>(std::min(255.0, std::nearbyint(v)));
}

// One crossing of row y: its column and edge parameter on the edge from a to b.
struct Cut {
    int x;
    const Vertex *a, *b;
    double t;
};

void PlainSpan(Plain& p, int y, const Cut& s, const Cut& l, std::uint32_t stipple) {
    const int x1 = std::max(s.x, 0), x2 = std::min(l.x, p.w - 1);
    if (x2 < x1) return;
    auto depthAt = [](const Cut& c) {
        return static_cast<int>(std::nearbyint((1 - c.t) * c.a->z + c.t * c.b->z));
    };
    const int z1 = depthAt(s), z2 = depthAt(l), steps = x2 - x1;
    double from[3], to[3];
    for (int k = 0; k < 3; ++k) {
        from[k] = (1 - s.t) * s.a->rgb[k] + s.t * s.b->rgb[k];
        to[k] = (1 - l.t) * l.a->rgb[k] + l.t * l.b->rgb[k];
    }
    const double dz = steps > 0 ? (static_cast<double>(z2) - z1) / steps : 0;
    double step[3], colour[3];
    for (int k = 0; k < 3; ++k) step[k] = steps > 0 ? (to[k] - from[k]) / steps : 0, colour[k] = from[k];
    double r = z1;
    for (int x = x1; x <= x2; ++x, r += dz) {
        const std::size_t i = static_cast<std::size_t>(y) * p.w + x;
        const std::int32_t z = PlainFloor(r);
        if ((stipple >> (x & 31) & 1u) != 0 && p.depth[i] < z) {
            for (int k = 0; k < 3; ++k) p.rgb[3 * i + k] = p.last[k] = PlainByte(colour[k]);
            p.depth[i] = z;
            p.wrote = true;
        }
        for (int k = 0; k < 3; ++k) colour[k] += step[k];
    }
}

void PlainPolygon(Plain& p, const std::vector<Vertex>& v, const std::vector<std::uint32_t>* stipple) {
    const int n = static_cast<int>(v.size());
    int top = v[0].y, bottom = v[0].y;
    for (const Vertex& q : v) top = std::min(top, q.y), bottom = std::max(bottom, q.y);
    for (int y = std::max(top, 0); y <= std::min(bottom, p.h - 1); ++y) {
        Cut small{}, large{};
        bool found = false;
        for (int k = 0; k < n; ++k) {
            const Vertex& a = v[k == 0 ? n - 1 : k - 1];
            const Vertex& b = v[k];
            if (a.y == b.y || y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
            const double t = static_cast<double>(y - a.y) / static_cast<double>(b.y - a.y);
            const Cut c{static_cast<int>(std::nearbyint((1 - t) * a.x + t * b.x)), &a, &b, t};
            if (!found) small = large = c, found = true;
            else if (c.x < small.x) small = c;
            else if (c.x > large.x) large = c;
        }
        if (found) PlainSpan(p, y, small, large, stipple ? (*stipple)[static_cast<std::size_t>(y) & 31] : ~0u);
    }
}

struct FillCase {
    const char* name;
    int polygons;
    int sides;
    int size;        // largest extent of a polygon in pixels
    double depthAt;  // the depths lie about here
    double depthSpread;
    double colourLow, colourHigh;
    int stipple;  // 0 opaque, else the level
    unsigned seed;
};

class GouraudFillTest : public RasterTest {
protected:
    void SetUp() override {
        w_ = 200, h_ = 160;
        RasterTest::SetUp();
    }

    static std::vector<Vertex> Polygon(const FillCase& c, std::mt19937& random) {
        std::uniform_int_distribution<int> centre(-20, 220), offset(-c.size / 2, c.size / 2);
        std::uniform_real_distribution<double> depth(c.depthAt - c.depthSpread, c.depthAt + c.depthSpread);
        std::uniform_real_distribution<double> colour(c.colourLow, c.colourHigh);
        std::uniform_int_distribution<int> half(0, 4);
        const int cx = centre(random), cy = centre(random) * 3 / 4;
        std::vector<Vertex> v;
        for (int k = 0; k < c.sides; ++k) {
            const long long z = std::clamp<long long>(std::llround(depth(random)), INT32_MIN, INT32_MAX);
            Vertex q{cx + offset(random), cy + offset(random), static_cast<int>(z), {}};
            for (double& x : q.rgb) x = half(random) == 0 ? std::floor(colour(random)) + 0.5 : colour(random);
            v.push_back(q);
        }
        return v;
    }

    // The picture, the depths and the colour of the last pixel drawn (when one was) as the plain
    // fill leaves them.
    void ExpectAsPlain(const Plain& plain, const char* name, bool rounding) {
        EXPECT_TRUE(Rec().ColorBuffer == plain.rgb) << name << ", rounding " << rounding;
        EXPECT_TRUE(Rec().DepthBuffer == plain.depth) << name << ", rounding " << rounding;
        if (plain.wrote)
            EXPECT_EQ((Rgb{RasterColor[0], RasterColor[1], RasterColor[2]}),
                      (Rgb{plain.last[0], plain.last[1], plain.last[2]}))
                << name << ", rounding " << rounding;
    }
};

// The stipple masks of levels 1..5 by level, none at 0.
const std::vector<std::uint32_t>* StippleMask(int level) {
    const std::vector<std::uint32_t>* masks[] = {nullptr, &TransparencyStipple1, &TransparencyStipple2,
                                                 &TransparencyStipple3, &TransparencyStipple4,
                                                 &TransparencyStipple5};
    return masks[level];
}

// Polygon v filled by FillPolygonGouraud into the current picture and by the plain fill into plain.
void FillBoth(const std::vector<Vertex>& v, Plain& plain, int stipple) {
    StippleOn = stipple != 0 ? 255 : 0;
    StippleLevel = static_cast<std::int16_t>(stipple);
    for (auto* list : {&ScreenPolygonX, &ScreenPolygonY, &ScreenPolygonZ})
        list->resize(std::max(list->size(), v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) {
        PolyPointListA[i] = v[i].x, PolyPointListB[i] = v[i].y, PolyPointListC[i] = v[i].z;
        ScreenPolygonX[i] = v[i].rgb[0], ScreenPolygonY[i] = v[i].rgb[1], ScreenPolygonZ[i] = v[i].rgb[2];
    }
    FillPolygonGouraud(static_cast<int>(v.size()));
    PlainPolygon(plain, v, StippleMask(stipple));
}

// The fill's two ways of flooring depths, the processor's rounding only where it has it.
std::vector<bool> FloorWays() {
    if (ProcessorRoundsToFloor()) return {false, true};
    return {false};
}

TEST_F(GouraudFillTest, SeededPolygonsFillAsThePlainFill) {
    const FillCase cases[] = {
        {"small facets", 400, 3, 12, -2000, 300, 0, 255, 0, 1},
        {"facets of a pixel or two in a thin slab", 3000, 3, 3, -2000, 2, -40, 300, 0, 12},
        {"facets of a pixel or two, stippled", 2000, 3, 3, -2000, 300, 0, 255, 4, 13},
        {"quads", 200, 4, 24, -3000, 1000, 0, 255, 0, 2},
        {"polygons of many vertices", 40, 23, 60, -3000, 1000, 0, 255, 0, 11},
        {"tall edges beyond the short-edge quotients", 60, 3, 300, -5000, 2000, 0, 255, 0, 3},
        {"colours beyond 0..255", 200, 3, 30, -2000, 500, -80, 340, 0, 4},
        {"depths about 2^30", 200, 3, 40, 1073741824.0, 40, 0, 255, 0, 5},
        {"depths about -2^30", 200, 3, 40, -1073741824.0, 40, 0, 255, 0, 6},
        {"depths at the 32-bit ends", 100, 3, 40, 2147483000.0, 2000, 0, 255, 0, 7},
        {"stippled", 200, 3, 30, -2000, 500, 0, 255, 3, 8},
        // Large polygons in a thin slab: most spans lie wholly or partly behind earlier ones,
        // many touching them within a depth unit.
        {"deep overdraw in a thin slab", 300, 3, 160, -2000, 3, 0, 255, 0, 9},
        {"deep overdraw, stippled", 300, 4, 160, -2000, 3, 0, 255, 2, 10},
    };
    for (const bool rounding : FloorWays()) {
        SetDepthFloorByRounding(rounding);
        for (const FillCase& c : cases) {
            Clear();
            Plain plain{w_, h_, Rec().ColorBuffer, Rec().DepthBuffer};
            std::mt19937 random(c.seed);
            for (int k = 0; k < c.polygons; ++k) FillBoth(Polygon(c, random), plain, c.stipple);
            EXPECT_TRUE(plain.wrote) << c.name << ", rounding " << rounding;
            ExpectAsPlain(plain, c.name, rounding);
        }
    }
    SetDepthFloorByRounding(true);
}

// Small triangles, most of what a dense mesh's facets are: corners within a pixel or two, one to
// three rows, spans of one pixel to some past the short spans' reach, slivers, corners beyond the
// picture's edges; over and under one another in a thin slab, so that spans are drawn partly.
TEST_F(GouraudFillTest, SmallTrianglesFillAsThePlainFill) {
    struct SmallCase {
        const char* name;
        int rows, wide;  // the corners lie within rows rows and wide + 1 columns
        double depthAt, depthSpread;
        int stipple;
        unsigned seed;
    };
    const SmallCase cases[] = {
        {"corners within a pixel or two", 2, 1, -2000, 2, 0, 21},
        {"one row", 1, 6, -2000, 2, 0, 22},
        {"two rows", 2, 6, -2000, 2, 0, 23},
        {"three rows", 3, 9, -2000, 2, 0, 24},
        {"slivers of long spans", 3, 16, -2000, 3, 0, 25},
        {"steep depths", 3, 9, -2000, 300000, 0, 26},
        {"depths about -2^30", 3, 9, -1073741824.0, 3, 0, 27},
        {"depths at the 32-bit top", 3, 9, 2147483000.0, 1200, 0, 28},
        {"depths at the 32-bit bottom", 3, 9, -2147483000.0, 1200, 0, 30},
        {"stippled", 3, 9, -2000, 3, 2, 29},
    };
    for (const bool rounding : FloorWays()) {
        SetDepthFloorByRounding(rounding);
        for (const SmallCase& c : cases) {
            Clear();
            Plain plain{w_, h_, Rec().ColorBuffer, Rec().DepthBuffer};
            std::mt19937 random(c.seed);
            std::uniform_int_distribution<int> column(-c.wide - 2, w_ + 1), row(-c.rows, h_), across(0, c.wide),
                down(0, c.rows - 1);
            std::uniform_real_distribution<double> depth(c.depthAt - c.depthSpread, c.depthAt + c.depthSpread),
                colour(-20, 280);
            std::uniform_int_distribution<int> level(0, 3);
            const auto shade = [&] {  // on a half, where a byte's rounding turns, as often as not
                return level(random) < 2 ? std::floor(colour(random)) + 0.5 : colour(random);
            };
            for (int k = 0; k < 6000; ++k) {
                const int x = column(random), y = row(random);
                std::vector<Vertex> v;
                for (int corner = 0; corner < 3; ++corner) {
                    const long long z = std::clamp<long long>(std::llround(depth(random)), INT32_MIN, INT32_MAX);
                    v.push_back({x + across(random), y + down(random), static_cast<int>(z),
                                 {shade(), shade(), shade()}});
                }
                FillBoth(v, plain, c.stipple);
            }
            EXPECT_EQ(plain.wrote, c.rows > 1) << c.name;  // a polygon of one row has no edge to cross it
            ExpectAsPlain(plain, c.name, rounding);
        }
    }
    SetDepthFloorByRounding(true);
}

// A span drawn over a row of stored depths, against the plain loop: wholly behind (every stored
// depth at or above the span's nearer end, the test being strict), behind but for one pixel at
// either end or in the middle, and spans whose ends lie where the steps' sums stray farthest.
TEST_F(GouraudFillTest, SpansBehindStoredDepthsDrawOnlyWhereNearer) {
    struct SpanCase {
        const char* name;
        int x1, z1, x2, z2;
        int stored;       // every stored depth
        int nearerAt;     // a column whose stored depth is one less than the span's there, or -1
        bool draws;
    };
    const SpanCase cases[] = {
        {"level, equal to stored", 3, -500, 150, -500, -500, -1, false},
        {"sloping, nearer end equal to stored", 0, -900, 199, -500, -500, -1, false},
        {"sloping the other way", 0, -500, 199, -900, -500, -1, false},
        {"one pixel nearer at the first column", 0, -500, 199, -500, -500, 0, true},
        {"one pixel nearer at the last column", 0, -500, 199, -500, -500, 199, true},
        {"one pixel nearer in the middle", 0, -700, 199, -500, -500, 101, true},
        {"level, one above stored", 10, -499, 20, -499, -500, -1, true},
        {"steep, short", 40, -100000, 43, 100000, 100000, -1, false},
        {"depths about 2^30", 0, 1073741000, 199, 1073741823, 1073741823, -1, false},
    };
    for (const bool rounding : FloorWays()) {
        SetDepthFloorByRounding(rounding);
        for (const SpanCase& c : cases) {
            Clear();
            const int y = 7;
            auto* depth = Rec().DepthBuffer.data() + static_cast<std::size_t>(y) * w_;
            for (int x = 0; x < w_; ++x) depth[x] = c.stored;
            if (c.nearerAt >= 0) {
                // the plain depth of that column, one less stored there
                const double dz = (static_cast<double>(c.z2) - c.z1) / (c.x2 - c.x1);
                double r = c.z1;
                for (int x = c.x1; x < c.nearerAt; ++x) r += dz;
                depth[c.nearerAt] = PlainFloor(r) - 1;
            }
            Plain plain{w_, h_, Rec().ColorBuffer, Rec().DepthBuffer};
            const Vertex a{c.x1, y, c.z1, {10, 20, 30}}, b{c.x2, y, c.z2, {200, 100, 50}};
            PlainSpan(plain, y, Cut{c.x1, &a, &a, 0}, Cut{c.x2, &b, &b, 0}, ~0u);
            for (int k = 0; k < 3; ++k) RasterShadeFrom[k] = a.rgb[k], RasterShadeTo[k] = b.rgb[k];
            SetRasterColor(1, 2, 3);
            FillSpanGouraud(y, c.x1, c.z1, c.x2, c.z2);
            EXPECT_TRUE(Rec().DepthBuffer == plain.depth) << c.name << ", rounding " << rounding;
            EXPECT_TRUE(Rec().ColorBuffer == plain.rgb) << c.name << ", rounding " << rounding;
            EXPECT_EQ(plain.wrote, c.draws) << c.name << ", rounding " << rounding;
            const Rgb expected = plain.wrote ? Rgb{plain.last[0], plain.last[1], plain.last[2]} : Rgb{1, 2, 3};
            EXPECT_EQ((Rgb{RasterColor[0], RasterColor[1], RasterColor[2]}), expected) << c.name;
        }
    }
    SetDepthFloorByRounding(true);
}

// The corner colours (0..1) a shading callback hands the fill.
std::vector<std::array<double, 3>> ShadeColours;

void ShadeFromTable(int n, double (*rgb)[3]) {
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) rgb[k][c] = ShadeColours[static_cast<std::size_t>(k)][c];
}

// Convex polygons of few and of many corners (more than the 16 the fill keeps on its stack, more
// than the per-thread colour lists hold at start-up), their colours from a shading callback, into
// a picture taken once and into the current one, against the plain fill.
TEST_F(GouraudFillTest, ShadedPolygonsOfAnyCornerCountFillAsThePlainFill) {
    struct ShadedCase {
        int corners;
        bool intoPicture;
    };
    const ShadedCase cases[] = {{3, true}, {7, true}, {16, true}, {17, true}, {40, true}, {7, false}, {17, false}};
    std::mt19937 random(2718);
    std::uniform_real_distribution<double> colour(0, 1), depth(-3000, -1000);
    for (const ShadedCase& c : cases) {
        Clear();
        DimPolygonLists();  // the colour lists as start-up leaves them
        std::vector<Vertex> v;
        ShadeColours.clear();
        for (int k = 0; k < c.corners; ++k) {
            const double angle = 6.283185307179586 * k / c.corners;
            const std::array<double, 3> rgb{colour(random), colour(random), colour(random)};
            ShadeColours.push_back(rgb);
            v.push_back({static_cast<int>(std::lround(100 + 70 * std::cos(angle))),
                         static_cast<int>(std::lround(80 + 60 * std::sin(angle))),
                         static_cast<int>(std::lround(depth(random))),
                         {rgb[0] * 255, rgb[1] * 255, rgb[2] * 255}});
            PolyPointListA[k] = v.back().x, PolyPointListB[k] = v.back().y, PolyPointListC[k] = v.back().z;
        }
        Plain plain{w_, h_, Rec().ColorBuffer, Rec().DepthBuffer};
        PlainPolygon(plain, v, nullptr);
        RasterPicture p;
        ASSERT_TRUE(CurrentRasterPicture(p, true));
        FillPolygonGouraudShaded(c.intoPicture ? &p : nullptr, c.corners, ShadeFromTable);
        ASSERT_TRUE(plain.wrote) << c.corners;
        EXPECT_TRUE(Rec().ColorBuffer == plain.rgb) << c.corners << " corners, into the picture " << c.intoPicture;
        EXPECT_TRUE(Rec().DepthBuffer == plain.depth) << c.corners << " corners, into the picture " << c.intoPicture;
    }
}

// The spans' two floors against the library's, where the fill uses them (within 2^30 and a
// little), on the values where a floor goes wrong: halves, either side of whole numbers, the
// smallest fractions, negative zero.
TEST(GouraudFloorTest, TameFloorsAgreeWithTheLibrary) {
    const double reach = 1073741824.0;  // 2^30
    const double values[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 1.0, -1.0,
                             std::nextafter(1.0, 0.0), std::nextafter(-1.0, 0.0), std::nextafter(-1.0, -2.0),
                             1e-300, -1e-300, 4.9e-324, -4.9e-324, 12345.999999999, -12345.000000001,
                             reach - 0.5, -reach + 0.5, reach + 0.9, -reach - 0.9, reach, -reach,
                             std::nextafter(reach, 0.0), std::nextafter(-reach, 0.0), std::nextafter(-reach, -2 * reach)};
    for (const double r : values) {
        const auto expected = static_cast<std::int32_t>(std::floor(r));
        EXPECT_EQ(FloorDepthTame(r), expected) << r;
        if (ProcessorRoundsToFloor()) EXPECT_EQ(FloorDepthTameRounding(r), expected) << r;
    }
}

// The span loop's colour bytes without branches against the plain rounding, where they could part:
// NaN, signed zeros, halves, the ends of 0..255 and beyond, the infinities.
TEST(GouraudFloorTest, BranchlessBytesAgreeWithThePlainRounding) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {std::nan(""), -std::nan(""), 0.0, -0.0, -1.0, -inf, 4.9e-324, 0.5, 1.5, 2.5,
                             0.49999999999999994, 127.5, 128.5, 254.5, std::nextafter(254.5, 255.0), 255.0,
                             255.49, 255.5, 256.0, 1e300, inf};
    for (const double v : values) EXPECT_EQ(RasterByteLimitedFirst(v), PlainByte(v)) << v;
    // Two at a time, each value in either lane beside each other.
    for (const double v : values)
        for (const double w : values) {
            const __m128i bytes = RasterBytesLimitedFirst(_mm_set_pd(w, v));
            EXPECT_EQ(_mm_cvtsi128_si32(bytes), PlainByte(v)) << v << " beside " << w;
            EXPECT_EQ(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)), PlainByte(w)) << w << " beside " << v;
        }
}

// Beyond the tame spans, FloorDepth limits to the 32-bit range and takes NaN to 0.
TEST(GouraudFloorTest, LimitedFloorAtTheRangeEnds) {
    const double values[] = {2147483647.0, 2147483647.5, 2147483648.0, 1e19, -2147483648.0, -2147483648.5,
                             std::nextafter(-2147483648.0, 0.0), -1e19, std::nan(""), -2.5, 2.5};
    for (const double r : values) EXPECT_EQ(FloorDepth(r), PlainFloor(r)) << r;
}

}  // namespace
}  // namespace viewport_test
