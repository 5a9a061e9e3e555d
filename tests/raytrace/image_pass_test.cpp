// Ray-traced pictures of 160 x 120 pixels: depths and object ids against the exact ray lengths,
// the objects' rectangle and the background around it, and scenes without objects.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <tuple>

#include "ray_scene_fixture.h"
#include "raytrace/image_pass.h"
#include "raytrace/ray_hierarchy_team.h"
#include "render/program_random.h"
#include "viewport/facet_project.h"
#include "viewport/facet_spans.h"

namespace ray_geometry_test {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

double Dot(V a, V b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Exact first hits of a camera ray d (unit) with each kind, Inf for a miss.
double SphereLength(V d, V c, double r) {
    const double b = Dot(c, d), disc = b * b - Dot(c, c) + r * r;
    return b > 0 && disc >= 0 ? b - std::sqrt(disc) : Inf;
}
// A closed cylinder along +z from base centre b, length h: the near cap or the wall.
double CylinderLength(V d, V b, double h, double r) {
    double best = Inf;
    const double t = b[2] / d[2], x = t * d[0] - b[0], y = t * d[1] - b[1];
    if (x * x + y * y <= r * r) best = t;
    // (t dx - bx)^2 + (t dy - by)^2 = r^2
    const double a = d[0] * d[0] + d[1] * d[1], k = -(d[0] * b[0] + d[1] * b[1]);
    const double c = b[0] * b[0] + b[1] * b[1] - r * r, disc = k * k - a * c;
    if (a > 0 && disc >= 0) {
        const double tw = (-k - std::sqrt(disc)) / a, z = tw * d[2];
        if (z >= b[2] && z <= b[2] + h) best = std::min(best, tw);
    }
    return best;
}
double PlaneLength(V d, double y0) { return d[1] < 0 ? y0 / d[1] : Inf; }
double SquareLength(V d, double x0, double x1, double y0, double y1, double z) {
    const double t = z / d[2], x = t * d[0], y = t * d[1];
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 ? t : Inf;
}

class ImagePassTest : public RayScene {
protected:
    // A seeded sheet of small facets at uneven depths running out of the picture at its top and
    // left (its box across the view's border, so that the facets there are clipped, and some of
    // them leave the pass) and ending inside it at its right and bottom, before a square wholly in
    // view; the sheet has enough facets for the projection to run in pieces on the render threads.
    static void SeededSheetAndSquare() {
        std::mt19937 random(9151);
        std::uniform_real_distribution<double> depth(-0.05, 0.05);
        // x -13..5 and y -3..8.5 at z about 10, where the picture spans x -8..8 and y -6..6.
        constexpr int Across = 128, Down = 64;
        std::vector<test_scene::Point> pts;
        for (int i = 0; i <= Across; ++i)
            for (int j = 0; j <= Down; ++j)
                pts.push_back({-13 + 18.0 * i / Across, -3 + 11.5 * j / Down, 10 + depth(random)});
        const auto at = [](int i, int j) { return i * (Down + 1) + j + 1; };
        std::vector<test_scene::Facet> fs;
        for (int i = 0; i < Across; ++i)
            for (int j = 0; j < Down; ++j) {
                fs.push_back({at(i, j), at(i, j + 1), at(i + 1, j)});
                fs.push_back({at(i + 1, j + 1), at(i + 1, j), at(i, j + 1)});
            }
        const int sheet = test_scene::AddObject(pts, fs, KindMesh);
        PlaceBox(sheet, {-13, 8.5, 9.9}, {0, -11.5, 0}, {18, 0, 0}, {0, 0, 0.2}, {-4, 2.75, 10}, 16);
        Colour(sheet, 0.2, 0.6, 0.9);
        Colour(Square(1, 3, -1, 0, 8), 1, 0, 0);
    }
};

TEST_F(ImagePassTest, DepthsAndIdsAreTheExactRayLengthsOfEachKind) {
    const V sphereCentre{-6, 3, 20};
    const int sphere = Sphere(sphereCentre, 3);
    const int square = Square(1.05, 3.05, 1.05, 3.05, 10);
    const V capCentre{4, -1.73, 15};
    const int cylinder = CylinderAlongZ(KindClosedCylinder, capCentre, 10, 1.5);
    const int plane = PlaneAt(-5);
    Render();

    int checked[5] = {};
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const V d = PixelRay(x, y);
            const double lengths[5] = {Inf, SphereLength(d, sphereCentre, 3),
                                       SquareLength(d, 1.05, 3.05, 1.05, 3.05, 10),
                                       CylinderLength(d, capCentre, 10, 1.5), PlaneLength(d, -5)};
            const int ids[5] = {0, sphere, square, cylinder, plane};
            int nearest = 0;
            for (int k = 1; k < 5; ++k)
                if (lengths[k] < lengths[nearest]) nearest = k;
            ASSERT_EQ(ObjectIdBuffer(x, y), ids[nearest]) << "pixel " << x << ", " << y;
            if (nearest == 0) {
                EXPECT_EQ(DepthBuffer(x, y), FarDistance) << x << ", " << y;
            } else {
                EXPECT_NEAR(DepthBuffer(x, y), lengths[nearest], 0.5) << x << ", " << y;
                ++checked[nearest];
            }
        }
    }
    for (int k = 1; k < 5; ++k) EXPECT_GT(checked[k], 30) << "object " << k << " barely seen";
}

