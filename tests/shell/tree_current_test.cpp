#include <gtest/gtest.h>

#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "shell/tool_mode.h"
#include "shell/tree_rows.h"
#include "shell/tree_selection.h"

namespace {

class CurrentObjectUpkeep : public ::testing::Test {
protected:
    void SetUp() override {
        DimSceneTables();
        DimObjectColumns();
        ClearTreeRows();
        ObjectGroup = 1;
        ToolMode = 1;
        // 1 parent, 2 its child, 3 an ambient light, 4 a mesh far away.
        for (int n = 1; n <= 4; ++n) {
            ObjectCount = n;
            AppendTreeRow();
            ObjectVisible(1, n) = 1;
        }
        TreeRowState[2].depth = 1;
        ObjectKind[3] = KindLight;
        LightKind[3] = 0;
        ObjectCenter(4, 0) = 1000;
    }
};

TEST_F(CurrentObjectUpkeep, ChoosesTheFirstSelectedAndClimbsToTheTopSelectedAncestor) {
    ObjectSelected(1, 2) = 1;
    ObjectSelected(1, 4) = 1;
    EXPECT_TRUE(EnsureCurrentObject(0));
    EXPECT_EQ(CurrentObject[1], 2);
    ObjectSelected(1, 1) = 1;
    EXPECT_TRUE(EnsureCurrentObject(0));
    EXPECT_EQ(CurrentObject[1], 1);
    EXPECT_FALSE(EnsureCurrentObject(0));
}

TEST_F(CurrentObjectUpkeep, NearestSelectedObjectAndNoClimbInTheBonesTool) {
    ObjectSelected(1, 2) = 1;
    ObjectSelected(1, 3) = 1;  // an ambient light never becomes current
    ObjectSelected(1, 1) = 1;
    ObjectCenter(1, 0) = 900;
    ToolMode = 10;
    EXPECT_TRUE(EnsureCurrentObject(4));
    EXPECT_EQ(CurrentObject[1], 1);  // centre 900 is nearest to 1000
    CurrentObject[1] = 0;
    ObjectSelected(1, 1) = 0;
    EXPECT_TRUE(EnsureCurrentObject(0));
    EXPECT_EQ(CurrentObject[1], 2);
    CurrentObject[1] = 0;
    ObjectSelected(1, 2) = 0;
    EXPECT_FALSE(EnsureCurrentObject(0));
    EXPECT_EQ(CurrentObject[1], 0);
}

}  // namespace
