// Key paths of animated objects in the plane views, drawn by the own rasteriser: which objects
// get a path, where its key squares and frame marks fall, and how ancestors' scales and hidden
// parts change it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "animation/key_ease.h"
#include "animation/track_services.h"
#include "lines_fixture.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/tree_rows.h"
#include "viewport/motion_paths.h"

namespace viewport_test {
namespace {

using lines_test::Rgb;

constexpr Rgb Black{0, 0, 0};

class MotionPathTest : public lines_test::PlaneViewTest {
protected:
    void SetUp() override {
        PlaneViewTest::SetUp();
        MakeView(1, 240, 120);  // world (0, 0) at pixel (120, 60)
        DrawPathMode = 1;
        DrawPathChildren = 0;
        CurrentFrame = 5;
    }
    void TearDown() override {
        CurrentFrame = 0;
        DrawPathMode = 0;
    }

public:
    // A selected triangle whose reference frame is the world's, keyed at the frames and x
    // positions given (key 0 the rest state first), all at height y.
    int Keyed(const std::vector<std::pair<int, double>>& keys, double y = 0) {
        const int n = test_scene::AddTriangle(0);
        const double axes[7][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 0, 0}};
        for (int p = 0; p < 7; ++p)
            for (int a = 0; a < 3; ++a) ObjectReferenceFrame(n, p, a) = ObjectFrame(n, p, a) = axes[p][a];
        for (int a = 0; a < 3; ++a) AnimLinkVectorA(n, a) = AnimLinkVectorB(n, a) = 0;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            KeyFrame(k, n - 1, 0) = keys[k].first;
            KeyPosition(k, n - 1, 0) = keys[k].second;
            KeyPosition(k, n - 1, 1) = y;
            KeyPosition(k, n - 1, 2) = 0;
            KeyAcceleration(k, n - 1, 0, 0) = KeyAcceleration(k, n - 1, 0, 1) = 0;
            KeyBsplineOn(k, n - 1) = 0;
        }
        TrackKeyCount(n - 1, 0) = static_cast<std::int16_t>(keys.size() - 1);
        ObjectSelected(ObjectGroup, n) = 1;
        ObjectVisible(ObjectGroup, n) = 1;
        return n;
    }
protected:
    // Object `child` one level below the object of the row before it.
    void MakeChild(int child) { TreeRowState[TreeRowOfObject(child)].depth = 1; }

    // The lit columns of the row one above the path's row: the key squares' sides and the
    // frame marks' upper rows.
    std::set<int> LitColumns(int row) {
        std::set<int> lit;
        for (int x = 0; x < View().ClientWidth; ++x)
            if (Pixel(x, row) != Black) lit.insert(x);
        return lit;
    }
    // What a path leaves on that row: square sides at key columns +-4, three pixels per mark.
    static std::set<int> Expected(const std::vector<int>& keyColumns, const std::vector<int>& marks) {
        std::set<int> s;
        for (int k : keyColumns) s.insert(k - 4), s.insert(k + 4);
        for (int m : marks) s.insert(m - 1), s.insert(m), s.insert(m + 1);
        return s;
    }
    static std::vector<int> EvenMarks(int from, int to, int count) {
        std::vector<int> m;
        for (int i = 1; i <= count; ++i) m.push_back(static_cast<int>(std::nearbyint(from + (to - from) * double(i) / count)));
        return m;
    }
};

