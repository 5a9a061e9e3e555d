/*
 * Gives a drawing test a bitmap of its own, selected into a memory device context, so that what is
 * drawn through `dc` can be read back at once. Canvas creates and fills the bitmap before
 * selecting it and undoes both in its destructor. With wraps a drawing in a temporary pen and
 * brush; At and Changed then read the bitmap directly, past any clip or origin set on the DC.
 */
#pragma once
// A memory device context over a white picture, for the drawing tests.
#include <set>
#include <utility>

#include "platform/gfx/dc.h"

namespace gfxtest {

using plat::ColorRef;

constexpr ColorRef kWhite = plat::Rgb(255, 255, 255);
constexpr ColorRef kBlack = plat::Rgb(0, 0, 0);
constexpr ColorRef kRed = plat::Rgb(255, 0, 0);
constexpr ColorRef kBlue = plat::Rgb(0, 0, 255);

struct Canvas {
    plat::Dc* dc = nullptr;
    plat::GdiHandle bitmap = 0;
    plat::GdiHandle oldBitmap = 0;
    int w, h;

    Canvas(int width, int height, ColorRef fill = kWhite) : w(width), h(height) {
        dc = plat::CreateMemoryDc();
        bitmap = plat::CreateCompatibleBitmap(w, h);
        plat::BitmapOf(bitmap)->Fill(plat::PixelFromColor(fill));
        oldBitmap = dc->Select(bitmap);
    }
    ~Canvas() {
        // The order counts: the bitmap has to be out of the DC before DeleteObject, which refuses
        // one still selected.
        dc->Select(oldBitmap);
        plat::DeleteDc(dc);
        plat::DeleteObject(bitmap);
    }
    plat::Bitmap& Pixels() { return *plat::BitmapOf(bitmap); }
    ColorRef At(int x, int y) { return plat::ColorFromPixel(Pixels().At(x, y)); }
    // Pixels whose colour is not `background`.
    std::set<std::pair<int, int>> Changed(ColorRef background = kWhite) {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (At(x, y) != background) out.insert({x, y});
        return out;
    }
    // Selects a pen and a brush for one drawing, then restores and deletes them.
    template <class F>
    void With(int penStyle, ColorRef pen, ColorRef brush, F draw, bool hollow = false) {
        plat::GdiHandle p = plat::CreatePen(penStyle, 1, pen);
        plat::GdiHandle b = hollow ? plat::CreateHollowBrush() : plat::CreateSolidBrush(brush);
        plat::GdiHandle op = dc->Select(p), ob = dc->Select(b);
        draw(*dc);
        dc->Select(op);
        dc->Select(ob);
        plat::DeleteObject(p);
        plat::DeleteObject(b);
    }
};

}  // namespace gfxtest