TEST_F(ImagePassTest, SilhouetteOfASphereHasItsProjectedRadius) {
    // Sphere at distance 20 of radius 4: the silhouette radius is F r / sqrt(d^2 - r^2) pixels.
    const int sphere = Sphere({0, 0, 20}, 4);
    Render();
    const double radius = Focal * 4 / std::sqrt(20.0 * 20 - 4 * 4);
    int left = Width, right = -1;
    for (int x = 0; x < Width; ++x)
        if (ObjectIdBuffer(x, 60) == sphere) left = std::min(left, x), right = std::max(right, x);
    EXPECT_NEAR(80 - left, radius, 1.0);
    EXPECT_NEAR(right - 80, radius, 1.0);
    // The lit colour is the material colour; pixels outside stay black with the background off.
    EXPECT_EQ(Pixel(0, 0, 0) + Pixel(0, 0, 1) + Pixel(0, 0, 2), 0);
}

TEST_F(ImagePassTest, ColourOfAHitIsItsMaterialColourRounded) {
    const int square = Square(-2, 2, -2, 2, 10);
    Colour(square, 0.5, 0.25, 1.0);
    Render();
    EXPECT_EQ(Pixel(80, 60, 0), 128);  // 127.5 rounds to even
    EXPECT_EQ(Pixel(80, 60, 1), 64);   // 63.75
    EXPECT_EQ(Pixel(80, 60, 2), 255);
}

TEST_F(ImagePassTest, EmptySceneWithoutBackgroundStaysBlackAndCastsNoRay) {
    RayDepth = 77;  // every ray resets it to -1 and counts it up
    Render();
    EXPECT_EQ(RayDepth, 77);
    EXPECT_TRUE(std::all_of(ImageBuffer.begin(), ImageBuffer.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(ImagePassTest, BackgroundFillsEveryRowAndSurroundsTheObjects) {
    RenderFlags[0] = 1;
    BackgroundColorMap = ColorMapRecord{};
    BackgroundColorMap.Entries[0] = {2, 0, 0, 255};
    BackgroundColorMap.Entries[1] = {100, 0, 0, 255};
    {
        Render();
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) ASSERT_EQ(Pixel(x, y, 2), 255) << x << ", " << y;
    }
    ImageBuffer.assign(Width * Height * 3, 0);
    const int square = Square(1.05, 3.05, 1.05, 3.05, 10);
    Colour(square, 1, 0, 0);
    Render();
    // The square spans columns 90.5..110.5 and rows 29.5..49.5: the rectangle is its projected
    // corners (rounded) widened by the row facet list's one row, clipped to the picture.
    EXPECT_GE(ObjectsLeftColumn, 89);
    EXPECT_LE(ObjectsLeftColumn, 91);
    EXPECT_GE(ObjectsRightColumn, 110);
    EXPECT_LE(ObjectsRightColumn, 112);
    EXPECT_GE(ObjectsTopRow, 28);
    EXPECT_LE(ObjectsTopRow, 30);
    EXPECT_GE(ObjectsBottomRow, 49);
    EXPECT_LE(ObjectsBottomRow, 51);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const bool onSquare = ObjectIdBuffer(x, y) == square;
            ASSERT_EQ(Pixel(x, y, 0), onSquare ? 255 : 0) << x << ", " << y;
            ASSERT_EQ(Pixel(x, y, 2), onSquare ? 0 : 255) << x << ", " << y;
        }
    }
}

