// Painting buttons in every look and state.
#include <cmath>

#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/metrics.h"
#include "ui/buttons.h"
#include "ui/buttons_pixels.h"
#include "ui/char_measures.h"
#include "ui/colormap_record.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_bitmap.h"
#include "ui/draw_primitives.h"
#include "ui/labels.h"
#include "ui/ui_palette.h"

using namespace ctlpix;

namespace {

constexpr unsigned kCenter = plat::DtCenter;

std::uint32_t Highlight() { return C(UiHighlightRgb); }
std::uint32_t BtnText() { return C(UiButtonTextRgb); }
std::uint32_t Blend(int i) { return C(UiBlendColors[i]); }
std::uint32_t Title(int i) { return C(UiTitleColors[i]); }
std::uint32_t Sys(plat::SysColor c) { return plat::GetSysColor(c); }

// PressedDrawn alone does not say which button is held down. The slot test keeps the pressed look
// to the tracked button when others are repainted during the press.
bool BeingPressed(int slot) { return PressedDrawn && slot == TrackedSlot; }

// Draws a bitmap at its own size with a raster operation.
void Blit(plat::Dc& dc, std::int32_t handle, int x, int y, plat::RasterOp rop) {
    BlitBitmapHandle(dc, static_cast<std::uint32_t>(handle), x, y, rop);
}

// The mask's black shape painted in one colour, the rest of the destination kept.
void PaintMaskShape(plat::Dc& dc, std::int32_t mask, int x, int y, std::uint32_t color) {
    // The raster operation takes its colour from the selected brush, so the brush has to stay
    // selected until the blit is done.
    plat::ScopedSelect brush(dc, plat::CreateSolidBrush(color), plat::ScopedSelect::Owned);
    Blit(dc, mask, x, y, plat::RopMaskedBrush);
}

// The picture of an image button: transparent through its mask, copied without one.
void DrawButtonPicture(plat::Dc& dc, int slot, int x, int y) {
    const auto& bm = ControlBitmaps[slot];
    // Without a picture nothing is drawn, even if a mask is present.
    if (bm[0] == 0) return;
    if (bm[1] != 0) {
        // The order matters. The AND blackens the shape and keeps the background where the mask is
        // white, then the OR puts the picture into the black hole. Reversed, the mask would wipe
        // out the picture just drawn. The picture itself has to be black outside its shape, or the
        // OR would tint the background there.
        Blit(dc, bm[1], x, y, plat::RopSrcAnd);
        Blit(dc, bm[0], x, y, plat::RopSrcPaint);
    } else {
        Blit(dc, bm[0], x, y, plat::RopSrcCopy);
    }
}

// An embossed copy of a caption: first one pixel right and down in `under`, then in `over`.
void EmbossedText(plat::Dc& dc, int l, int t, int r, int b, std::uint32_t under, std::uint32_t over,
                  const std::string& text, unsigned format) {
    // Both passes leave the background alone, so the first copy stays visible along the right and
    // lower edges of the second. An opaque second pass would erase it.
    Text(dc, l + 1, t + 1, r + 1, b + 1, under, Face(), text, format, true);
    Text(dc, l, t, r, b, over, Face(), text, format, true);
}

// Paints from the outside in: outline, rounded corners, the face for the state, then the caption.
// tl and tt are the caption's left and top as DrawButton computed them. L, T, R and B are the
// outermost pixels of the button, right and bottom included.
void DrawPushButton(plat::Dc& dc, int slot, int state, int tl, int tt) {
    const int L = ControlLeft[slot], T = ControlTop[slot], B = ControlBottom[slot];
    int R = ControlRight[slot];
    const int flags = ControlFlags[slot];
    const bool enabled = ControlEnabled[slot] != 0;
    const bool swatch = flags & ButtonColorSwatch;
    // A swatch wins over a colour map when both flags are set.
    const bool ramp = !swatch && (flags & ButtonColorMap);
    auto drawInside = [&](int l, int t, int r, int b) {
        if (swatch)
            DrawColorSwatch(dc, slot, 0, l, t, r, b);
        else
            DrawColorMapRange(dc, slot, 0, l, t, r, b);
        // The corner pixels are set back to the face light after the inset is painted, which
        // rounds it like the button itself.
        for (auto [x, y] : {std::pair{l, t}, {r, t}, {r, b}, {l, b}}) Px(dc, Light(), x, y);
    };

    DrawRectColor(dc, 0, enabled ? Blend(0) : Shadow(), L, T, R, B);
    std::uint32_t corner = Face();
    if (flags & ButtonDefault) {
        // The extra outline lies one pixel outside the control's rectangle, so the layout has to
        // leave that pixel free. The corner pixels of the rectangle now touch this outline and
        // take its colour instead of the face colour.
        corner = Blend(2);
        HLine(dc, Blend(2), T - 1, L + 1, R - 1);
        HLine(dc, Blend(2), B + 1, L + 1, R - 1);
        VLine(dc, Blend(2), L - 1, T + 1, B - 1);
        VLine(dc, Blend(2), R + 1, T + 1, B - 1);
    }
    for (auto [x, y] : {std::pair{L, T}, {R, T}, {R, B}, {L, B}}) Px(dc, corner, x, y);
    // The two pixels beside each corner get an in-between colour, which softens the step from the
    // outline to the corner.
    const std::uint32_t nextToCorner = enabled ? Blend(2) : Mean(Face(), Shadow());
    for (auto [x, y] : {std::pair{L, T + 1}, {L + 1, T}, {L, B - 1}, {L + 1, B}, {R - 1, T}, {R, T + 1},
                        {R - 1, B}, {R, B - 1}})
        Px(dc, nextToCorner, x, y);
    if (enabled)
        for (auto [x, y] : {std::pair{L + 1, T + 1}, {R - 1, T + 1}, {R - 1, B - 1}, {L + 1, B - 1}})
            Px(dc, Blend(0), x, y);

    // State 1 has an enabled and a disabled look. Any other state is painted pressed, without
    // asking whether the button is enabled.
    if (state == 1 && enabled) {
        HLine(dc, Blend(1), T + 1, L + 2, R - 3);
        Px(dc, Blend(2), R - 2, T + 1);
        // With an inset the light face is reduced to a thin column on either side, because the
        // swatch or ramp covers the middle.
        if (swatch || ramp) {
            VLine(dc, Light(), L + 2, T + 3, B - 3);
            VLine(dc, Light(), R - 2, T + 3, B - 3);
            drawInside(L + 3, T + 3, R - 3, B - 3);
        } else {
            FillRectColor(dc, Light(), L + 1, T + 2, R - 3, B - 3);
        }
        HLine(dc, Blend(1), B - 2, L + 1, R - 2);
        VLine(dc, Blend(1), R - 2, T + 2, B - 3);
        HLine(dc, Blend(2), B - 1, L + 2, R - 2);
        VLine(dc, Blend(2), R - 1, T + 2, B - 2);
    } else if (state == 1) {
        FillRectColor(dc, Face(), L + 1, T + 1, R - 2, B - 2);
        // These come after the fill, which starts at (L + 1, T + 1) and would cover the upper left
        // one.
        for (auto [x, y] : {std::pair{L + 1, T + 1}, {R - 1, T + 1}, {R - 1, B - 1}, {L + 1, B - 1}})
            Px(dc, Shadow(), x, y);
        HLine(dc, Light(), B - 1, L + 2, R - 2);
        VLine(dc, Light(), R - 1, T + 2, B - 2);
    } else {
        FillRectColor(dc, Light(), L + 2, T + 2, R - 2, B - 2);
        for (int y : {T + 1, T + 2, B - 1}) HLine(dc, Blend(1), y, L + 2, R - 2);
        for (int x : {L + 1, L + 2, R - 1}) VLine(dc, Blend(1), x, T + 2, B - 2);
        for (auto [x, y] : {std::pair{L + 2, T + 2}, {R - 2, T + 2}, {L + 2, B - 2}, {R - 2, B - 2}})
            Px(dc, Blend(1), x, y);
        // The inset keeps its height and moves down one pixel, from T + 3..B - 3 in the normal
        // state to T + 4..B - 2, so it follows the press.
        if (swatch || ramp) drawInside(L + 3, T + 4, R - 3, B - 2);
        // The caption moves one pixel right and down with the press. R grows too, so the text
        // rectangle keeps its width and the centring does not change. From here on R serves the
        // caption alone.
        ++tl;
        ++tt;
        ++R;
    }

    const std::string& caption = ControlCaption[slot];
    if (caption.empty()) return;
    const int ch = CharHeight;
    if (enabled) {
        // Both rectangles are R - 2 - tl wide, so the centred copies lie exactly one pixel apart.
        // The face-coloured copy goes first and gives the text a soft edge.
        Text(dc, tl + 1, tt + 1, R - 1, tt + ch + 1, Face(), Face(), caption, kCenter, true);
        Text(dc, tl, tt, R - 2, tt + ch, BtnText(), Face(), caption, kCenter, true);
    } else {
        Text(dc, tl + 1, tt + 1, R - 1, tt + ch + 1, Light(), Face(), caption, kCenter, true);
        Text(dc, tl, tt, R - 2, tt + ch, Shadow(), Face(), caption, kCenter, true);
    }
}

// The caption of a check box or option button, right of its square mark.
void DrawMarkCaption(plat::Dc& dc, int slot, int tl, int tt) {
    const std::string& caption = ControlCaption[slot];
    if (caption.empty()) return;
    const int T = ControlTop[slot], B = ControlBottom[slot], R = ControlRight[slot];
    const int H = B - T;
    // H is the side of the square that holds the mark. With H = 15 and an even R - L, tl equals L
    // here and the caption starts at L + 18, clear of the mark.
    const int l = tl + H + 3, b = tt + CharHeight;
    const bool labelBox = ControlFlags[slot] & ButtonLabelBoxCaption;
    // An enabled caption is one opaque pass, so its background colour shows behind the text. The
    // disabled one is embossed from two passes and has to be transparent, or the second would
    // erase the first.
    if (ControlEnabled[slot]) {
        if (labelBox)
            Text(dc, l, tt, R, b, UiLabelBoxColors[1], UiLabelBoxColors[0], caption, 0, false);
        else
            Text(dc, l, tt, R, b, BtnText(), Face(), caption, 0, false);
    } else {
        Text(dc, l + 1, tt + 1, R + 1, b + 1, labelBox ? Face() : Light(), Face(), caption, 0, true);
        Text(dc, l, tt, R, b, labelBox ? UiLabelBoxColors[3] : Shadow(), Face(), caption, 0, true);
    }
}

// Draws the shadow outline, then the body, then the inner edges and the caption. State 0 is the
// selected tab, or one being pressed. It has no lower edge and so runs into the page below, where
// DrawControls paints over the two rows beneath it. An unselected or disabled tab is closed at the
// bottom.
void DrawPageTab(plat::Dc& dc, int slot, int state, int tl, int tt) {
    const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
    const int H = B - T;
    const bool enabled = ControlEnabled[slot] != 0;
    // The left edge one pixel inside the outline: the side up to T + 5, three diagonal pixels from
    // (L + 1, T + 4) to (L + 3, T + 2), then the top row.
    auto leftEdges = [&](std::uint32_t c) {
        VLine(dc, c, L + 1, T + 5, B);
        for (int i = 0; i < 3; ++i) Px(dc, c, L + 1 + i, T + 4 - i);
        HLine(dc, c, T + 1, L + 4, R - 5);
    };
    auto rightEdges = [&](std::uint32_t c) {
        for (int i = 0; i < 4; ++i) Px(dc, c, R - 4 + i, T + 1 + i);
        VLine(dc, c, R - 1, T + 5, B);
    };

    VLine(dc, Shadow(), L, T + 5, B);
    for (int i = 0; i < 4; ++i) Px(dc, Shadow(), L + i, T + 4 - i);
    HLine(dc, Shadow(), T, L + 4, R - 5);
    for (int i = 0; i < 4; ++i) Px(dc, Shadow(), R - 4 + i, T + i);
    VLine(dc, Shadow(), R, T + 4, B + 1);

    if (state == 0 && enabled) {
        HLine(dc, Light(), T + 2, L + 3, R - 4);
        HLine(dc, Face(), T + 3, L + 2, R - 3);
        FillRectColor(dc, Face(), L + 1, T + 4, R - 1, B);
        // Light stripes on every second row. For H = 20, k runs 1, 3, ... 17: rows T + 4 to T + 18
        // are solid lines, and the last, T + 20 = B, gets just every second pixel, so the stripes
        // fade out towards the page.
        for (int k = 1; k <= H - 3; k += 2) {
            if (k < H - 4) {
                HLine(dc, Light(), T + 3 + k, L + 2, R - 2);
            } else {
                for (int x = L + 2; x <= R - 2; x += 2) Px(dc, Light(), x, T + 3 + k);
            }
        }
        // The edges follow the fill because it covers columns L + 1 and R - 1 as well.
        leftEdges(Highlight());
        rightEdges(Face());
    } else {
        const std::uint32_t fill = enabled ? Light() : Face();
        HLine(dc, fill, T + 2, L + 3, R - 4);
        HLine(dc, fill, T + 3, L + 2, R - 3);
        FillRectColor(dc, fill, L + 1, T + 4, R - 1, B - 2);
        leftEdges(enabled ? Highlight() : Light());
        rightEdges(Face());
        // These two rows close the tab at the bottom. The fill above stops at B - 2 to leave room
        // for them.
        HLine(dc, enabled ? Highlight() : Light(), B - 1, L + 1, R - 2);
        HLine(dc, Face(), B, L + 1, R - 2);
    }
    // A small gloss along the upper left bend. A disabled tab goes without it.
    if (enabled)
        for (auto [x, y] : {std::pair{L + 4, T + 6}, {L + 4, T + 5}, {L + 5, T + 4}, {L + 6, T + 3}})
            Px(dc, Highlight(), x, y);

    const std::string& caption = ControlCaption[slot];
    if (caption.empty()) return;
    const int ch = CharHeight;
    // The enabled caption sits one pixel lower than the disabled one. The state does not move it,
    // so the text stays in place when a tab is selected.
    if (enabled) {
        Text(dc, tl + 1, tt + 2, R - 1, tt + ch + 2, Face(), Face(), caption, kCenter, true);
        Text(dc, tl, tt + 1, R - 2, tt + ch + 1, BtnText(), Face(), caption, kCenter, true);
    } else {
        Text(dc, tl + 1, tt + 1, R - 1, tt + ch + 1, Light(), Face(), caption, kCenter, true);
        Text(dc, tl, tt, R - 2, tt + ch, Shadow(), Face(), caption, kCenter, true);
    }
}

void DrawCaptionColoredButton(plat::Dc& dc, int slot, int state, int tl, int tt) {
    const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
    std::uint32_t fill, text;
    // A disabled button shares the normal look: raised, in the inactive caption colours. Being
    // pressed turns it sunken, switches to the active colours and shifts the caption by one pixel.
    if (ControlEnabled[slot] && state != 1) {
        DrawSunkenBorder(dc, L + 1, T + 1, R - 1, B - 1);
        fill = Sys(plat::SysColor::ActiveCaption);
        text = Sys(plat::SysColor::CaptionText);
        ++tl;
        ++tt;
    } else {
        DrawRaisedBorder(dc, L + 1, T + 1, R - 1, B - 1);
        fill = Sys(plat::SysColor::InactiveCaption);
        text = Sys(plat::SysColor::InactiveCaptionText);
    }
    FillRectColor(dc, fill, L + 2, T + 2, R - 2, B - 2);
    if (!ControlCaption[slot].empty())
        Text(dc, tl, tt, R - 2, tt + CharHeight, text, fill, ControlCaption[slot], kCenter, false);
}

void DrawTextButton(plat::Dc& dc, int slot, int state) {
    // At rest the button is painted by the label painter. The code below is for an enabled button
    // in another state, with the underline.
    if (!ControlEnabled[slot] || state == 1) {
        DrawLabel(dc, slot);
        return;
    }
    const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
    const ControlDetailRecord& d = ControlDetailTable[slot];
    std::uint32_t underline;
    // Both colours have to be at their default for the palette look. As soon as one is set, the
    // record's own colours are used.
    if (d.BackColor == kDefaultColor && d.TextColor == -1) {
        FillRectColor(dc, Face(), L, T, R, B);
        Text(dc, L, T, R, B, BtnText(), Face(), ControlCaption[slot], 0, false);
        underline = BtnText();
    } else {
        FillRectColor(dc, d.BackColor, L, T, R, B);
        const auto tc = static_cast<std::uint32_t>(d.TextColor);
        // Brightens a channel by a fifth, rounded and capped: 100 becomes 120, while 230 would
        // give 276 and stops at 255. A channel of 0 stays 0, so black text stays black. The
        // channel functions R and B need their namespace here because the local edges R and B hide
        // them.
        auto up = [](int v) { return std::min(255, static_cast<int>(std::floor(v * 1.2 + 0.5))); };
        underline = RgbColor(up(ctlpix::R(tc)), up(G(tc)), up(ctlpix::B(tc)));
        Text(dc, L, T, R, B, underline, d.BackColor, ControlCaption[slot], 0, false);
    }
    HLine(dc, underline, B, L, R - 1);
}

}  // namespace

