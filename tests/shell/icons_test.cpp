// The interface pictures drawn at build time: every one the tool bars, menus and the object
// tree ask for is there, at its size, with its mask.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/sys/paths.h"
#include "ui/draw_bitmap.h"

namespace {

struct Expected {
    std::string picture;
    std::string mask;  // empty: none
    int width, height;
};

std::vector<Expected> ExpectedPictures() {
    std::vector<Expected> v;
    // Buttons: picture 4 pixels smaller than the button each way.
    auto button = [&](int n, int w, int h) {
        const std::string k = std::to_string(n - 1000);
        v.push_back({"B" + k + ".BMP", "DB" + k + ".BMP", w - 4, h - 4});
    };
    for (int n : {1036, 1046, 1035, 1001, 1025, 1008, 1009, 1010, 1023, 1030, 1012, 1013, 1019, 1020, 1043,
                  1027, 1022, 1026, 1014, 1002, 1003, 1004, 1005, 1006, 1038, 1028, 1047, 1032, 1033, 1034,
                  1044, 1029, 1040, 1015, 1016, 1018, 1045, 1017})
        button(n, 28, 28);
    button(1037, 40, 28);
    button(1021, 40, 28);
    button(1039, 14, 28);
    button(1041, 13, 28);
    button(1042, 13, 28);
    for (int n = 1100; n <= 1119; ++n) button(n, n == 1110 || n == 1111 ? 14 : 22, 22);
    button(1011, 22, 22);
    // The mode buttons' square picture area, the 21-pixel switches, the kind icons.
    v.push_back({"modell.bmp", "dmodell.bmp", 24, 24});
    v.push_back({"anim.bmp", "danim.bmp", 24, 24});
    v.push_back({"snap.bmp", "dsnap.bmp", 17, 17});
    v.push_back({"rast.bmp", "drast.bmp", 17, 17});
    for (const char* k : {"obsel_ob", "obsel_cam", "obsel_bkg", "obsel_lgt", "obsel_pla", "obsel_f", "obsel_cyl",
                          "obsel_cle", "obsel_nurb", "obsel_fire", "obsel_bone", "obselarealgt", "obselhand"})
        v.push_back({std::string(k) + ".bmp", std::string("d") + k + ".bmp", 16, 16});
    // The rotate panel's own pictures.
    v.push_back({"ROT2.BMP", "DROT2.BMP", 24, 24});
    for (const char* k : {"scale5", "grot1", "grot2", "grot3", "rotabs", "rotrel"})
        v.push_back({std::string(k) + ".bmp", std::string("d") + k + ".bmp", 24, 24});
    // Menu pictures: any size, no mask.
    for (const char* k : {"Mbox", "MaSphere", "MaDisc", "MaCylClose", "MaCylOpen", "MaEllipsoid", "MaCone", "MaTCone",
                          "MaTorus", "MaHyperbo", "N_AddRowL", "N_AddRowR", "N_AddRowU", "N_AddRowD"})
        v.push_back({std::string(k) + ".bmp", "", 0, 0});
    return v;
}

std::string Icon(const std::string& name) { return std::string(QV_ICONS) + "/" + name; }

TEST(InterfacePictures, EveryPictureExistsWithItsMask) {
    const plat::Pixel black = plat::PixelRgb(0, 0, 0), white = plat::PixelRgb(255, 255, 255);
    for (const Expected& e : ExpectedPictures()) {
        SCOPED_TRACE(e.picture);
        ASSERT_TRUE(plat::FileExists(Icon(e.picture)));
        const std::uint32_t ph = LoadBitmapHandle(Icon(e.picture));
        const plat::Bitmap* picture = plat::BitmapOf(ph);
        ASSERT_NE(picture, nullptr);
        // A drawing, not a plain square: besides the background (black where a mask makes it
        // transparent) at least one colour, or two on a menu picture's own background.
        std::set<plat::Pixel> colours;
        for (int y = 0; y < picture->Height(); ++y)
            for (int x = 0; x < picture->Width(); ++x) colours.insert(picture->Get(x, y));
        EXPECT_GE(colours.size(), e.mask.empty() ? 3u : 2u);
        if (!e.mask.empty()) {
            EXPECT_EQ(picture->Width(), e.width);
            EXPECT_EQ(picture->Height(), e.height);
            const std::uint32_t mh = LoadBitmapHandle(Icon(e.mask));
            const plat::Bitmap* mask = plat::BitmapOf(mh);
            ASSERT_NE(mask, nullptr) << e.mask;
            ASSERT_EQ(mask->Width(), picture->Width());
            ASSERT_EQ(mask->Height(), picture->Height());
            int opaque = 0, clear = 0, strayColours = 0, colourWhereClear = 0;
            for (int y = 0; y < mask->Height(); ++y)
                for (int x = 0; x < mask->Width(); ++x) {
                    const plat::Pixel m = mask->Get(x, y);
                    if (m == black) ++opaque;
                    else if (m == white) ++clear;
                    else ++strayColours;
                    if (m == white && picture->Get(x, y) != black) ++colourWhereClear;
                }
            EXPECT_EQ(strayColours, 0) << "the mask is black and white only";
            EXPECT_EQ(colourWhereClear, 0) << "the picture is black where it is transparent";
            EXPECT_GT(opaque, mask->Width() * mask->Height() / 10);
            EXPECT_GT(clear, 0);
            plat::DeleteObject(mh);
        }
        plat::DeleteObject(ph);
    }
}

}  // namespace