TEST_F(ImagePassTest, BoxClippedAwayKeepsAnInvertedRectangle) {
    const int behind = Sphere({0, 0, -20}, 2, 16);  // marked as crossing the view, but behind the camera
    PrepareAnalyticObject(behind);
    ObjectScreenRect.Dim(ObjectCount, 3);
    ProjectObjectScreenRect(behind);
    EXPECT_EQ(ObjectScreenRect(behind, 0), Height - 2);  // bottom row - 1
    EXPECT_EQ(ObjectScreenRect(behind, 1), 1);           // top row + 1
    EXPECT_EQ(ObjectScreenRect(behind, 2), Width - 2);
    EXPECT_EQ(ObjectScreenRect(behind, 3), 1);
}

TEST_F(ImagePassTest, BoxInViewGetsItsProjectedCornersWidenedByOnePixel) {
    // Box corners at z = 10 (x, y in -1..1) and z = 12: the near face spans 70..90 and 50..70.
    const int n = test_scene::AddObject({{0, 0, 0}}, {}, KindSphere);
    PlaceBox(n, {-1, 1, 10}, {2, 0, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, 11});
    ObjectScreenRect.Dim(ObjectCount, 3);
    ObjectsTopRow = Height, ObjectsBottomRow = 0, ObjectsLeftColumn = Width - 1, ObjectsRightColumn = 0;
    ProjectObjectScreenRect(n);
    EXPECT_EQ(ObjectScreenRect(n, 0), 49);
    EXPECT_EQ(ObjectScreenRect(n, 1), 71);
    EXPECT_EQ(ObjectScreenRect(n, 2), 69);
    EXPECT_EQ(ObjectScreenRect(n, 3), 91);
    EXPECT_EQ(ObjectsTopRow, 49);
    EXPECT_EQ(ObjectsRightColumn, 91);
}

// A listed facet whose projection lies wholly beside the picture (its box still marked as in
// view) covers no column: it neither marks the row's coverage nor widens the objects'
// rectangle, and the picture is what the facets inside it give.
TEST_F(ImagePassTest, FacetWhollyBesideThePictureCoversNothing) {
    struct Case {
        const char* name;
        double x0, x1;  // at z = 10 a unit of x is 10 columns about column 80
    };
    const Case cases[] = {
        {"columns 480..500, right of the picture", 40, 42},
        {"columns -60..-40, left of the picture", -14, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool withSquareInView : {false, true}) {
            SCOPED_TRACE(withSquareInView ? "beside a square in view" : "alone");
            SetUp();  // a fresh scene and picture for each case
            Square(c.x0, c.x1, -1, 1, 10);
            int inView = 0;
            if (withSquareInView) {
                inView = Square(1.05, 3.05, 1.05, 3.05, 10);  // columns 90.5..110.5, rows 29.5..49.5
                Colour(inView, 1, 0, 0);
            }
            RayDepth = 77;
            Render();
            if (!withSquareInView) {
                EXPECT_EQ(RayDepth, 77) << "no pixel may be traced";
                EXPECT_TRUE(std::all_of(ImageBuffer.begin(), ImageBuffer.end(), [](std::uint8_t b) { return b == 0; }));
                continue;
            }
            EXPECT_GE(ObjectsLeftColumn, 89);
            EXPECT_LE(ObjectsRightColumn, 112);
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x) {
                    const bool onSquare = x >= 91 && x <= 110 && y >= 30 && y <= 49;
                    ASSERT_EQ(ObjectIdBuffer(x, y), onSquare ? inView : 0) << x << ", " << y;
                    ASSERT_EQ(Pixel(x, y, 0), onSquare ? 255 : 0) << x << ", " << y;
                }
        }
    }
}

