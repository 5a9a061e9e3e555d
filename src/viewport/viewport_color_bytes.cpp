/*
 * Refreshes the drawing's byte colours from rows of ViewportColors, one row per colour with its
 * red, green and blue in columns 1 to 3. The bytes are separate copies, so a later change to the
 * table reaches them only through another call.
 */
#include "viewport/viewport_color_bytes.h"

#include "desk/desk_state.h"
#include "project/value_lines.h"
#include "viewport/viewport_draw.h"

namespace {

void Derive(int colour, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
    r = value_lines::ToByte(ViewportColors(colour, 1));
    g = value_lines::ToByte(ViewportColors(colour, 2));
    b = value_lines::ToByte(ViewportColors(colour, 3));
}

}  // namespace

void DeriveViewportColorBytes() {
    Derive(1, ObjectGridColorR, ObjectGridColorG, ObjectGridColorB);
    Derive(2, SelectedObjectGridColorR, SelectedObjectGridColorG, SelectedObjectGridColorB);
    Derive(3, AllFacetsColorR, AllFacetsColorG, AllFacetsColorB);
    // DrawSlot also fills a dirty window with these three bytes while a render runs.
    Derive(4, ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
    Derive(6, SelectedPointerGridColorR, SelectedPointerGridColorG, SelectedPointerGridColorB);
    Derive(7, SelectedFacetsColorR, SelectedFacetsColorG, SelectedFacetsColorB);
}
