// Image buttons and pictures with their masks, from the BMP fixtures pic.bmp (a red square in
// the middle of black) and Dpic.bmp (its mask: black where the picture is opaque).
#include "buttons_test_support.h"
#include "model/program_paths.h"
#include "platform/ui/metrics.h"
#include "ui/buttons.h"
#include "ui/labels.h"

namespace widget_test {
namespace {

class ImageButtonTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        savedIconFolder_ = IconFolder;
        IconFolder = std::string(QV_FIXTURES) + "/ui/";
    }
    void TearDown() override {
        IconFolder = savedIconFolder_;
        WidgetTest::TearDown();
    }
    std::string savedIconFolder_;
};

constexpr std::uint32_t kRed = RgbColor(200, 30, 40);
constexpr std::uint32_t kBlack = RgbColor(0, 0, 0);

TEST_F(ImageButtonTest, PictureAndMaskAreLoadedFromTheIconFolder) {
    const int both = CreateButton(win_, 1, 10, 10, 60, 20, "", ButtonImage, 0, "pic.bmp", "Dpic.bmp");
    EXPECT_NE(ControlBitmaps[both][0], 0);
    EXPECT_NE(ControlBitmaps[both][1], 0);
    const int noMask = CreateButton(win_, 2, 10, 40, 60, 20, "", ButtonImage, 0, "pic.bmp", "");
    EXPECT_NE(ControlBitmaps[noMask][0], 0);
    EXPECT_EQ(ControlBitmaps[noMask][1], 0);
    const int missing = CreateButton(win_, 3, 10, 70, 60, 20, "", ButtonImage, 0, "nothere.bmp", "Dnothere.bmp");
    EXPECT_EQ(ControlBitmaps[missing][0], 0);
    EXPECT_EQ(ControlBitmaps[missing][1], 0);
    DrawButton(Dc(), missing, 1);  // draws the face, no picture
    EXPECT_EQ(At(15, 75), Col(UiFaceRgb));
    // Replacing the pictures frees the old ones.
    const int liveBefore = plat::LiveGdiObjectCount(plat::GdiKind::Bitmap);
    SetButtonImages(both, "pic.bmp", "");
    EXPECT_EQ(plat::LiveGdiObjectCount(plat::GdiKind::Bitmap), liveBefore - 1);
    EXPECT_EQ(ControlBitmaps[both][1], 0);
}

TEST_F(ImageButtonTest, MaskMakesTheBlackOfThePictureTransparent) {
    const int s = CreateButton(win_, 1, 10, 10, 60, 20, "", ButtonImage, 0, "pic.bmp", "Dpic.bmp");
    DrawButton(Dc(), s, 1);  // picture at (12, 12)
    EXPECT_EQ(At(15, 15), kRed);
    EXPECT_EQ(At(12, 12), Col(UiFaceRgb));
    EXPECT_EQ(At(19, 19), Col(UiFaceRgb));
    // Pressed: one pixel right and down, on the title colours.
    Clear();
    DrawImageButton(s, Dc(), 0, true, false);
    EXPECT_EQ(At(17, 17), kRed);
    EXPECT_EQ(At(13, 13), Col(UiTitleColors[0]));
    EXPECT_EQ(At(10, 10), PanelColor);
    // Hovered: title colours behind the picture.
    Clear();
    DrawImageButton(s, Dc(), 1, false, true);
    EXPECT_EQ(At(12, 12), Col(UiTitleColors[0]));
    EXPECT_EQ(At(30, 11), Col(UiTitleColors[1]));
    EXPECT_EQ(At(15, 15), kRed);
}

TEST_F(ImageButtonTest, DisabledButtonIsEmbossedThroughItsMask) {
    const int s = CreateButton(win_, 1, 10, 10, 60, 20, "", ButtonImage, 0, "pic.bmp", "Dpic.bmp");
    ControlEnabled[s] = 0;
    DrawButton(Dc(), s, 1);
    // The shape in highlight at (14..17) and in the system shadow one pixel up and left (13..16).
    EXPECT_EQ(At(17, 17), Col(UiHighlightRgb));
    EXPECT_EQ(At(13, 13), plat::GetSysColor(plat::SysColor::ButtonShadow));
    EXPECT_EQ(At(15, 15), plat::GetSysColor(plat::SysColor::ButtonShadow));
    EXPECT_EQ(At(12, 12), Col(UiFaceRgb));
}

TEST_F(ImageButtonTest, DisabledButtonWithoutMaskShowsItsPictureUnchanged) {
    const int s = CreateButton(win_, 1, 10, 10, 60, 20, "", ButtonImage, 0, "pic.bmp", "");
    ControlEnabled[s] = 0;
    DrawButton(Dc(), s, 1);
    EXPECT_EQ(At(15, 15), kRed);
    EXPECT_EQ(At(12, 12), kBlack);  // opaque: black copied as it is
}

TEST_F(ImageButtonTest, PictureIsStretchedAndMasked) {
    const int s = CreatePicture(win_, 100, 100, 16, 16, "pic.bmp", "Dpic.bmp");
    DrawPicture(Dc(), s);
    EXPECT_EQ(At(108, 108), kRed);  // 2x: the middle 4x4 becomes 104..111
    EXPECT_EQ(At(104, 104), kRed);
    EXPECT_EQ(At(101, 101), kSentinel);  // transparent
    const int plain = CreatePicture(win_, 200, 100, 16, 16, "pic.bmp", "");
    ControlEnabled[plain] = 0;  // no disabled look
    DrawPicture(Dc(), plain);
    EXPECT_EQ(At(201, 101), kBlack);
    EXPECT_EQ(At(208, 108), kRed);
}

TEST_F(ImageButtonTest, DestroyingAPictureFreesItsBitmaps) {
    const int before = plat::LiveGdiObjectCount(plat::GdiKind::Bitmap);
    const int s = CreatePicture(win_, 100, 100, 16, 16, "pic.bmp", "Dpic.bmp");
    EXPECT_EQ(plat::LiveGdiObjectCount(plat::GdiKind::Bitmap), before + 2);
    DestroyControl(s);
    EXPECT_EQ(plat::LiveGdiObjectCount(plat::GdiKind::Bitmap), before);
}

}  // namespace
}  // namespace widget_test