// The seeded sheet and square: every listed facet's corner count, columns and rows, the objects'
// rectangle and the picture are on four threads what they are on one, slot for slot.
TEST_F(ImagePassTest, FacetsProjectedOnFourThreadsAreThoseProjectedOnOne) {
    SeededSheetAndSquare();

    struct Projection {
        std::vector<int> facets;  // per listed facet: corner count, then (when it stays) columns and rows
        int rect[4];
        std::vector<std::uint8_t> picture;
    };
    // The thread count the test was given, set back however the test ends.
    struct KeptThreadCount {
        const char* given = std::getenv("QUORVANE_RENDER_THREADS");
        const std::string kept = given ? given : "";
        ~KeptThreadCount() {
            if (given)
                ::setenv("QUORVANE_RENDER_THREADS", kept.c_str(), 1);
            else
                ::unsetenv("QUORVANE_RENDER_THREADS");
        }
    } keptThreads;
    const auto project = [&](int threads) {
        ::setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
        // Values no projection writes, so that a slot it leaves alone shows.
        const std::size_t pool = FacetCornerA.size();
        ScratchByteA.assign(pool, 99);
        ScratchIntA.assign(pool, -999), ScratchIntB.assign(pool, -999);
        FacetTopRow.assign(pool, -999), FacetBottomRow.assign(pool, -999);
        Render();
        Projection p{{}, {ObjectsTopRow, ObjectsBottomRow, ObjectsLeftColumn, ObjectsRightColumn}, ImageBuffer};
        for (std::int32_t i = 0; i < VisibleFacetCount; ++i) {
            const std::int32_t f = VisibleFacetList[static_cast<std::size_t>(i)];
            p.facets.push_back(ScratchByteA[f]);
            if (ScratchByteA[f] > 2)
                p.facets.insert(p.facets.end(), {ScratchIntA[f], ScratchIntB[f], FacetTopRow[f], FacetBottomRow[f]});
        }
        return p;
    };
    const Projection alone = project(1);
    // The scene reaches every path: the pieces, the clipped facets and facets leaving the pass.
    ASSERT_GE(VisibleFacetCount, 12000);
    int clipped = 0, left = 0;
    for (std::int32_t i = 0; i < VisibleFacetCount; ++i) {
        const std::int32_t f = VisibleFacetList[static_cast<std::size_t>(i)];
        clipped += MeshMarkByte[f] == 1, left += ScratchByteA[f] == 0;
    }
    EXPECT_GT(clipped, 100);
    EXPECT_GT(left, 100);
    EXPECT_EQ(alone.rect[0], 0);
    EXPECT_LT(alone.rect[1], Height - 20) << "the sheet's bottom edge lies in the picture";
    EXPECT_EQ(alone.rect[2], 0);
    EXPECT_LT(alone.rect[3], Width - 20) << "the sheet's right edge lies in the picture";
    const Projection four = project(4);
    EXPECT_TRUE(std::equal(std::begin(four.rect), std::end(four.rect), std::begin(alone.rect)));
    EXPECT_EQ(four.facets, alone.facets);
    EXPECT_TRUE(four.picture == alone.picture);
}