// Settles the state to be drawn, places the caption and hands over to the painter for the flags.
// Callers such as DrawControls can pass state 1 throughout, because a press or a switched-on value
// is found here.
void DrawButton(plat::Dc& dc, int slot, int state) {
    if (ControlDetailTable[slot].Hidden) return;
    bool pressing = false;
    if (BeingPressed(slot)) {
        state = 0;
        pressing = true;
    }
    const int flags = ControlFlags[slot];
    const bool enabled = ControlEnabled[slot] != 0;
    // An on check box, option or tab is painted through the same state 0 as a pressed one. A
    // disabled one keeps state 1, so DrawCheckMark reads ControlValue itself in that case.
    if (ControlValue[slot] == 1 && (flags & (ButtonCheckBox | ButtonOption)) && state == 1 && enabled) state = 0;
    const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
    const int H = B - T;
    // Centres the line of text vertically: with H = 20 and CharHeight = 15 it starts at T + 3.
    const int tt = T + (H - CharHeight + 1) / 2;
    // The caption box ends at R - 2, and this step keeps its width even. For R - L = 81 and for 80
    // the width comes to 76 in both cases.
    int tl = ((R - L) % 2 != 0) ? L + 3 : L + 2;
    const bool markButton = flags & (ButtonCheckBox | ButtonOption);
    if (markButton && !(flags & (ButtonImage | ButtonPageTab))) tl -= 2;

    // The order of these tests decides the look when several flags are set. Tabs and image buttons
    // may carry ButtonOption too, so they have to be caught before the option circle at the end.
    if (flags & ButtonImage) {
        DrawImageButton(slot, dc, state, pressing, false);
    } else if (flags & ButtonPageTab) {
        DrawPageTab(dc, slot, state, tl, tt);
    } else if (flags & ButtonCheckBox) {
        DrawCheckMark(dc, slot, state, L, T, R, B);
        DrawMarkCaption(dc, slot, tl, tt);
    } else if (flags & ButtonCaptionColors) {
        DrawCaptionColoredButton(dc, slot, state, tl, tt);
    } else if (!(flags & ButtonOption)) {
        if (flags & ButtonText)
            DrawTextButton(dc, slot, state);
        else
            DrawPushButton(dc, slot, state, tl, tt);
    } else {
        DrawOptionCircle(dc, slot, state, L, T, R, B);
        DrawMarkCaption(dc, slot, tl, tt);
    }
}

