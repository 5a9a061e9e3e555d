// Plane views in lines through the own rasteriser: which edges, points, selected facets and
// normals appear, in which colours, and the boxes while the view tool pans.
#include "lines_fixture.h"
#include "meshops/mesh_edit_settings.h"
#include "model/key_tables.h"
#include "model/sub_selection.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "viewport/plane_wireframe.h"
#include "viewport/view_background.h"

namespace lines_test {
namespace {

// A 20 x 20 quad in the plane z = 0 split along its diagonal 1-3, drawn in view 1 (60 x 40,
// zoom 1): corners 1..4 land on (20, 30), (40, 30), (40, 10), (20, 10).
class WireframeTest : public PlaneViewTest {
protected:
    int AddQuad(bool facingViewer) {
        const int n = test_scene::AddObject({{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}},
                                            {{1, 3, 2}, {1, 4, 3}});
        SetBoxFromPoints(n);
        TurnQuad(n, facingViewer);
        return n;
    }
    // Winds the quad's facets towards the viewer or away; the diagonal 1-3 stays no real edge.
    static void TurnQuad(int n, bool facingViewer) {
        const int p = ObjectFirstPoint[n], f = ObjectFirstFacet[n];
        const int front[2][3] = {{0, 2, 1}, {0, 3, 2}}, back[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int k = 0; k < 2; ++k) {
            const int* c = facingViewer ? front[k] : back[k];
            FacetCornerA[f + k] = p + c[0], FacetCornerB[f + k] = p + c[1], FacetCornerC[f + k] = p + c[2];
        }
        // Front: the diagonal is edge A-B of the first facet, C-A of the second; back: the reverse.
        FacetEdgeFlags[f] = facingViewer ? 1 : 4;
        FacetEdgeFlags[f + 1] = facingViewer ? 4 : 1;
    }
    void Draw(int shading, int lines) {
        View().Shading = static_cast<std::int16_t>(shading);
        View().Lines = static_cast<std::int16_t>(lines);
        ProjectPlaneViewPoints();
        DrawPlaneWireframe();
    }
    bool IsBackground(int x, int y) {
        const int c = static_cast<int>(std::floor(124 - 60.0 * y / 40));
        return Pixel(x, y) == Rgb{c, c, c};
    }
    void HideAtFrame(int n) {
        CurrentFrame = 10;
        TrackKeyCount(n - 1, 4) = 1;
        KeyFrame(1, n - 1, 4) = 5;
        KeyOff(1, n - 1) = 0;
    }
    void SelectFacet(int n, int f) {
        ObjectSelected(1, n) = 1;
        HasSubSelection = 1;
        SelectionLevel = 2;
        ObjectSubSelectionBits[n] = 1;
        FacetSelectionBits[f] = 1;
    }
};

TEST_F(WireframeTest, LinesChooseEdgesAndPointsAndShadingOneHidesWhatFacesAway) {
    // Lines: which edges (0 none, 1 real, 2 all) and whether points show.
    struct Choice {
        int lines, edges;
        bool points;
    };
    const Choice choices[] = {{0, 0, false}, {1, 0, true}, {2, 1, false}, {3, 2, false}, {4, 1, true}, {5, 2, true}};
    const int n = AddQuad(true);
    for (const Choice& c : choices)
        for (int shading : {0, 1})
            for (bool facing : {true, false}) {
                TurnQuad(n, facing);
                Draw(shading, c.lines);
                const bool seen = shading == 0 || facing;
                const std::string what = "lines " + std::to_string(c.lines) + " shading " + std::to_string(shading) +
                                         (facing ? " front" : " back");
                EXPECT_EQ(Pixel(30, 30) == White, seen && c.edges > 0) << what << ": bottom edge";
                EXPECT_EQ(Pixel(20, 20) == White, seen && c.edges > 0) << what << ": left edge";
                EXPECT_EQ(Pixel(30, 20) == White, seen && c.edges == 2) << what << ": diagonal";
                // The point square of corner 4 reaches one pixel beyond the quad.
                EXPECT_EQ(Pixel(19, 9) == White, seen && c.points) << what << ": point";
                EXPECT_TRUE(IsBackground(25, 15)) << what;
            }
}

TEST_F(WireframeTest, EdgeOnFacetFacesAwayButAnIsolatedPointStaysMarked) {
    // A triangle in the plane y = 0 is seen edge-on from view 1, along row 20.
    test_scene::AddObject({{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {-20, 5, 0}}, {{1, 2, 3}});
    SetBoxFromPoints(1);
    Draw(1, 5);
    EXPECT_TRUE(IsBackground(35, 20));   // no edge, no point of the edge-on facet
    EXPECT_EQ(Pixel(11, 14), White);     // the point of no facet, at (10, 15)
    Draw(0, 5);
    EXPECT_EQ(Pixel(35, 20), White);
}

TEST_F(WireframeTest, PointOfAFacetSeenShowsAfterAFacetFacingAwayHidIt) {
    // Facet 1 (corners 1, 2, 3) faces away and comes first; facet 2 (corners 1, 4, 3) is seen,
    // its corners in each order: corners 1 and 3, hidden by facet 1, show again, whichever of
    // facet 2's corners they are; corner 2, of facet 1 alone, stays hidden.
    const int orders[3][3] = {{0, 3, 2}, {3, 2, 0}, {2, 0, 3}};
    const int n = AddQuad(true);
    const int p = ObjectFirstPoint[n], f = ObjectFirstFacet[n];
    for (const auto& order : orders) {
        FacetCornerA[f] = p, FacetCornerB[f] = p + 1, FacetCornerC[f] = p + 2;
        FacetCornerA[f + 1] = p + order[0], FacetCornerB[f + 1] = p + order[1], FacetCornerC[f + 1] = p + order[2];
        Draw(1, 1);
        const std::string what = "seen facet from corner " + std::to_string(order[0] + 1);
        EXPECT_EQ(Pixel(19, 31), White) << what << ": corner 1";
        EXPECT_TRUE(IsBackground(41, 31)) << what << ": corner 2";
        EXPECT_EQ(Pixel(41, 9), White) << what << ": corner 3";
        EXPECT_EQ(Pixel(19, 9), White) << what << ": corner 4";
    }
}

TEST_F(WireframeTest, TwoSidedObjectIsNeverCulled) {
    const int n = AddQuad(false);
    ObjectTwoSided[n] = true;
    Draw(1, 2);
    EXPECT_EQ(Pixel(30, 30), White);
}

TEST_F(WireframeTest, HiddenObjectIsDimmedAndShowsNoNormals) {
    // A triangle in y = 0 (row 20) whose normal points to -y: 15 pixels down from its centroid.
    const int n = test_scene::AddObject({{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, {{1, 2, 3}});
    SetBoxFromPoints(n);
    ObjectSelected(1, n) = 1;
    View().Normals = 1;
    Draw(0, 3);
    const Rgb red{255, 0, 0};  // colour 2, selected objects
    EXPECT_EQ(Pixel(33, 20), red);
    EXPECT_EQ(Pixel(33, 30), red);
    EXPECT_EQ(Pixel(33, 35), red);
    EXPECT_TRUE(IsBackground(33, 36));

    HideAtFrame(n);
    Draw(0, 3);
    // 20 % of (255, 0, 0) over 80 % of 64, taken down: (102, 51, 51).
    EXPECT_EQ(Pixel(35, 20), (Rgb{102, 51, 51}));
    EXPECT_TRUE(IsBackground(33, 30));
}

TEST_F(WireframeTest, SelectedFacetIsDottedOnTheDiagonals) {
    const int n = AddQuad(true);
    SelectFacet(n, ObjectFirstFacet[n]);  // the lower right half: (20, 30), (40, 10), (40, 30)
    Draw(0, 2);
    const Rgb red{255, 0, 0};
    int dots = 0, others = 0;
    for (int y = 15; y < 29; ++y)
        for (int x = 52 - y; x < 39; ++x) {  // strictly inside the lower right half
            if ((x + y) % 8 == 0) {
                dots += Pixel(x, y) == red;
                EXPECT_EQ(Pixel(x, y), red) << x << ", " << y;
            } else {
                others += !IsBackground(x, y);
            }
        }
    EXPECT_GT(dots, 5);
    EXPECT_EQ(others, 0);
    EXPECT_TRUE(IsBackground(24, 24));  // (24 + 24) mod 8 = 0, but in the unselected half
}

TEST_F(WireframeTest, SelectedFacetWithoutRealEdgesIsStillFilled) {
    const int n = AddQuad(true);
    FacetEdgeFlags[ObjectFirstFacet[n]] = 7;
    SelectFacet(n, ObjectFirstFacet[n]);
    Draw(0, 2);
    EXPECT_EQ(Pixel(36, 28), (Rgb{255, 0, 0}));
    EXPECT_TRUE(IsBackground(40, 20));  // its right edge 3-2 is not drawn
}

TEST_F(WireframeTest, PatchControlPointsShowInColourSevenWithoutPoints) {
    const int n = test_scene::AddObject({{-10, -10, 0}, {-10, 10, 0}, {10, -10, 0}, {10, 10, 0}},
                                        {{1, 2, 4}, {1, 4, 3}}, KindPatch);
    NurbsRecordTable[n] = {2, 2, 0, 0};
    SetBoxFromPoints(n);
    const Rgb orange{255, 128, 0};  // colour 7 (1, 0.5, 0)
    Draw(0, 2);
    EXPECT_EQ(Pixel(18, 32), orange);  // the 5 x 5 square about control point (20, 30)
    EXPECT_EQ(Pixel(19, 31), orange);  // and the 3 x 3 one
    HideAtFrame(n);
    Draw(0, 2);
    EXPECT_TRUE(IsBackground(18, 32));  // hidden with edges drawn: no control points
    Draw(0, 0);
    EXPECT_EQ(Pixel(18, 32), orange);
}

TEST_F(WireframeTest, PointsOfPrimitivesShowOnlyWithoutEdges) {
    const int n = test_scene::AddObject({{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}}, {{1, 3, 2}}, KindSphere);
    SetBoxFromPoints(n);
    Draw(0, 1);
    EXPECT_EQ(Pixel(19, 31), White);
    Draw(0, 5);
    EXPECT_TRUE(IsBackground(19, 31));
}

TEST_F(WireframeTest, SubSelectedPointsAreLargeSquaresInColourOne) {
    const int n = AddQuad(true);
    ObjectSelected(1, n) = 1;
    CurrentObject[1] = n;  // colour 6 (yellow) for its wires
    HasSubSelection = 1;
    SelectionLevel = 1;
    ObjectSubSelectionBits[n] = 1;
    PointSelectionBits[ObjectFirstPoint[n] + 3] = 1;  // corner 4 at (20, 10)
    Draw(0, 2);
    EXPECT_EQ(Pixel(18, 8), White);               // 5 x 5 square in colour 1
    EXPECT_EQ(Pixel(30, 10), (Rgb{255, 255, 0}));  // the wires in colour 6
    EXPECT_TRUE(IsBackground(38, 28));            // corner 2 is not selected: no square
}

TEST_F(WireframeTest, ObjectLeavingTheViewIsDrawnClipped) {
    // From (-100, 0) to (100, 5) on screen and beyond: edges cross the whole width.
    const int n = test_scene::AddObject({{-200, 0, 0}, {200, 0, 0}, {0, -100, 0}}, {{1, 3, 2}});
    SetBoxFromPoints(n);
    Draw(0, 3);
    EXPECT_EQ(Pixel(0, 20), White);
    EXPECT_EQ(Pixel(59, 20), White);
}

TEST_F(WireframeTest, BoxesWhilePanning) {
    AddQuad(true);
    const int far = test_scene::AddObject({{1000, 1000, 0}, {1001, 1000, 0}, {1000, 1001, 0}}, {{1, 2, 3}});
    SetBoxFromPoints(far);
    View().Lines = 5;
    DrawObjectBoxes();
    for (auto [x, y] : {std::pair{30, 10}, {30, 30}, {20, 20}, {40, 20}, {20, 10}, {40, 30}})
        EXPECT_EQ(Pixel(x, y), White) << x << ", " << y;
    EXPECT_TRUE(IsBackground(30, 20));  // no diagonal, no points: only the box
    EXPECT_TRUE(IsBackground(19, 9));
}

}  // namespace
}  // namespace lines_test