// The seeded sheet and square on one thread: each listed facet's corner count, columns and rows
// in the pass's tables are those of projecting it through the view's clip (when its object
// crosses the view's sides and it is marked) or whole, and taking its screen extent.
TEST_F(ImagePassTest, PassTablesAreThoseOfProjectingEachFacetInTurn) {
    SeededSheetAndSquare();
    const std::size_t pool = FacetCornerA.size();
    ScratchByteA.assign(pool, 99);
    ScratchIntA.assign(pool, -999), ScratchIntB.assign(pool, -999);
    FacetTopRow.assign(pool, -999), FacetBottomRow.assign(pool, -999);
    Render();
    // The camera sits at the origin looking along +z: the pool's points are in camera space.
    ASSERT_GE(VisibleFacetCount, 12000);
    int clipped = 0, gone = 0;
    for (std::int32_t i = 0; i < VisibleFacetCount; ++i) {
        const std::int32_t f = VisibleFacetList[static_cast<std::size_t>(i)];
        int count = 0;
        if (ObjectFrustumCode[FacetObject[f]] > 8 && MeshMarkByte[f] == 1)
            ProjectFacetClipped(f, count), ++clipped;
        else
            ProjectFacet(f, count);
        if (count > 2) PolygonScreenExtent(count);
        const bool stays = count > 2 && SpanRight + 1 >= 0 && SpanLeft - 1 <= Width - 1;
        gone += !stays;
        ASSERT_EQ(ScratchByteA[f], stays ? count : 0) << "facet " << f;
        if (!stays) continue;
        EXPECT_EQ(ScratchIntA[f], std::max(SpanLeft - 1, 0)) << "facet " << f;
        EXPECT_EQ(ScratchIntB[f], std::min(SpanRight + 1, Width - 1)) << "facet " << f;
        EXPECT_EQ(FacetTopRow[f], FacetFirstRow - 1) << "facet " << f;
        EXPECT_EQ(FacetBottomRow[f], FacetLastRow + 1) << "facet " << f;
    }
    EXPECT_GT(clipped, 100);
    EXPECT_GT(gone, 100);
}

TEST_F(ImagePassTest, MissedPixelWithBackgroundOffKeepsFarDepth) {
    // Two squares whose rectangle holds the gap between them.
    const int square = Square(-2.05, -1.05, -0.55, 0.55, 10);
    Square(1.05, 2.05, -0.55, 0.55, 10);
    Render();
    EXPECT_EQ(ObjectIdBuffer(65, 60), square);
    EXPECT_EQ(DepthBuffer(65, 60), 10);
    ASSERT_LT(ObjectsLeftColumn, 80);
    ASSERT_GT(ObjectsRightColumn, 80);
    EXPECT_EQ(ObjectIdBuffer(80, 60), 0);
    EXPECT_EQ(DepthBuffer(80, 60), FarDistance);
    EXPECT_EQ(Pixel(80, 60, 0), 0);
}

TEST_F(ImagePassTest, AutostereogramRowsRepeatAtTheSeparationOfTheirDepth) {
    // Squares at depths 10 and 20 and a far one at 40; their boxes reach half a unit to each
    // side, so the depth range is 9.5..40.5 and a hit at depth z has the byte
    // 255 - (z - 9.5) x 255 / 31. Each pair of columns showing one point must match.
    AutostereoRender = 1, AutostereoMode = 0, AutostereoResolution = 70, AutostereoPlaneDistance = 33;
    RandomState = 99;
    auto square = [](double left, double right, double top, double bottom, double z) {
        Square((left - 80) / Focal * z, (right - 80) / Focal * z, (60 - bottom) / Focal * z, (60 - top) / Focal * z, z);
    };
    square(40.5, 120.5, 20.5, 50.5, 10);
    square(40.5, 120.5, 70.5, 110.5, 20);
    square(0.5, 5.5, 112.5, 118.5, 40);
    Render();
    AutostereoRender = 0;
    auto separation = [](double z) {
        const double byte = z < 0 ? 0 : std::nearbyint(255 - (z - 9.5) * 255 / 31);
        const double d = byte / 255, mu = 0.33, e = 175;
        return static_cast<int>(std::nearbyint(e * (1 - mu * d) / (2 - mu * d)));
    };
    ASSERT_EQ(separation(10), 71);
    ASSERT_EQ(separation(20), 77);
    ASSERT_EQ(separation(-1), 88);
    struct Band {
        int row;
        double z;         // -1: nothing
        int first, last;  // columns whose point lies at that depth
    };
    for (const Band b : {Band{30, 10, 41, 120}, Band{90, 20, 41, 120}, Band{5, -1, 0, 159}, Band{60, -1, 0, 159}}) {
        const int s = separation(b.z);
        int pairs = 0;
        for (int x = b.first; x <= b.last; ++x) {
            const int l = x - s / 2, r = l + s;
            if (l < 0 || r > Width - 1) continue;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(Pixel(l, b.row, c), Pixel(r, b.row, c)) << "row " << b.row << " point " << x;
            ++pairs;
        }
        EXPECT_GT(pairs, 40) << b.row;
    }
    // Not a copy of one colour: the dots are random.
    int changes = 0;
    for (int x = 0; x < 60; ++x) changes += Pixel(x, 30, 0) != Pixel(x + 1, 30, 0) ? 1 : 0;
    EXPECT_GT(changes, 50);
}