// Draws the background for the state, the picture in the square area at the left and the caption
// beside it. State 1 is the button at rest or hovered. Otherwise pressed tells a button held down
// from one that is merely switched on, and the two swap to different outline and fill colours.
void DrawImageButton(int slot, plat::Dc& dc, int state, bool pressed, bool hovered) {
    if (ControlDetailTable[slot].Hidden) return;
    const int L = ControlLeft[slot], T = ControlTop[slot], R = ControlRight[slot], B = ControlBottom[slot];
    const int H = B - T;
    const bool enabled = ControlEnabled[slot] != 0;
    int xl = L + H - 3;
    // Keeps the caption box from xl to R - 2 at an even width: L = 0, H = 24 and R = 100 give 21,
    // moved to 22, so the width is 76.
    if ((R - xl) % 2 != 0) ++xl;
    int tt = T + (H - CharHeight + 1) / 2;
    int cr = R - 2;
    const auto& bm = ControlBitmaps[slot];

    if (state == 1) {
        if (hovered) {
            DrawRectColor(dc, 0, PanelColor, L, T, R, B);
            FillRectColor(dc, Title(0), L + 1, T + 1, R - 1, B - 1);
            HLine(dc, Title(1), T + 1, L + 1, R - 2);
            HLine(dc, Title(1), B - 1, L + 1, R - 2);
        } else {
            // Filling the whole rectangle also removes the frame left by an earlier hover.
            FillRectColor(dc, Face(), L, T, R, B);
        }
        // The grey look is built from the mask: its shape in the highlight colour, then in the
        // shadow colour one pixel up and left over it. Without a mask there is no shape to paint,
        // so the picture is drawn as usual.
        if (!enabled && bm[0] != 0 && bm[1] != 0) {
            PaintMaskShape(dc, bm[1], L + 2, T + 2, Highlight());
            PaintMaskShape(dc, bm[1], L + 1, T + 1, Sys(plat::SysColor::ButtonShadow));
        } else {
            DrawButtonPicture(dc, slot, L + 2, T + 2);
        }
    } else {
        DrawRectColor(dc, 0, pressed ? PanelColor : Title(0), L, T, R, B);
        FillRectColor(dc, pressed ? Title(0) : Title(2), L + 1, T + 1, R - 1, B - 1);
        // Picture and caption both move one pixel right and down against the resting state.
        DrawButtonPicture(dc, slot, L + 3, T + 3);
        ++xl;
        ++tt;
        ++cr;
    }

    const std::string& caption = ControlCaption[slot];
    if (caption.empty()) return;
    const int tb = tt + CharHeight;
    if (!enabled) {
        EmbossedText(dc, xl, tt, cr, tb, Light(), Shadow(), caption, kCenter);
    } else if (state == 1) {
        Text(dc, xl, tt, cr, tb, hovered ? PanelColor : BtnText(), Face(), caption, kCenter, true);
    } else {
        // A switched-on button gets a second copy of the caption behind the text, and a held one
        // does not.
        if (!pressed) Text(dc, xl + 1, tt + 1, cr + 1, tb + 1, Title(1), Face(), caption, kCenter, true);
        Text(dc, xl, tt, cr, tb, PanelColor, Face(), caption, kCenter, true);
    }
}

