#pragma once
// The pixels of a device context's selected bitmap as red, green, blue rows, top row first.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "viewport/opengl_setup.h"
#include "viewport/viewport_settings.h"

inline std::vector<std::array<int, 3>> ReadDcPicture(plat::Dc& dc, int w, int h) {
    std::vector<std::array<int, 3>> p(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const plat::ColorRef c = dc.GetPixel(x, y);
            p[static_cast<std::size_t>(y) * w + x] = {plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)};
        }
    return p;
}

// OpenGL switched on with the program's one context, `draw` run into a fresh w x h bitmap as
// DrawDC, and that bitmap's picture; OpenGL is left on for the caller's checks.
template <class Draw>
std::vector<std::array<int, 3>> DrawIntoGLBitmap(int w, int h, Draw draw) {
    OpenGLAvailable = true;
    OpenGLOn = 1;
    MakeMainWindowDcs();
    InitOpenGL();
    EXPECT_EQ(OpenGLOn, 1);
    const plat::GdiHandle bitmap = plat::CreateCompatibleBitmap(w, h);
    const plat::GdiHandle previous = MainWindowDC->Select(bitmap);
    DrawDC = MainWindowDC;
    draw();
    EXPECT_EQ(GLGetError(), 0);
    auto picture = ReadDcPicture(*MainWindowDC, w, h);
    MainWindowDC->Select(previous);
    plat::DeleteObject(bitmap);
    DrawDC = nullptr;
    return picture;
}