// Camera rays along a row over overlapping squares, some of them in one plane (where the first
// facet in list order wins a tie), at columns that mostly go right and sometimes step back (as
// the sub-samples of anti-aliasing do): each ray finds what a ray finds in a fresh list of the
// facets spanning its column that have not ended left of any column reached before, in list
// order, and the row keeps the count of facets not yet ended.
TEST_F(ImagePassTest, CameraRaysAlongARowMeetTheFacetsSpanningTheirColumnInListOrder) {
    std::mt19937 random(77);
    std::uniform_real_distribution<double> u(-7, 7);
    for (int k = 0; k < 60; ++k) {
        const double x0 = u(random), w = 0.2 + std::fabs(u(random)) / 3, z = k % 3 == 0 ? 10 : 10 + (k % 7);
        Colour(Square(x0, x0 + w, -0.6 - k * 0.01, 0.6, z), 0.01 * k, 0.5, 0.5);
    }
    Render();
    const int row = 60;
    std::vector<int> columns;
    for (int x = 0, step = 0; x < Width && step < 400; ++step) {
        columns.push_back(x);
        x += random() % 5 == 0 ? -static_cast<int>(random() % 3) : static_cast<int>(random() % 3);
        x = std::max(x, 0);
    }
    struct Seen {
        int found, facet;
        double distance;
        int count;
        bool operator==(const Seen&) const = default;
    };
    const auto ray = [&](int x) {
        RayScreenX = x, RayScreenY = row;
        FindPrimaryHit();
        return Seen{HitFound, HitFound ? static_cast<int>(ShadedFacet) : 0, HitFound ? HitDistance : 0, RowFacetCount};
    };
    SupersamplingActive = 255;  // every ray tries the row's facets
    StartRowFacetLists();
    BuildRowFacetList(row);
    const std::vector<std::int32_t> list(RowFacetIndex.begin() + 1, RowFacetIndex.begin() + 1 + RowFacetCount);
    ASSERT_GT(list.size(), 20u);
    std::vector<Seen> got;
    for (const int x : columns) got.push_back(ray(x));
    // The same rays, each over a fresh list of the facets it should try.
    int reached = std::numeric_limits<int>::min();
    std::vector<std::int32_t> left = list;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const int x = columns[k];
        if (!left.empty()) reached = std::max(reached, x);
        std::erase_if(left, [&](std::int32_t f) { return ScratchIntB[f] < reached; });
        std::vector<std::int32_t> tried;
        for (const std::int32_t f : left)
            if (ScratchIntA[f] <= x) tried.push_back(f);
        RowFacetIndex.assign(1, 0);
        RowFacetIndex.insert(RowFacetIndex.end(), tried.begin(), tried.end());
        RowFacetCount = static_cast<std::int32_t>(tried.size());
        RowFacetListNew = true;
        Seen want = ray(x);
        want.count = static_cast<int>(left.size());
        ASSERT_EQ(got[k], want) << "ray " << k << " at column " << x;
    }
    SupersamplingActive = 0;
}