void DrawCheckMark(plat::Dc& dc, int slot, int state, int L, int T, int R, int B) {
    const int H = B - T;
    // The box is a square as wide as the control is high. R is not used, since the rest of the
    // width belongs to the caption.
    const int l = L + 1, t = T + 1, b = B - 1, r = L + H - 1;
    DrawSunkenBorder(dc, l, t, r, b);
    DrawRectColor(dc, 0, Face(), l + 1, t + 1, r - 1, b - 1);
    const bool enabled = ControlEnabled[slot] != 0;
    const bool on = ControlValue[slot] == 1;
    std::uint32_t inside;
    bool mark;
    if (!enabled) {
        inside = Face();
        // DrawButton leaves the state of a disabled box at 1, so the mark has to come from the
        // value.
        mark = on;
    } else if (state == 1) {
        inside = Highlight();
        mark = false;
    } else if (BeingPressed(slot)) {
        inside = Light();
        // While the box is held down it keeps showing its present value on a tinted ground.
        mark = on;
    } else {
        inside = Highlight();
        // When painting started with state 1, DrawButton has changed it to 0 for a checked box
        // alone, so the mark needs no further test of the value.
        mark = true;
    }
    FillRectColor(dc, inside, l + 2, t + 2, r - 2, b - 2);
    if (!mark) return;
    const std::uint32_t ink = enabled ? RgbColor(0, 0, 0) : Shadow();
    const int x0 = l + 3, x1 = r - 3, y1 = b - 3;
    // The lowest point of the tick lies a third of the way along. With H = 15 the inside runs from
    // L + 4 to L + 11, 8 pixels, so xm is L + 6, with a stroke falling 2 pixels and one rising 5.
    // The factor is just under a third, so a width of 9 gives 2, not 3.
    const int xm = x0 + static_cast<int>(std::floor((x1 - x0 + 1) * 0.3333));
    const int d1 = xm - x0, d2 = x1 - xm;
    // Three passes, each one row higher, make the tick three pixels thick. A line leaves out its
    // end point, so the long stroke aims one step past x1, and the point at xm is set by the start
    // of that stroke.
    for (int k = 0; k < 3; ++k) {
        DrawLineColor(dc, 0, ink, x0, y1 - d1 - k, xm, y1 - k);
        DrawLineColor(dc, 0, ink, xm, y1 - k, x1 + 1, y1 - d2 - 1 - k);
    }
}

