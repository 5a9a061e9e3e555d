/*
 * Draws the typed text as outlines over a grid and shows how many points the extrusion will have.
 * Painting is more than display: it refills the glyph tables from TextObjectString, and
 * CreateTextObject later builds from those tables. Each typed change therefore runs through a full
 * repaint, and the count is refreshed after the outlines are read.
 */
#include "generators/text_preview.h"

#include "generators/generator_settings.h"
#include "generators/glyph_outlines.h"
#include "platform/font/font.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/window.h"
#include "ui/draw_primitives.h"
#include "ui/labels.h"
#include "ui/program_windows.h"
#include "viewport/viewport_draw.h"
#include "viewport/wire_colors.h"

namespace {

constexpr int TextDialogId = 45;  // the 3-D text dialog's owner id of Win_4
constexpr int kGridStep = 20;

void DrawGrid(plat::Dc& dc, int width, int height) {
    const std::uint32_t color = GridColor();
    const int w = width + 1, h = height + 1;
    // Starting at the remainder puts one line on the centre: a width of 250 gives w = 251, w / 2 =
    // 125 and a start at 5, so the lines run 5, 25, ... 125, ... 245.
    for (int x = (w / 2) % kGridStep; x <= w; x += kGridStep) DrawLineColor(dc, 0, color, x, 0, x, h);
    for (int y = (h / 2) % kGridStep; y <= h; y += kGridStep) DrawLineColor(dc, 0, color, 0, y, w, y);
}

plat::FontDesc OutlineFont() {
    plat::FontDesc desc;
    // As in GDI, a negative height asks for the em height, not the cell height.
    desc.height = -GlyphFontHeight;
    desc.weight = TextFontWeight;
    desc.italic = TextFontItalic != 0;
    desc.face = TextFontFace;
    return desc;
}

void DrawPreview(plat::Dc& dc, const plat::Rect& client) {
    FillRectColor(dc, RgbColor(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue), 0, 0,
                  client.right, client.bottom);
    DrawGrid(dc, client.Width(), client.Height());
    plat::ScopedSelect font(dc, plat::CreateFontHandle(OutlineFont()), plat::ScopedSelect::Owned);
    if (!TrimTextBlanks(TextObjectString).empty())
        ReadTextGlyphOutlines(dc, client, TextObjectString);
    else
        ClearGlyphText();
}

}  // namespace

void FontRenderFrame_Paint() {
    if (!FontRenderFrame || !plat::WindowExists(FontRenderFrame)) return;
    plat::Dc& frame = plat::WindowDC(FontRenderFrame);
    const plat::Rect client = plat::GetClientRect(FontRenderFrame);
    const plat::GdiHandle bitmap = plat::CreateCompatibleBitmap(client.right, client.bottom);
    plat::Dc* memory = bitmap ? plat::CreateMemoryDc() : nullptr;
    if (memory) {
        const plat::GdiHandle old = memory->Select(bitmap);
        DrawPreview(*memory, client);
        frame.BitBlt(0, 0, client.right, client.bottom, memory, 0, 0, plat::RopSrcCopy);
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back first.
        memory->Select(old);
        plat::DeleteDc(memory);
    } else {
        DrawPreview(frame, client);
    }
    if (bitmap) plat::DeleteObject(bitmap);
    ShowTextPointCount();
}

void ShowTextPointCount() {
    if (!TextPointLabel) return;
    const std::size_t colon = TextPointCaption.find(':');
    const std::string head = colon == std::string::npos ? TextPointCaption : TextPointCaption.substr(0, colon + 1);
    // 120 outline points with one bevel make 3 rings, shown as 360.
    const long rings = 2 + (TextBevelFront ? 1 : 0) + (TextBevelBack ? 1 : 0);
    SetLabelText(TextPointLabel, head + " " + std::to_string(GlyphPointCount * rings));
}

void FollowTypedText(const std::string& text) {
    if (Win4DialogId != TextDialogId) return;
    TextObjectString = text;
    FontRenderFrame_Paint();
}
