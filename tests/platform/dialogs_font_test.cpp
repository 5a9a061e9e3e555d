// The font dialog driven by keys and clicks: TrueType families, the closest style, the size
// range, refusals of unknown faces and sizes outside the range, cancelling.
#include <algorithm>

#include "platform/ui/controls_list.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/dialogs_font.h"
#include "platform/ui/message_box.h"
#include "ui_fixture.h"

using namespace plat;

namespace {

// Fixture that runs the real font dialog against two installed families, with keys queued
// beforehand or played from an idle handler once a control exists. Refusals bring up message
// boxes; RecordBoxes answers them and keeps their texts for checking.
class FontDialogTest : public uitest::UiTest {
protected:
    void SetUp() override {
        // Face names and styles are checked literally, so both families must be installed. A skip
        // here leaves out the test body, but TearDown still runs.
        auto fam = ListTrueTypeFamilies();
        for (const char* f : {"DejaVu Sans", "DejaVu Serif"})
            if (std::find(fam.begin(), fam.end(), f) == fam.end()) GTEST_SKIP() << f << " is not installed";
        owner = MakeWindow({50, 50, 750, 550});
    }
    void TearDown() override { SetMessageBoxHook(nullptr); }
    FontDialogSpec Spec(const std::string& face, int size, int lo, int hi) {
        FontDialogSpec s;
        s.owner = owner;
        s.font.face = face;
        s.pointSize = size;
        s.minSize = lo;
        s.maxSize = hi;
        return s;
    }
    void RecordBoxes() {
        SetMessageBoxHook([this](const MessageBoxSpec& s) -> std::optional<int> {
            boxes.push_back(s.text);
            return kIdOk;
        });
    }
    std::vector<std::string> boxes;
    WindowId owner = 0;
};

// The height is the point size at 96 pixels per inch rounded to the nearest pixel.
TEST_F(FontDialogTest, StartsAtTheGivenFaceAndSizeRoundedToWholePixels) {
    // Points times 96 / 72, negated: 14 gives 18.67 and so -19, 10 gives 13.33 and so -13, 2 gives
    // 2.67 and so -3.
    const struct {
        int points, height;
    } cases[] = {{24, -32}, {14, -19}, {8, -11}, {10, -13}, {11, -15}, {1, -1}, {2, -3}, {72, -96}};
    for (auto c : cases) {
        host.Key(vk::Return);
        // Minimum and maximum equal the size, so both ends of the range must be accepted. The
        // lower-case face has to come back in the family's own spelling.
        FontDialogResult r = RunFontDialog(Spec("dejavu sans", c.points, c.points, c.points));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.font.face, "DejaVu Sans");
        EXPECT_EQ(r.pointSize, c.points);
        EXPECT_EQ(r.font.height, c.height) << c.points << " points";
        EXPECT_LT(r.font.weight, 700);
        EXPECT_FALSE(r.font.italic);
        EXPECT_TRUE(IsEnabled(owner));
    }
}

TEST_F(FontDialogTest, TypedFaceAndClickedBoldStyleAreReturned) {
    host.SetIdleHandler([&] {
        WindowId styles = CommonDialogControl("Styles");
        if (!styles) return;
        host.SetIdleHandler(nullptr);
        host.Type("DejaVu Serif");  // over the selected start face
        // Waits for the typed family to be processed, since it decides which styles are listed;
        // searching earlier could hit a row of DejaVu Sans.
        host.SetIdleHandler([&, styles] {
            host.SetIdleHandler(nullptr);
            EXPECT_EQ(GetListText(CommonDialogControl("Families")), "DejaVu Serif");
            int bold = -1;
            for (int i = 0; i < ListCount(styles); ++i)
                if (ListItem(styles, i) == "Bold") bold = i;
            ASSERT_GE(bold, 0);
            Rect r = ListItemRect(styles, bold);
            Point p = ClientToScreen(styles, Point{r.left + 3, r.top + 3});
            host.Click(p.x, p.y);
            host.Key(vk::Return);
        });
    });
    FontDialogResult r = RunFontDialog(Spec("DejaVu Sans", 12, 6, 72));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.font.face, "DejaVu Serif");
    EXPECT_EQ(r.styleName, "Bold");
    EXPECT_GE(r.font.weight, 700);
    EXPECT_EQ(r.pointSize, 12);
}

TEST_F(FontDialogTest, SizeOutsideTheRangeAndUnknownFaceAreRefused) {
    RecordBoxes();
    host.SetIdleHandler([&] {
        if (!CommonDialogControl("Size")) return;
        host.SetIdleHandler(nullptr);
        SetFocus(CommonDialogControl("Size"));
        host.KeyWith(kCtrlBit, vk::KeyA);
        host.Type("30");
        host.Key(vk::Return);   // refused: the range is 24 to 24
        host.Type("24");        // the box selected the size again
        host.KeyWith(kShiftBit, vk::Tab);
        host.KeyWith(kShiftBit, vk::Tab);
        host.KeyWith(kShiftBit, vk::Tab);  // to the face field
        host.Type("No Such Font");
        host.Key(vk::Return);   // refused: no such family
        // The refused face is typed over without Ctrl+A, which works if the dialog selects it
        // again, as it did with the size.
        host.Type("dejavu sans");
        host.Key(vk::Return);
    });
    // A range of one size makes 30 invalid while the starting 24 stays valid. The boxes are
    // expected in the order of the two refusals, size before face.
    FontDialogResult r = RunFontDialog(Spec("DejaVu Serif", 24, 24, 24));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.font.face, "DejaVu Sans");
    EXPECT_EQ(r.pointSize, 24);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("between 24 and 24"), std::string::npos);
    EXPECT_NE(boxes[1].find("no font"), std::string::npos);
}

TEST_F(FontDialogTest, SizeListKeepsToTheRangeAndEscCancels) {
    host.SetIdleHandler([&] {
        WindowId sizes = CommonDialogControl("Sizes");
        if (!sizes) return;
        host.SetIdleHandler(nullptr);
        // With two or more rows the first and last are different entries, so the checks below
        // cover both ends of the 10 to 30 range, limits included.
        ASSERT_GE(ListCount(sizes), 2);
        EXPECT_EQ(ListItem(sizes, 0), "10");
        EXPECT_EQ(ListItem(sizes, ListCount(sizes) - 1), "30");
        EXPECT_EQ(GetListText(sizes), "12");
        host.Key(vk::Escape);
    });
    EXPECT_FALSE(RunFontDialog(Spec("DejaVu Sans", 12, 10, 30)).ok);
}

}  // namespace