void DrawOptionCircle(plat::Dc& dc, int slot, int state, int L, int T, int R, int B) {
    const int H = B - T;
    int d = H - 1;
    // An even diameter gives the circle a whole radius about its centre pixel: H = 15 and H = 16
    // both give d = 14 and r = 7.
    if (d % 2 != 0) --d;
    const int r = d / 2;
    const int cx = L + r + 2, cy = T + (H + 1) / 2;
    const UiRgb sh = UiShadowRgb, fa = UiFaceRgb, li = UiFaceLightRgb, hi = UiHighlightRgb;
    if (!ControlEnabled[slot]) {
        DrawCircleRGB(dc, 0, hi.r, hi.g, hi.b, cx + 1, cy + 1, r);
        DrawCircleRGB(dc, 0, sh.r, sh.g, sh.b, cx, cy, r);
        return;
    }
    if (state == 1) {
        FillCircleRGB(dc, 0, 0, 0, 0, sh.r, sh.g, sh.b, cx, cy, r);
        FillCircleRGB(dc, 0, sh.r, sh.g, sh.b, fa.r, fa.g, fa.b, cx, cy, r - 1);
        // The lit half of the rim. The on state below passes the same two end points in reverse
        // order, which selects the opposite half and makes the circle look pushed in.
        DrawArcRGB(dc, 0, hi.r, hi.g, hi.b, cx, cy, r - 1, cx + r - 1, cy - r + 1, cx - r + 1, cy + r - 1);
        return;
    }
    // An off option drawn during a press gets the light inside and no dot. An on option keeps its
    // dot, on the face colour during a press and on the highlight colour otherwise.
    const bool pressingOff = PressedDrawn && ControlValue[slot] != 1;
    const UiRgb inner = pressingOff ? li : (PressedDrawn ? fa : hi);
    FillCircleRGB(dc, 0, 0, 0, 0, sh.r, sh.g, sh.b, cx, cy, r);
    FillCircleRGB(dc, 0, sh.r, sh.g, sh.b, inner.r, inner.g, inner.b, cx, cy, r - 1);
    DrawArcRGB(dc, 0, fa.r, fa.g, fa.b, cx, cy, r - 1, cx - r + 1, cy + r - 1, cx + r - 1, cy - r + 1);
    if (!pressingOff) FillCircleRGB(dc, 0, 0, 0, 0, 0, 0, 0, cx, cy, r / 2);
}

