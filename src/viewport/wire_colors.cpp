/*
 * Works out wire colours twice over, as real channels for OpenGL and as bytes for the own
 * rasteriser. Both paths choose a colour slot, soften it in the bones tool and then fade it for a
 * hidden object, but they round differently, so a change to one path needs its counterpart in the
 * other. The real path takes the background from viewport colour 4, the byte path from the
 * ViewportBackground bytes. SetObjectLineColor ends the chain by setting the current colour of
 * whichever renderer is on.
 */
#include "viewport/wire_colors.h"

#include <cmath>

#include "desk/desk_state.h"
#include "desk/tool_mode.h"
#include "model/scene_tables.h"
#include "platform/gl/gl_surface.h"
#include "viewport/raster.h"
#include "viewport/viewport_draw.h"

namespace {

// Rounds to the nearest integer without clamping, so channels must lie in 0 to 1 to give a byte:
// 0.2 becomes 51.
int ByteOf(double c) { return static_cast<int>(std::nearbyint(c * 255.0)); }

// 6 for the current object, 2 for a selected one, else 1.
int WireColorSlot(int n) {
    // Tested first, so a current object that is also selected still gets 6.
    if (n == CurrentObject[ObjectGroup]) return 6;
    if (ObjectSelected(ObjectGroup, n)) return 2;
    return 1;
}

bool InBonesToolAndNoBone(int n) { return ToolMode == 10 && ObjectRecordTable[n].BoneKind == 0; }

}  // namespace

void ViewportColorBytes(int k, int& r, int& g, int& b) {
    r = ByteOf(ViewportColors(k, 1));
    g = ByteOf(ViewportColors(k, 2));
    b = ByteOf(ViewportColors(k, 3));
}

void ObjectWireColorGL(int n, double& r, double& g, double& b) {
    const int k = WireColorSlot(n);
    r = ViewportColors(k, 1), g = ViewportColors(k, 2), b = ViewportColors(k, 3);
    if (!InBonesToolAndNoBone(n)) return;
    r = (r + ViewportColors(4, 1)) / 2;
    g = (g + ViewportColors(4, 2)) / 2;
    b = (b + ViewportColors(4, 3)) / 2;
    if (ObjectRecordTable[n].CarriesBones == 0) return;
    for (double* c : {&r, &g, &b}) *c = std::fmin(*c + 0.2, 1.0);
}

void ObjectWireColorGDI(int n, int& r, int& g, int& b) {
    ViewportColorBytes(WireColorSlot(n), r, g, b);
    if (!InBonesToolAndNoBone(n)) return;
    // The shift halves and rounds down: 200 over a background of 51 gives 125.
    r = (r + ViewportBackgroundRed) >> 1;
    g = (g + ViewportBackgroundGreen) >> 1;
    b = (b + ViewportBackgroundBlue) >> 1;
    if (ObjectRecordTable[n].CarriesBones == 0) return;
    for (int* c : {&r, &g, &b}) *c = *c >= 205 ? 255 : *c + 50;
}

void ContrastingColor(double& r, double& g, double& b) {
    double cr = ViewportColors(7, 1), cg = ViewportColors(7, 2), cb = ViewportColors(7, 3);
    const bool close = std::fabs(cr - r) < 0.15 && std::fabs(cg - g) < 0.15 && std::fabs(cb - b) < 0.15;
    if (close) {
        // Raising only a channel below 0.6 keeps the result below 1. When all three are at 0.6 or
        // more, red is lowered instead: white against white becomes (0.6, 1, 1).
        if (cr < 0.6)
            cr += 0.4;
        else if (cg < 0.6)
            cg += 0.4;
        else if (cb < 0.6)
            cb += 0.4;
        else
            cr -= 0.4;
    }
    r = cr, g = cg, b = cb;
}

std::uint32_t GridColor() {
    // The switch at 210 keeps the result within a byte: 210 gives 255, while 211 gives 166. No
    // channel can then spill into its neighbour when they are packed.
    auto step = [](int c) { return c <= 210 ? c + 45 : c - 45; };
    const std::uint32_t r = step(ViewportBackgroundRed), g = step(ViewportBackgroundGreen),
                        b = step(ViewportBackgroundBlue);
    return r | (g << 8) | (b << 16);
}

void DimToBackground(double& r, double& g, double& b) {
    r = 0.2 * r + 0.8 * ViewportColors(4, 1);
    g = 0.2 * g + 0.8 * ViewportColors(4, 2);
    b = 0.2 * b + 0.8 * ViewportColors(4, 3);
}

void ObjectWireColorBytes(int n, bool hidden, int& r, int& g, int& b) {
    ObjectWireColorGDI(n, r, g, b);
    if (!hidden) return;
    // A byte of 201 over a background of 100 gives 40.2 + 80, rounded down to 120.
    r = static_cast<int>(std::floor(0.2 * r + 0.8 * ViewportBackgroundRed));
    g = static_cast<int>(std::floor(0.2 * g + 0.8 * ViewportBackgroundGreen));
    b = static_cast<int>(std::floor(0.2 * b + 0.8 * ViewportBackgroundBlue));
}

void SetObjectLineColor(int n, bool hidden) {
    if (OpenGLOn) {
        double r = 0, g = 0, b = 0;
        ObjectWireColorGL(n, r, g, b);
        if (hidden) DimToBackground(r, g, b);
        plat::gl::Color3d(r, g, b);
        return;
    }
    int r = 0, g = 0, b = 0;
    ObjectWireColorBytes(n, hidden, r, g, b);
    SetRasterColor(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}
