#include <gtest/gtest.h>

#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "shell/viewport_layout.h"
#include "tools/tool_services.h"

namespace {

// Clearing the sub-selection marks the plane views, which show the marked points, when asked.
TEST(SubSelectionViews, ClearingMarksThePlaneViewsOnlyWhenAsked) {
    struct Case {
        int hasSubSelection;
        bool mark;
        std::vector<bool> dirty;  // slots 0..3
    } cases[] = {
        {1, true, {false, true, false, true}},
        {1, false, {false, false, false, false}},
        {0, true, {false, false, false, false}},  // nothing to clear, nothing to redraw
    };
    ObjectCount = 0;
    ViewportRecordTable.assign(11, ViewportRecord{});
    ViewportRecordTable[1].ViewType = 1;
    ViewportRecordTable[2].ViewType = 0;  // the camera view
    ViewportRecordTable[3].ViewType = 5;
    ViewportCount = 3;
    for (const Case& c : cases) {
        ViewportDirty.assign(11, false);
        HasSubSelection = static_cast<int16_t>(c.hasSubSelection);
        LastPickedPoint = 7;
        ClearSubSelections(c.mark);
        EXPECT_EQ(HasSubSelection, 0);
        EXPECT_EQ(LastPickedPoint, 0);
        for (int s = 0; s <= 3; ++s) EXPECT_EQ(ViewportDirty[s], c.dirty[s]) << c.hasSubSelection << c.mark << s;
    }
    ViewportCount = 0;
}

}  // namespace