// Draws a frame in three lighter tints of the colour, then the colour itself in the middle. The
// frame takes five pixels on each side, so R - L and B - T have to be at least 10 for the middle
// to have room.
void DrawColorSwatch(plat::Dc& dc, int slot, int, int L, int T, int R, int B) {
    const std::uint32_t c = ControlDetailTable[slot].BackColor;
    auto tint = [c](int k) {
        // Moves a channel k/255 of the way to white: 100 becomes 118, 136 and 161 for k = 30, 60
        // and 100. A channel at 255 does not change, so a white swatch shows no frame.
        auto ch = [k](int x) { return static_cast<int>(std::lround(x + (255 - x) * k / 255.0)); };
        return RgbColor(ch(ctlpix::R(c)), ch(G(c)), ch(ctlpix::B(c)));
    };
    const std::uint32_t t30 = tint(30), t60 = tint(60), t100 = tint(100);
    HLine(dc, t60, T, L, R);
    HLine(dc, t60, B, L, R);
    VLine(dc, t30, L, T + 1, B - 1);
    VLine(dc, t30, R, T + 1, B - 1);
    VLine(dc, t30, L + 1, T + 3, B - 3);
    VLine(dc, t30, R - 1, T + 3, B - 3);
    VLine(dc, t100, L + 2, T + 3, B - 3);
    VLine(dc, t100, R - 2, T + 3, B - 3);
    for (int x : {L + 3, R - 3}) VLine(dc, t100, x, T + 3, T + 4);
    for (int x : {L + 3, R - 3}) VLine(dc, t60, x, T + 5, B - 5);
    for (int x : {L + 3, R - 3}) VLine(dc, t100, x, B - 4, B - 3);
    HLine(dc, t60, T + 3, L + 4, R - 4);
    HLine(dc, t60, B - 3, L + 4, R - 4);
    VLine(dc, t60, L + 4, T + 4, B - 4);
    VLine(dc, t60, R - 4, T + 4, B - 4);
    for (int y : {T + 1, T + 2, B - 2, B - 1}) HLine(dc, t100, y, L + 1, R - 1);
    for (auto [x, y] : {std::pair{L + 5, T + 4}, {L + 5, B - 4}, {R - 5, T + 4}, {R - 5, B - 4}}) Px(dc, t60, x, y);
    HLine(dc, t30, T + 4, L + 6, R - 6);
    HLine(dc, t30, B - 4, L + 6, R - 6);
    FillRectColor(dc, c, L + 5, T + 5, R - 5, B - 5);
}

