/*
 * Checks how SortTreeAfterLoad orders and renumbers object tree rows, and separately which
 * matrices BuildCameraAxisMatrices derives from the camera angles. The sort cases fill the global
 * row arrays through Read, run the sort, then compare the resulting columns. UndoFormActive and
 * FoldStatesRead change what the sort does, so a case sets them before calling it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../model/object_scene.h"
#include "model/matrix.h"
#include "model/scene_objects.h"
#include "project/line_layer.h"
#include "project/tree_order.h"
#include "tools/tool_state.h"

namespace {

struct Row {
    int depth, key, fold;
};

class TreeOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        UndoFormActive = false;
        FoldStatesRead = false;
    }
    void TearDown() override { UndoFormActive = false; }
    // Rows as a file leaves them: row i holds object i with the depth and key read.
    void Read(const std::vector<Row>& rows) {
        ObjectCount = static_cast<int>(rows.size());
        // The tree arrays count from 1 and the vector from 0, so row i takes rows[i - 1].
        for (int i = 1; i <= ObjectCount; ++i) {
            TreeObjectAt[i] = static_cast<std::int16_t>(i);
            TreeRowState[i].depth = static_cast<std::int16_t>(rows[i - 1].depth);
            TreeRowState[i].key = rows[i - 1].key;
            TreeRowState[i].fold = static_cast<std::int16_t>(rows[i - 1].fold);
        }
    }
    std::vector<int> Objects() const {
        std::vector<int> v;
        for (int i = 1; i <= ObjectCount; ++i) v.push_back(TreeObjectAt[i]);
        return v;
    }
    std::vector<int> Keys() const {
        std::vector<int> v;
        for (int i = 1; i <= ObjectCount; ++i) v.push_back(TreeRowState[i].key);
        return v;
    }
    std::vector<int> Folds() const {
        std::vector<int> v;
        for (int i = 1; i <= ObjectCount; ++i) v.push_back(TreeRowState[i].fold);
        return v;
    }
};

TEST_F(TreeOrderTest, RowsComeInKeyOrderThenDepthAndAreRenumbered) {
    // Objects 2 and 3 share key 2 and come before object 1 with key 5; depth 0 puts object 2
    // first. The shared key becomes 0, key 5 becomes 1, and the next free key is 2.
    Read({{0, 5, 0}, {0, 2, 0}, {1, 2, 0}});
    SortTreeAfterLoad();
    EXPECT_EQ(Objects(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(Keys(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Folds(), (std::vector<int>{1, 0, 0}));  // the parent opens
    EXPECT_EQ(NextTreeOrderKey, 2);
}

TEST_F(TreeOrderTest, ADeeperRowKeepsTheKeyAboveIt) {
    // The keys 4, 4, 4, 6, 9 close up to 0, 0, 0, 1, 2. Object 4 gets a new key although its depth
    // is 1, because it is not deeper than the row above it.
    Read({{0, 4, 0}, {1, 4, 0}, {2, 4, 0}, {1, 6, 0}, {0, 9, 0}});
    SortTreeAfterLoad();
    EXPECT_EQ(Objects(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Keys(), (std::vector<int>{0, 0, 0, 1, 2}));
    EXPECT_EQ(NextTreeOrderKey, 3);
}

TEST_F(TreeOrderTest, EqualRowsKeepTheirOrder) {
    // With equal depths only the order read can separate 2 from 4 and 1 from 3, so the sort has to
    // be stable.
    Read({{0, 4, 0}, {0, 1, 0}, {0, 4, 0}, {0, 1, 0}});
    SortTreeAfterLoad();
    EXPECT_EQ(Objects(), (std::vector<int>{2, 4, 1, 3}));
}

TEST_F(TreeOrderTest, FoldStatesFromTheFileOrOpen) {
    // Rows with children: object 1 (file gave "closed") and object 3 (file gave none).
    const std::vector<Row> rows = {{0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 2}};
    Read(rows);
    SortTreeAfterLoad();
    EXPECT_EQ(Folds(), (std::vector<int>{1, 0, 1, 0, 0}));  // without fold states all open
    // The first sort has already overwritten the folds, so the rows must be filled again.
    Read(rows);
    FoldStatesRead = true;
    SortTreeAfterLoad();
    EXPECT_EQ(Folds(), (std::vector<int>{2, 0, 1, 0, 0}));  // a leaf never keeps a state
}

TEST_F(TreeOrderTest, TheUndoFormSortsButKeepsKeysAndFolds) {
    Read({{0, 3, 0}, {0, 1, 2}, {0, 2, 0}});
    UndoFormActive = true;
    // Renumbering three rows would leave 3 here, so 17 shows that the counter was not touched.
    NextTreeOrderKey = 17;
    SortTreeAfterLoad();
    EXPECT_EQ(Objects(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Folds(), (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(NextTreeOrderKey, 17);
}

TEST_F(TreeOrderTest, CameraAnglesGiveRightHandedAxisTurns) {
    CameraAngleX = 90;
    CameraAngleY = 0;
    CameraAngleZ = 0;
    BuildCameraAxisMatrices();
    // The right-handed turn about x by 90 degrees takes y to z and z to -y.
    const double rx[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    // The matrices are indexed from 1, the expected array from 0.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            EXPECT_NEAR(CameraRotationX(r, c), rx[r - 1][c - 1], 1e-12) << r << c;
            EXPECT_NEAR(CameraRotationY(r, c), r == c ? 1 : 0, 1e-12);
            EXPECT_NEAR(CameraRotationZ(r, c), r == c ? 1 : 0, 1e-12);
        }
    // The z angle turns the other way: 90 degrees take x to -y.
    CameraAngleX = 0;
    CameraAngleZ = 90;
    BuildCameraAxisMatrices();
    EXPECT_NEAR(CameraRotationZ(2, 1), -1, 1e-12);
    EXPECT_NEAR(CameraRotationZ(1, 2), 1, 1e-12);
}

}  // namespace