// The row lists over a seeded set of facets spanning rows and columns, some dropped from the
// pass, some starting above the first row or ending below the last: each row lists exactly the
// facets that start at or above it and end at or below it, in VisibleFacetList order, and marks
// their columns, also where few facets meet the row table, apart; rows may be skipped
// (field rendering traces every other row). The lists may be sorted ahead, on one thread or in
// runs on four, from a row above the first one built, as for a render's workers, whose first
// rows lie anywhere below the pass's first row.
TEST(RowFacetListTest, EachRowListsTheFacetsSpanningItInListOrder) {
    const auto keptInts = std::tuple{ScratchIntA, ScratchIntB, MeshWorkIndex, VisibleFacetList};
    const auto keptRows = std::tuple{ScratchByteA, FacetTopRow, FacetBottomRow, RowColumnCoverage};
    const std::int32_t keptCount = VisibleFacetCount;
    std::mt19937 random(4711);
    // Enough facets for several runs of the list on a team of four.
    constexpr std::int32_t Facets = 20000, Columns = 160;
    for (auto* v : {&ScratchIntA, &ScratchIntB}) v->assign(Facets + 1, 0);
    ScratchByteA.assign(Facets + 1, 0);
    FacetTopRow.assign(Facets + 1, 0), FacetBottomRow.assign(Facets + 1, 0);
    MeshWorkIndex.assign(Facets + 1, 0);
    VisibleFacetList.assign(3 * Facets, 0);
    RowColumnCoverage.assign(Columns + 2, 0);
    struct Start {
        const char* name;
        int threads;  // 0: sorted at the first row built
        int sortedFrom, firstRow, step;
        int lefts = 170;  // facets' first columns from -5 on, below -5 + lefts
    };
    const Start starts[] = {
        {"every row", 0, 3, 3, 1},
        {"every other row", 0, 3, 3, 2},
        {"sorted ahead on one thread", 1, 3, 3, 1},
        {"sorted ahead on four threads", 4, 3, 3, 1},
        {"sorted ahead on four threads, built from a row below", 4, -20, 41, 1},
        {"sorted ahead on four threads, every other row", 4, 3, 4, 2},
        {"every row, few facets in the row table's columns and those apart", 0, 3, 3, 1, 20000},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        // A shuffled list of facets, so that list order is not facet order.
        std::vector<std::int32_t> order(Facets);
        for (std::int32_t i = 0; i < Facets; ++i) order[static_cast<std::size_t>(i)] = i + 1;
        std::shuffle(order.begin(), order.end(), random);
        VisibleFacetCount = Facets - 10;
        for (std::int32_t i = 0; i < VisibleFacetCount; ++i) {
            const std::int32_t f = order[static_cast<std::size_t>(i)];
            VisibleFacetList[static_cast<std::size_t>(i)] = f;
            const int top = static_cast<int>(random() % 140) - 10, height = static_cast<int>(random() % (random() % 4 ? 6 : 60));
            FacetTopRow[f] = static_cast<std::int16_t>(top), FacetBottomRow[f] = static_cast<std::int16_t>(top + height);
            const int left = static_cast<int>(random() % start.lefts) - 5;
            ScratchIntA[f] = left, ScratchIntB[f] = left + static_cast<int>(random() % 20);
            ScratchByteA[f] = static_cast<std::uint8_t>(random() % 8 == 0 ? random() % 3 : 3 + random() % 5);
        }
        const std::vector<std::int32_t> list(VisibleFacetList.begin(), VisibleFacetList.begin() + VisibleFacetCount);
        if (start.threads == 0) {
            StartRowFacetLists();
        } else {
            HierarchyTeam team(start.threads);
            StartRowFacetLists(start.sortedFrom, team);
        }
        for (int row = start.firstRow; row <= 125; row += start.step) {
            std::vector<std::int32_t> want;
            std::vector<std::uint8_t> covered(Columns + 2, 0);
            for (const std::int32_t f : list)
                if (ScratchByteA[f] > 2 && FacetTopRow[f] <= row && row <= FacetBottomRow[f]) {
                    want.push_back(f);
                    for (int x = std::max(ScratchIntA[f], 0); x <= std::min(ScratchIntB[f], Columns + 1); ++x) covered[x] = 1;
                }
            std::fill(RowColumnCoverage.begin(), RowColumnCoverage.end(), 7);
            BuildRowFacetList(row);
            const std::vector<std::int32_t> got(RowFacetIndex.begin() + 1, RowFacetIndex.begin() + 1 + RowFacetCount);
            ASSERT_EQ(got, want) << "row " << row;
            ASSERT_EQ(RowColumnCoverage, covered) << "row " << row;
        }
    }
    std::tie(ScratchIntA, ScratchIntB, MeshWorkIndex, VisibleFacetList) = keptInts;
    std::tie(ScratchByteA, FacetTopRow, FacetBottomRow, RowColumnCoverage) = keptRows;
    VisibleFacetCount = keptCount, RowFacetCount = 0;
}

}  // namespace
}  // namespace ray_geometry_test