// Draws the ramp column by column, blending from one entry's colour to the next. Entry 0 gives the
// colour at the left end, because its position byte holds the entry count. A missing map leaves a
// plain face-coloured area.
void DrawColorMapRange(plat::Dc& dc, int slot, int, int L, int T, int R, int B) {
    const ColorMapRecord* m = ControlDetailTable[slot].ColorMap;
    if (!m) {
        FillRectColor(dc, Face(), L, T, R, B);
        return;
    }
    // The count comes from the record, so it is capped at the size of the array.
    const int n = std::min<int>(m->Entries[0].Position, 30);
    const int W = R - L + 1;
    int pr = m->Entries[0].Red, pg = m->Entries[0].Green, pb = m->Entries[0].Blue;
    int end = L - 1;
    for (int i = 2; i <= n; ++i) {
        const auto& e = m->Entries[i - 1];
        const int start = end + 1;
        // Turns a percentage into the last column of the segment: with L = 0 and R = 99, position
        // 50 ends at column 49. The cap at R holds back positions above 100.
        end = std::min(R, L - 1 + static_cast<int>(std::lround(e.Position / 100.0 * W)));
        const int s = end - start;
        // This also keeps the division in mix from a zero divisor. Two entries at the same
        // position draw nothing between them, but the colour is still taken over below, which
        // gives a sharp step in the ramp.
        if (s >= 1) {
            for (int x = start; x <= end; ++x) {
                const int k = x - start;
                auto mix = [k, s](int a, int b) { return a + static_cast<int>(std::lround(k * (b - a) / double(s))); };
                VLine(dc, RgbColor(mix(pr, e.Red), mix(pg, e.Green), mix(pb, e.Blue)), x, T, B);
            }
        }
        pr = e.Red;
        pg = e.Green;
        pb = e.Blue;
    }
    // Beyond the last position its colour runs on to the right edge. With a count of 0 or 1 the
    // loop does not run, and the whole area takes the colour of entry 0.
    if (end + 1 <= R) FillRectColor(dc, RgbColor(pr, pg, pb), end + 1, T, R, B);
}
