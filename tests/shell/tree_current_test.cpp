#include <gtest/gtest.h>

#include "desk/tool_mode.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "tools/tool_services.h"
#include "tools/tree_selection.h"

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

// The child 2 lies nearest to object 4 and its parent 1 is selected with it. The nearest
// selected object becomes current; it climbs to its selected parent except in the bones tool
// and in the move tool's kinematics mode 2 on objects.
TEST_F(CurrentObjectUpkeep, NearestSelectedObjectClimbsExceptInTheBonesToolAndKinematics) {
    struct Case {
        const char* tool;
        int toolMode, kinematics, textureMode;
        int expected;
    } cases[] = {
        {"bones tool", 10, 0, 0, 2},
        {"move tool, kinematics mode 2", 1, 2, 0, 2},
        {"move tool, kinematics mode 2 on a texture", 1, 2, 1, 1},
        {"move tool, kinematics mode 1", 1, 1, 0, 1},
        {"rotate tool", 4, 2, 0, 1},
    };
    ObjectSelected(1, 1) = 1;
    ObjectSelected(1, 2) = 1;
    ObjectSelected(1, 3) = 1;  // an ambient light never becomes current
    ObjectCenter(2, 0) = 950;
    ObjectCenter(1, 0) = 0;
    for (const Case& c : cases) {
        ToolMode = static_cast<std::int16_t>(c.toolMode);
        KinematicsMode = static_cast<std::int16_t>(c.kinematics);
        TextureMode = static_cast<std::int16_t>(c.textureMode);
        CurrentObject[1] = 0;
        EXPECT_TRUE(EnsureCurrentObject(4)) << c.tool;
        EXPECT_EQ(CurrentObject[1], c.expected) << c.tool;
    }
    KinematicsMode = 0;
    TextureMode = 0;
}

// Without an object to measure from, the first selected object in object order is chosen;
// with nothing eligible selected the group keeps no current object.
TEST_F(CurrentObjectUpkeep, FirstSelectedObjectOrNone) {
    ToolMode = 10;
    ObjectSelected(1, 2) = 1;
    ObjectSelected(1, 4) = 1;
    EXPECT_TRUE(EnsureCurrentObject(0));
    EXPECT_EQ(CurrentObject[1], 2);
    CurrentObject[1] = 0;
    ObjectSelected(1, 2) = 0;
    ObjectSelected(1, 4) = 0;
    ObjectSelected(1, 3) = 1;  // only the ambient light
    EXPECT_FALSE(EnsureCurrentObject(0));
    EXPECT_EQ(CurrentObject[1], 0);
}

}  // namespace