TEST_F(MotionPathTest, WhichObjectsGetAPathAndWhereItsSquaresAndMarksFall) {
    struct Case {
        std::string name;
        std::function<void(MotionPathTest&)> setup;
        std::set<int> expected;  // on row 59, one above the path
    };
    const std::vector<Case> cases = {
        {"no path mode", [](MotionPathTest& t) { t.Keyed({{0, -100}, {11, 100}}); DrawPathMode = 0; }, {}},
        {"one key at frame 1 is no path", [](MotionPathTest& t) { t.Keyed({{0, -100}, {1, 100}}); }, {}},
        {"unselected object in selection mode", [](MotionPathTest& t) {
             ObjectSelected(ObjectGroup, t.Keyed({{0, -100}, {11, 100}})) = 0; }, {}},
        {"every object in mode 2", [](MotionPathTest& t) {
             ObjectSelected(ObjectGroup, t.Keyed({{0, -100}, {11, 100}})) = 0; DrawPathMode = 2; },
         Expected({20, 220}, EvenMarks(20, 220, 10))},
        // From the rest key: eleven frames but ten marks, the last on the key square.
        {"from the rest key", [](MotionPathTest& t) { t.Keyed({{0, -100}, {11, 100}}); },
         Expected({20, 220}, EvenMarks(20, 220, 10))},
        {"keys at 1, 11 and 21", [](MotionPathTest& t) { t.Keyed({{0, -50}, {1, -100}, {11, 0}, {21, 100}}); },
         [] {
             auto marks = EvenMarks(20, 120, 10);
             for (int m : EvenMarks(120, 220, 10)) marks.push_back(m);
             return Expected({20, 120, 220}, marks);
         }()},
        {"invisible object", [](MotionPathTest& t) {
             const int n = t.Keyed({{0, -100}, {11, 100}});
             ObjectVisible(ObjectGroup, n) = 0; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setup(*this);
        DrawMotionPaths(0);
        EXPECT_EQ(LitColumns(59), c.expected);
    }
}

TEST_F(MotionPathTest, EaseValuesSpaceTheMarks) {
    const int n = Keyed({{0, -100}, {1, -100}, {11, 100}});
    KeyAcceleration(1, n - 1, 0, 1) = 100;  // ease-out at the first key
    DrawMotionPaths(0);
    std::vector<int> marks;
    for (int i = 1; i <= 10; ++i) marks.push_back(static_cast<int>(std::nearbyint(20 + 200 * EaseFraction(i == 1, 1, 0, i, 10))));
    EXPECT_EQ(LitColumns(59), Expected({20, 220}, marks));
    // Bunched at the start, spread towards the end.
    EXPECT_LT(marks[1] - marks[0], marks[9] - marks[8]);
    EXPECT_LE(marks[0], 23);
}

TEST_F(MotionPathTest, SplineSegmentsDrawInnerFramesOnlyBetweenDistinctKeys) {
    // Keys 1 to 3 with a spline out of key 2: its nine inner frames lie on the cubic through
    // the path points -100, 0, 100 and the last one again (the ends repeat):
    // x(t) = 0 + 100 t + 50 t^2 - 50 t^3.
    const int n = Keyed({{0, -100}, {1, -100}, {11, 0}, {21, 100}});
    KeyBsplineOn(2, n - 1) = 1;
    DrawMotionPaths(0);
    auto marks = EvenMarks(20, 120, 10);
    for (int i = 1; i <= 9; ++i) {
        const double t = i / 10.0;
        marks.push_back(static_cast<int>(std::nearbyint(120 + 100 * t + 50 * t * t - 50 * t * t * t)));
    }
    EXPECT_EQ(LitColumns(59), Expected({20, 120, 220}, marks));

    // The spline's end keys at one place: no inner frames at all.
    SetUp();
    const int m = Keyed({{0, -100}, {1, -100}, {11, 100}, {21, 100}});
    KeyBsplineOn(2, m - 1) = 1;
    DrawMotionPaths(0);
    EXPECT_EQ(LitColumns(59), Expected({20, 220, 220}, EvenMarks(20, 220, 10)));
}

TEST_F(MotionPathTest, ChildrenOfAPathedObjectGetNoneUnlessAsked) {
    // Pathed parent above (row 30), its selected keyed child below (row 90); a keyless selected
    // parent with a keyed child on the middle row.
    Keyed({{0, -100}, {11, 100}}, 30);
    MakeChild(Keyed({{0, -100}, {11, 100}}, -30));
    const int keyless = test_scene::AddTriangle(0);
    ObjectSelected(ObjectGroup, keyless) = 1;
    MakeChild(Keyed({{0, -100}, {11, 100}}));
    const std::set<int> path = Expected({20, 220}, EvenMarks(20, 220, 10));

    DrawMotionPaths(0);
    EXPECT_EQ(LitColumns(29), path);
    EXPECT_EQ(LitColumns(89), std::set<int>{});
    EXPECT_EQ(LitColumns(59), path);

    SetUp();
    DrawPathChildren = 1;
    Keyed({{0, -100}, {11, 100}}, 30);
    MakeChild(Keyed({{0, -100}, {11, 100}}, -30));
    DrawMotionPaths(0);
    EXPECT_EQ(LitColumns(89), path);
}

TEST_F(MotionPathTest, AParentScaledAtTheFrameScalesItsChildsPathAboutItsCentre) {
    const int parent = test_scene::AddTriangle(0);
    const double axes[7][3] = {{-21, 0, 0}, {-19, 0, 0}, {-20, -1, 0}, {-20, 1, 0}, {-20, 0, -1}, {-20, 0, 1}, {-20, 0, 0}};
    for (int p = 0; p < 7; ++p)
        for (int a = 0; a < 3; ++a) ObjectFrame(parent, p, a) = axes[p][a];
    AnimLinkVectorB(parent, 0) = -20, AnimLinkVectorB(parent, 1) = 0, AnimLinkVectorB(parent, 2) = 0;
    for (int a = 0; a < 3; ++a) KeyScale(0, parent - 1, a) = 1, KeyScale(1, parent - 1, a) = 2;
    KeyFrame(1, parent - 1, 2) = 1;
    TrackKeyCount(parent - 1, 2) = 1;
    MakeChild(Keyed({{0, 0}, {1, -40}, {11, 40}}));
    DrawMotionPaths(0);
    // -40 and 40 become -20 + 2 (-40 + 20) = -60 and -20 + 2 (40 + 20) = 100.
    EXPECT_EQ(LitColumns(59), Expected({60, 220}, EvenMarks(60, 220, 10)));
}

TEST_F(MotionPathTest, HiddenPartsOfAPathInAShadedViewAreDimmed) {
    Keyed({{0, -100}, {11, 100}});
    // A facet nearer than the path covers the left half of the picture.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x) View().DepthBuffer[static_cast<std::size_t>(y) * 240 + x] = x < 120 ? 1000000 : FarDepth;
    ShadedCameraDrawing = 255;
    DimHiddenOverlay = 255;
    DrawMotionPaths(0);
    ShadedCameraDrawing = 0;
    DimHiddenOverlay = 0;
    const Rgb shown = Pixel(185, 60), hidden = Pixel(65, 60);
    ASSERT_NE(shown, Black);
    ASSERT_NE(hidden, Black);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(hidden[c], shown[c] / 4.0, 1.0);
}

TEST_F(MotionPathTest, TheCameraIsPathedOnlyOnTheWindow) {
    const int cam = Keyed({{0, -100}, {11, 100}});
    ObjectKind[cam] = KindCamera;
    CameraObject = static_cast<std::int16_t>(cam);
    DrawMotionPaths(0);
    EXPECT_EQ(CountPixels(Black), 240 * 120);
    lines_test::BitmapDrawDc window(240, 120);
    const int pensBefore = plat::LiveGdiObjectCount();
    DrawMotionPaths(1);
    EXPECT_EQ(plat::LiveGdiObjectCount(), pensBefore);
    // The key squares as 9 x 9 outlines, a 3 x 3 frame mark half-way.
    EXPECT_NE(window.Pixel(16, 56), Rgb({0, 0, 0}));
    EXPECT_NE(window.Pixel(24, 64), Rgb({0, 0, 0}));
    EXPECT_EQ(window.Pixel(20, 60 - 2), Rgb({0, 0, 0}));
    EXPECT_NE(window.Pixel(119, 59), Rgb({0, 0, 0}));
    EXPECT_EQ(window.Pixel(125, 59), Rgb({0, 0, 0}));
    CameraObject = 0;
}

}  // namespace
}  // namespace viewport_test
