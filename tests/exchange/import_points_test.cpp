// The point merging and the scaling shared by the importers, seen through RAW files read with
// the options as the dialog leaves them, and the point index held against the plain scan.
#include <cmath>
#include <random>

#include "desk/viewport_layout.h"
#include "exchange/import_services.h"
#include "exchange/raw_file.h"
#include "exchange_fixture.h"
#include "generators/builder_state.h"
#include "model/program_paths.h"

namespace exchange_test {
namespace {

// MergeText has to run before PointsRead, because it records in base_ how many objects the scene
// held, and both find the imported objects from there.
class ImportMerging : public ExchangeTest {
protected:
    // Reads the text as a merged RAW file; the corners of the facets read, counted from the first
    // point of the first object read.
    std::vector<std::array<int, 3>> MergeText(const std::string& text) {
        // With ReplaceScene at 0 the import appends, so the first object read is number base_ + 1.
        base_ = ObjectCount;
        CurrentFilePath = Write("merge.raw", text);
        ReplaceScene = 0;
        ImportRawFile();
        std::vector<std::array<int, 3>> corners;
        // When nothing was read there is no object base_ + 1 whose first point and facet could be
        // looked up.
        if (ObjectCount == base_) return corners;
        // Taking p0 off makes the corners independent of the points already in the scene.
        const std::int32_t p0 = ObjectFirstPoint[base_ + 1];
        // One loop covers the facets of all the objects read, so in a text with two objects the
        // second one's corners go on counting from the first object's first point: {3, 4, 5} for B
        // in the last case below.
        for (std::int32_t f = ObjectFirstFacet[base_ + 1]; f <= ObjectLastFacet[ObjectCount]; ++f)
            corners.push_back({FacetCornerA[f] - p0, FacetCornerB[f] - p0, FacetCornerC[f] - p0});
        return corners;
    }
    // First and last point are both inclusive, hence the + 1.
    int PointsRead() const { return ObjectLastPoint[ObjectCount] - ObjectFirstPoint[base_ + 1] + 1; }
    int base_ = 0;
};

// Each text holds two triangles, and the second shows what was reused. At tolerance 0, 1e-300 is
// not 0, so that corner becomes point 3, while 0 1 0 equals point 2 and is taken again: {3, 2, 4}.
// In the lowest-index case 0.35 lies 0.05 from point 1 but still within 0.5 of point 0, which
// wins. Where corners of one facet may not share, 0.1 0 0 passes over point 0, already used by its
// facet, and takes point 1.
TEST_F(ImportMerging, CornersReuseTheLowestEarlierPointOfTheSameObjectWithinTheBox) {
    using C = std::vector<std::array<int, 3>>;
    struct Case {
        const char* what;
        int merge;
        double tolerance;
        std::string text;
        int points;
        C corners;
    } cases[] = {
        {"off: three points a triangle",
         0,
         0.0001,
         "0 0 0 1 0 0 0 1 0\n1 0 0 0 1 0 1 1 0\n",
         6,
         {{0, 1, 2}, {3, 4, 5}}},
        {"on: a shared edge", 1, 0.0001, "0 0 0 1 0 0 0 1 0\n1 0 0 0 1 0 1 1 0\n", 4, {{0, 1, 2}, {1, 2, 3}}},
        {"tolerance 0: equal coordinates only",
         1,
         0,
         "0 0 0 1 0 0 0 1 0\n1 0 1e-300 0 1 0 1 1 0\n",
         5,
         {{0, 1, 2}, {3, 2, 4}}},
        {"a difference of exactly the tolerance merges",
         1,
         0.25,
         "0 0 0 1 0 0 0 1 0\n0.25 0 0 5 5 5 6 6 6\n",
         5,
         {{0, 1, 2}, {0, 3, 4}}},
        {"a box, not a sphere", 1, 0.25, "0 0 0 1 0 0 0 1 0\n0.25 -0.25 0.25 5 5 5 6 6 6\n", 5, {{0, 1, 2}, {0, 3, 4}}},
        {"2^-20 more does not",
         1,
         0.25,
         "0 0 0 1 0 0 0 1 0\n0.25000095367431640625 0 0 5 5 5 6 6 6\n",
         6,
         {{0, 1, 2}, {3, 4, 5}}},
        {"the lowest index wins over a nearer point",
         1,
         0.5,
         "0 0 0 0.4 0 0 5 5 5\n0.35 0 0 9 9 9 8 8 8\n",
         5,
         {{0, 1, 2}, {0, 3, 4}}},
        {"corners of one facet never share",
         1,
         0.5,
         "0 0 0 0.1 0 0 5 5 5\n0 0 0 3 3 3 0.1 0 0\n",
         4,
         {{0, 1, 2}, {0, 3, 1}}},
        {"a corner passes over the facet's own points",
         1,
         0.5,
         "0 0 0 1 0 0 0 1 0\n0 0 0 0.05 0 0 0.02 0 0\n",
         5,
         {{0, 1, 2}, {0, 3, 4}}},
        {"earlier objects are never reused",
         1,
         0.5,
         "A\n0 0 0 1 0 0 0 1 0\nB\n0 0 0 1 0 0 0 1 0\n",
         6,
         {{0, 1, 2}, {3, 4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportMergePoints = static_cast<std::int16_t>(c.merge);
        ImportMergeTolerance = c.tolerance;
        // MergeText comes first, as PointsRead depends on the base_ it sets.
        EXPECT_EQ(MergeText(c.text), c.corners);
        EXPECT_EQ(PointsRead(), c.points);
    }
}

// The index answers exactly as a walk over every point would, on clouds whose coordinates lie on
// and beside the borders of its cells.
TEST_F(ImportMerging, TheIndexGivesThePlainScansAnswer) {
    // Tolerance 0 merges equal coordinates only; 9.99999 is what the RAW dialog makes of a typed
    // 20.
    for (const double t : {0.0, 0.0001, 9.99999}) {
        for (const unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("tolerance " + std::to_string(t) + " seed " + std::to_string(seed));
            std::mt19937 random(seed);
            // A step of 0 would crowd the whole cloud around the origin, so tolerance 0 gets a
            // spacing of its own.
            const double step = t > 0 ? t : 0.5;
            // Thirteen multiples of the step on each axis are few enough for corners to meet
            // often. Of the six picks, 4 and 5 both leave the value on the border.
            std::uniform_int_distribution<int> cell(-6, 6), pick(0, 5), kind(1, 3);
            auto coordinate = [&] {
                const double v = cell(random) * step;  // on a border of a cell of t or 2t
                switch (pick(random)) {
                    case 0:
                        return v + step;
                    case 1:
                        // The closest doubles above and below a border fall into different cells
                        // although they are next to each other, so an index that looks into one
                        // cell alone would miss the match.
                        return std::nextafter(v, 1e9);
                    case 2:
                        return std::nextafter(v, -1e9);
                    case 3:
                        // Half a step lies within the tolerance of the borders on both sides, so
                        // there are candidates in both directions.
                        return v + step / 2;
                    default:
                        return v;
                }
            };
            ImportMergePoints = 1;
            ImportMergeTolerance = t;
            const int n = AddMesh("cloud", {});
            constexpr int kCorners = 3000;
            // Each corner may become a point of its own, and the loop writes the point arrays
            // directly, so the room is made beforehand.
            EnsureMeshCapacity(kCorners, 0);
            // Despite its name, CurrentFacetIndex holds the slot of the next point here.
            CurrentFacetIndex = ObjectFirstPoint[n];
            std::int32_t a = 0, b = 0;
            int merged = 0;
            for (int i = 0; i < kCorners; ++i) {
                // The corner number is drawn at random rather than counted 1, 2, 3, so a and b may
                // come from corners well before this one.
                const int k = kind(random);
                const std::int32_t c = CurrentFacetIndex;
                // The candidate is written to the free slot first. It becomes a point only if the
                // counter moves past it; after a merge the next corner overwrites it.
                PointX[c] = coordinate();
                PointY[c] = coordinate();
                PointZ[c] = coordinate();
                // A second corner must not reuse the first, and a third neither of the two; 0
                // stands for no point to avoid.
                const std::int32_t first = k >= 2 ? a : 0, second = k == 3 ? b : 0;
                const std::int32_t expected = MergeImportPointByScan(n, k, first, second);
                // Set back so that the index starts from the same slot as the scan did, whatever
                // the scan left in the counter.
                CurrentFacetIndex = c;
                const std::int32_t got = MergeImportPoint(n, k, first, second);
                ASSERT_EQ(got, expected) << "corner " << i;
                // A result equal to c means a new point and moves the counter by one; a merge
                // leaves it in place.
                ASSERT_EQ(CurrentFacetIndex, got == c ? c + 1 : c);
                merged += got < c;
                // The point actually used is remembered, which after a merge is an earlier one and
                // not slot c.
                if (k == 1) a = got;
                if (k == 2) b = got;
            }
            EXPECT_GT(merged, 40);  // the clouds are dense enough to merge often
            // The loop added its points without AddMesh, so the object's range and count are
            // completed by hand.
            ObjectLastPoint[n] = CurrentFacetIndex - 1;
            ObjectPointCount[n] = ObjectLastPoint[n] - ObjectFirstPoint[n] + 1;
        }
    }
}

class ImportScaling : public ExchangeTest {};

TEST_F(ImportScaling, OffLeavesPointsAndLabelOnCentresTheImportAndTellsInTheLanguage) {
    struct Case {
        std::int16_t on;
        std::string code, text;
    } cases[] = {{0, "GB", "before"},
                 {1, "GB", "Scaling To Window Dimension"},
                 {1, "D", "Skalierung auf Fenstermaße"},
                 {1, "F", ""}};
    // The language is put back right after the call, before any check can fail.
    const std::string kept = LanguageCode;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " " + std::to_string(c.on));
        const int before = AddMesh("present", {{{{10, 20, 30}, {14, 20, 30}, {10, 24, 30}}}});
        // Taken between the two meshes: objects up to this count belong to the scene and must stay
        // put, those after it are the import.
        ImportBaseObjectCount = ObjectCount;
        AddMesh("imported", {{{{100, 100, 100}, {110, 100, 100}, {100, 120, 100}}}});
        // A marker text: it survives when scaling is off, while code F, which has no text here,
        // must replace it with an empty one.
        ImportStatusText = "before";
        ImportScaleToWindow = c.on;
        LanguageCode = c.code;
        ScaleImportToWindow();
        LanguageCode = kept;
        EXPECT_EQ(ImportStatusText, c.text);
        const auto present = MeshesAfter(before - 1)[0].triangles[0];
        EXPECT_EQ(present[1], (Point{14, 20, 30}));  // never moved
        const auto imported = MeshesAfter(ObjectCount - 1)[0].triangles[0];
        if (!c.on) {
            EXPECT_EQ(imported[2], (Point{100, 120, 100}));
        } else {
            // Centred on the origin, its longest side as long as the smallest viewport's side.
            EXPECT_NEAR(imported[1][0] + imported[0][0], 0, 1e-9);
            // The first corner holds the smallest x and y, the second the largest x and the third
            // the largest y, so opposite sides sum to 0 once centred.
            EXPECT_NEAR(imported[2][1] + imported[0][1], 0, 1e-9);
            // The smallest side over the viewports in use, those whose ViewType is not 0. Edges
            // are inclusive: 0 to 99 makes 100.
            double side = 1e9;
            for (int v = 1; v <= ViewportCount; ++v)
                if (ViewportRecordTable[v].ViewType != 0)
                    side = std::min({side, double(ViewRectRight[v] - ViewRectLeft[v] + 1),
                                     double(ViewRectBottom[v] - ViewRectTop[v] + 1)});
            // The y side of 20 is the longest one. For a viewport side of 400 the factor would be
            // 20, and the x side of 10 would become 200.
            EXPECT_NEAR(imported[2][1] - imported[0][1], side, 1e-6);
        }
    }
}

}  // namespace
}  // namespace exchange_test
