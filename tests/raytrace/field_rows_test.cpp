// Rows of the current video field: which field a frame count and the dominance choose, the last
// frame rendered whole, and the other field's rows skipped, traced whole or traced for ids only.
#include <gtest/gtest.h>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "raytrace/field_rows.h"
#include "raytrace/ray_state.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "shading/shading_tables.h"

namespace {

class FieldRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FieldRenderingActive = 255;
        CurrentFrame = 3, AnimEndFrame = 10;
        RenderedFrameCount = 0, FieldDominance = 1;
        ObjectIdBufferNeeded = 0, DepthOfFocusOn = 0, IdOnlyRow = 0;
        ShadowOn = 1, ReflectionOn = 1, TransparentOn = 1;
        RenderFlags.assign(2, 0);
        RenderFlags[0] = 1;
    }
    void TearDown() override {
        FieldRenderingActive = 0;
        IdOnlyRow = 0;
    }
};

TEST_F(FieldRowsTest, FrameCountAndDominanceChooseTheRows) {
    struct Case {
        bool active;
        int frame, count, dominance;
        bool oddRows, evenRows;  // which rows answer true when only asked
    };
    const Case cases[] = {
        {false, 3, 0, 1, true, true},    // no fields: every row
        {true, 10, 0, 1, true, true},    // last frame of the range: whole
        {true, 3, 0, 1, true, false},    // first field, odd rows first
        {true, 3, 1, 1, false, true},    // second field of the same frame
        {true, 3, 2, 1, true, false},    // next frame's first field
        {true, 3, 0, 0, false, true},    // even rows first
        {true, 3, 5, 0, true, false},
        {true, 3, 4, 2, false, true},    // any dominance but 1 puts even rows first
    };
    for (const Case& c : cases) {
        FieldRenderingActive = c.active ? 255 : 0;
        CurrentFrame = c.frame, RenderedFrameCount = c.count, FieldDominance = static_cast<std::int16_t>(c.dominance);
        for (int row : {1, 7, 119}) EXPECT_EQ(RowInCurrentField(row, -1), c.oddRows) << "count " << c.count << " row " << row;
        for (int row : {0, 8, 118}) EXPECT_EQ(RowInCurrentField(row, -1), c.evenRows) << "count " << c.count << " row " << row;
        EXPECT_EQ(IdOnlyRow, 0);
    }
}

TEST_F(FieldRowsTest, OtherFieldRowIsSkippedTracedWholeOrTracedForIdsOnly) {
    struct Case {
        bool ids, depthOfField;
        bool rendered, idOnly;
    };
    const Case cases[] = {
        {false, false, false, false},  // nothing needs it: skipped
        {false, true, true, false},    // depth of field needs every row's colours
        {true, true, true, false},
        {true, false, true, true},     // halos need only the ids
    };
    for (const Case& c : cases) {
        ObjectIdBufferNeeded = c.ids ? 255 : 0, DepthOfFocusOn = c.depthOfField ? 1 : 0;
        EXPECT_EQ(RowInCurrentField(2, 0), c.rendered) << c.ids << c.depthOfField;
        EXPECT_EQ(IdOnlyRow != 0, c.idOnly);
        const int off = c.idOnly ? 0 : 1;
        EXPECT_EQ(ShadowOn, off);
        EXPECT_EQ(ReflectionOn, off);
        EXPECT_EQ(TransparentOn, off);
        EXPECT_EQ(RenderFlags[0], off);
        RestoreFieldRowSettings();
        EXPECT_EQ(IdOnlyRow, 0);
        EXPECT_EQ(ShadowOn, 1);
        EXPECT_EQ(ReflectionOn, 1);
        EXPECT_EQ(TransparentOn, 1);
        EXPECT_EQ(RenderFlags[0], 1);
    }
}

TEST_F(FieldRowsTest, IdOnlyRowPutsBackWhatWasSetNotOnes) {
    ObjectIdBufferNeeded = 255;
    ShadowOn = 0, ReflectionOn = 1, TransparentOn = 0, RenderFlags[0] = 0;
    ASSERT_TRUE(RowInCurrentField(4, 0));
    RestoreFieldRowSettings();
    EXPECT_EQ(ShadowOn, 0);
    EXPECT_EQ(ReflectionOn, 1);
    EXPECT_EQ(TransparentOn, 0);
    EXPECT_EQ(RenderFlags[0], 0);
    // A row of the current field changes nothing, and restoring after it changes nothing either.
    ShadowOn = 1;
    ASSERT_TRUE(RowInCurrentField(5, 0));
    RestoreFieldRowSettings();
    EXPECT_EQ(ShadowOn, 1);
}

}  // namespace
