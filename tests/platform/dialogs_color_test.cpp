// The colour dialog driven by keys and clicks: the initial colour, basic swatches, the fields of
// the fully opened dialog, the custom table kept between openings, cancelling, and the
// conversion between RGB and hue, saturation and luminosity.
#include "platform/ui/dialogs_color.h"
#include "platform/ui/dialogs_common.h"
#include "ui_fixture.h"

using namespace plat;

namespace {

class ColorDialogTest : public uitest::UiTest {
protected:
    void SetUp() override {
        owner = MakeWindow({50, 50, 750, 550});
        table.fill(Rgb(255, 255, 255));
        table[5] = Rgb(1, 2, 3);
    }
    ColorDialogSpec Spec(ColorRef initial, bool full = false) {
        ColorDialogSpec s;
        s.owner = owner;
        s.initial = initial;
        s.fullOpen = full;
        s.customColors = &table;
        return s;
    }
    // Clicks the centre of swatch i of a grid (8 per row).
    void ClickSwatch(const std::string& grid, int i) {
        WindowId g = CommonDialogControl(grid);
        ASSERT_NE(g, 0);
        Point p = ClientToScreen(g, Point{2 + (i % 8) * 25 + 10, 2 + (i / 8) * 22 + 8});
        host.Click(p.x, p.y);
    }
    // Runs `script` once the dialog is open.
    void WhenOpen(std::function<void()> script) {
        host.SetIdleHandler([this, script] {
            if (!ActiveCommonDialog()) return;
            host.SetIdleHandler(nullptr);
            script();
        });
    }
    std::array<ColorRef, 16> table{};
    WindowId owner = 0;
};

TEST_F(ColorDialogTest, EnterReturnsTheInitialColourAndEscCancels) {
    host.Key(vk::Return);
    ColorDialogResult r = RunColorDialog(Spec(Rgb(12, 34, 56)));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.color, Rgb(12, 34, 56));
    host.Key(vk::Escape);
    EXPECT_FALSE(RunColorDialog(Spec(Rgb(12, 34, 56))).ok);
    EXPECT_TRUE(IsEnabled(owner));
}

TEST_F(ColorDialogTest, ClickedBasicSwatchIsReturned) {
    std::uint32_t shown = 0;
    WhenOpen([&] {
        ClickSwatch("Basic", 10);
        host.SetIdleHandler([&] {
            host.SetIdleHandler(nullptr);
            WindowId g = CommonDialogControl("Basic");
            shown = GetWindowPixel(g, 2 + 2 * 25 + 10, 2 + 22 + 8);
            EXPECT_FALSE(IsEnabled(owner));
            host.Key(vk::Return);
        });
    });
    ColorDialogResult r = RunColorDialog(Spec(Rgb(0, 0, 0)));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(PixelFromColor(r.color), shown);
    // The arrow keys walk the grid from the swatch chosen last.
    WhenOpen([&] {
        ClickSwatch("Basic", 10);
        host.Key(vk::Right);
        host.Key(vk::Down);
        host.Key(vk::Return);
    });
    ColorDialogResult r2 = RunColorDialog(Spec(Rgb(0, 0, 0)));
    WhenOpen([&] {
        ClickSwatch("Basic", 19);
        host.Key(vk::Return);
    });
    EXPECT_EQ(r2.color, RunColorDialog(Spec(Rgb(0, 0, 0))).color);
}

TEST_F(ColorDialogTest, TypedColourGoesToTheCustomTableWhichIsKept) {
    WhenOpen([&] {
        SetFocus(CommonDialogControl("Blue"));
        host.KeyWith(kShiftBit, vk::Tab);  // back to Green, selected
        host.KeyWith(kShiftBit, vk::Tab);  // Red
        host.Type("10");
        host.Key(vk::Tab);
        host.Type("20");
        host.Key(vk::Tab);
        host.Type("300");  // more than 255 is kept at 255
        WindowId add = CommonDialogControl("Add");
        Point p = ClientToScreen(add, Point{10, 10});
        host.Click(p.x, p.y);
        host.Key(vk::Return);  // the focused Add button again: the next custom box
        Point ok = ClientToScreen(CommonDialogControl("OK"), Point{10, 10});
        host.Click(ok.x, ok.y);
    });
    ColorDialogResult r = RunColorDialog(Spec(Rgb(200, 100, 50), true));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.color, Rgb(10, 20, 255));
    EXPECT_EQ(table[0], Rgb(10, 20, 255));
    EXPECT_EQ(table[1], Rgb(10, 20, 255));
    EXPECT_EQ(table[5], Rgb(1, 2, 3));  // the other custom colours stay
    // The next opening offers it: choosing custom box 0 and cancelling keeps the table too.
    WhenOpen([&] {
        ClickSwatch("Custom", 0);
        host.Key(vk::Return);
    });
    EXPECT_EQ(RunColorDialog(Spec(Rgb(0, 0, 0))).color, Rgb(10, 20, 255));
    WhenOpen([&] {
        host.Key(vk::Escape);
    });
    EXPECT_FALSE(RunColorDialog(Spec(Rgb(0, 0, 0))).ok);
    EXPECT_EQ(table[0], Rgb(10, 20, 255));
}

TEST_F(ColorDialogTest, DefineButtonOpensTheFieldsAndTheSpectrumPicks) {
    WhenOpen([&] {
        EXPECT_FALSE(IsVisible(CommonDialogControl("Spectrum")));
        WindowId define = CommonDialogControl("Define");
        Point p = ClientToScreen(define, Point{10, 10});
        host.Click(p.x, p.y);
        host.SetIdleHandler([&] {
            host.SetIdleHandler(nullptr);
            WindowId sp = CommonDialogControl("Spectrum");
            EXPECT_TRUE(IsVisible(sp));
            Point top = ClientToScreen(sp, Point{0, 0});  // hue 0 at full saturation: red
            host.Click(top.x, top.y);
            host.Key(vk::Return);
        });
    });
    ColorDialogResult r = RunColorDialog(Spec(Rgb(128, 128, 128)));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.color, Rgb(255, 0, 0));  // at the initial grey's luminosity of about half
}

TEST(ColorConversion, HueSaturationLuminosityRoundTrip) {
    struct Case {
        ColorRef c;
        int h, s, l;
    };
    const Case cases[] = {{Rgb(255, 0, 0), 0, 240, 120},   {Rgb(0, 255, 0), 80, 240, 120},
                          {Rgb(0, 0, 255), 160, 240, 120}, {Rgb(255, 255, 255), 0, 0, 240},
                          {Rgb(0, 0, 0), 0, 0, 0},         {Rgb(128, 128, 128), 0, 0, 120}};
    for (const Case& c : cases) {
        int h, s, l;
        ColorToHsl(c.c, h, s, l);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(l, c.l);
    }
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51) {
                int h, s, l;
                ColorToHsl(Rgb(r, g, b), h, s, l);
                ColorRef back = HslToColor(h, s, l);
                EXPECT_NEAR(RedOf(back), r, 3);
                EXPECT_NEAR(GreenOf(back), g, 3);
                EXPECT_NEAR(BlueOf(back), b, 3);
            }
}

}  // namespace
