#pragma once
// The drawing helpers of the controls and editors. Each call creates its own pen or brush,
// selects it, draws one shape, selects the previous objects back and deletes its own, so no
// drawing object of the program stays selected or alive afterwards. Lines leave out their end
// point; fills include both corners. Colours are colour values (red in the low byte); the
// ...RGB forms take the three bytes, each taken modulo 256.
#include <cstdint>
#include <string>

namespace plat { class Dc; }

struct DrawPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A colour value from three bytes, each taken modulo 256.
constexpr std::uint32_t RgbColor(int r, int g, int b) {
    return static_cast<std::uint32_t>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}

void DrawLineRGB(plat::Dc& dc, int style, int r, int g, int b, int x1, int y1, int x2, int y2);
void DrawLineColor(plat::Dc& dc, int style, std::uint32_t color, int x1, int y1, int x2, int y2);
// Every pixel from left to right and top to bottom, filled and outlined in one colour.
void FillRectColor(plat::Dc& dc, std::uint32_t color, int left, int top, int right, int bottom);
// The outline through the four corners, all corners drawn.
void DrawRectRGB(plat::Dc& dc, int style, int r, int g, int b, int x1, int y1, int x2, int y2);
void DrawRectColor(plat::Dc& dc, int style, std::uint32_t color, int x1, int y1, int x2, int y2);
// The outline of the ellipse inscribed in the rectangle, right and bottom included.
void DrawEllipseRGB(plat::Dc& dc, int style, int r, int g, int b, int left, int top, int right,
                    int bottom);
// A circle in the square (x - radius, y - radius) .. (x + radius, y + radius), filled with the
// brush colour and outlined with the pen colour.
void FillCircleRGB(plat::Dc& dc, int style, int penR, int penG, int penB, int brushR, int brushG,
                   int brushB, int x, int y, int radius);
void DrawCircleRGB(plat::Dc& dc, int style, int r, int g, int b, int x, int y, int radius);
// The arc of that circle counter-clockwise from the ray towards (x3, y3) to the ray towards (x4, y4).
void DrawArcRGB(plat::Dc& dc, int style, int r, int g, int b, int x, int y, int radius, int x3,
                int y3, int x4, int y4);
void FillPolygonNoPen(plat::Dc& dc, std::uint32_t color, int n, const DrawPoint* points);
void FillPolygonOutlined(plat::Dc& dc, std::uint32_t fillColor, std::uint32_t outlineColor, int n,
                         const DrawPoint* points);
// The octants of a circle chosen by type, pixel by pixel: 0 whole, 1 lower half, 2 upper half,
// 3 lower-left, 4 upper-right, 5 upper-left, 6 lower-right; other types draw nothing.
void DrawOctantCircle(plat::Dc& dc, std::uint32_t color, int x, int y, int radius, int type);
// Sets the dc's text and background colours (they stay set) and draws the text into the
// rectangle (right and bottom exclusive) with the format flags (low 16 bits). The background
// mode stays as the caller set it.
void DrawTextInRect(plat::Dc& dc, int left, int top, int right, int bottom, std::uint32_t textColor,
                    std::uint32_t backColor, const std::string& text, std::uint32_t format);

// The 3-D borders (left, top, right, bottom inclusive) in the interface's shadow and highlight.
void DrawSunkenBorder(plat::Dc& dc, int left, int top, int right, int bottom);
void DrawRaisedBorder(plat::Dc& dc, int left, int top, int right, int bottom);
// Colour 1 where the sunken border has its shadow, colour 2 where it has its highlight.
void DrawTwoColorBorder(plat::Dc& dc, std::uint32_t color1, std::uint32_t color2, int left, int top,
                        int right, int bottom);
