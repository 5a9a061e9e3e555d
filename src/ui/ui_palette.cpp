// The interface colours, derived from the system colours.
#include <algorithm>
#include <cmath>

#include "platform/ui/metrics.h"
#include "ui/ui_palette.h"

namespace {

// Reads the system colours and derives from them the shades that the drawn controls, panels and
// labels use. ReadSystemColors works in order, because later shades build on earlier ones: the
// blends need the panel, shadow, title and highlight colours, and the label boxes need the
// finished face colour. Every result comes from the system colours read in the same run, so
// repeated calls do not brighten or darken the palette step by step.
UiRgb Sys(plat::SysColor c) {
    const plat::ColorRef v = plat::GetSysColor(c);
    return {plat::RedOf(v), plat::GreenOf(v), plat::BlueOf(v)};
}

bool Same(const UiRgb& a, int r, int g, int b) { return a.r == r && a.g == g && a.b == b; }

int Round(double v) { return static_cast<int>(std::lround(v)); }
int Floor(double v) { return static_cast<int>(std::floor(v)); }
// UiColor keeps only the low eight bits of a channel, so an uncapped 265 would turn into 9 instead
// of full brightness.
int Cap(int v) { return std::min(v, 255); }

// Applies f to each channel (with the channel's values of the inputs).
template <class F>
UiRgb PerChannel(F f, const UiRgb& a, const UiRgb& b = {}) {
    return {f(a.r, b.r), f(a.g, b.g), f(a.b, b.b)};
}

}  // namespace

void ReadSystemColors() {
    const UiRgb ac = Sys(plat::SysColor::ActiveCaption);
    const UiRgb w = Sys(plat::SysColor::Window);
    const UiRgb wt = Sys(plat::SysColor::WindowText);
    const UiRgb f = Sys(plat::SysColor::ButtonFace);
    const UiRgb s = Sys(plat::SysColor::ButtonShadow);
    const UiRgb bt = Sys(plat::SysColor::ButtonText);
    const UiRgb h = Sys(plat::SysColor::ButtonHighlight);
    const UiRgb hl = Sys(plat::SysColor::Highlight);
    const UiRgb ht = Sys(plat::SysColor::HighlightText);
    const UiRgb ic = Sys(plat::SysColor::InactiveCaption);
    // All three colours must match exactly; a scheme that differs in one channel takes the general
    // factors below.
    const bool standard = Same(f, 236, 233, 216) && Same(s, 172, 168, 153) && Same(h, 255, 255, 255);

    UiCaptionRgb = ac;
    UiWindowRgb = w;
    UiWindowTextRgb = wt;
    UiFaceLightRgb = PerChannel([](int v, int) { return Cap(Round(v * 1.1)); }, f);
    // The standard shadow is darkened, 172 to 138; other schemes keep theirs unchanged.
    UiShadowRgb = standard ? PerChannel([](int v, int) { return Round(v * 0.8); }, s) : s;
    UiButtonTextRgb = bt;
    UiHighlightRgb = h;
    UiSelectionRgb = hl;
    UiSelectionTextRgb = ht;
    if (standard)
        UiFaceRgb = PerChannel([](int v, int) { return Round(v * 0.96); }, f);
    else
        UiFaceRgb = {Round(f.r * 0.98), Round(f.g * 0.97), Round(f.b * 0.97)};

    const UiRgb panel = PerChannel([](int v, int) { return Floor(v * 0.8); }, ac);
    PanelColor = UiColor(panel);
    // The added 15 lifts a channel of 0 to 18, which scaling alone would leave at 0; 122 becomes
    // 171. The next two shades are each 1.15 times the one before, 196 and 225.
    UiTitleColors[0] = PerChannel([](int v, int) { return Cap(Floor((v + 15) * 1.25)); }, ic);
    for (int k = 1; k <= 2; ++k)
        UiTitleColors[k] = PerChannel([](int v, int) { return Cap(Floor(v * 1.15)); }, UiTitleColors[k - 1]);
    auto half = [](int a, int b) { return Floor((a + b) / 2.0); };
    UiBlendColors[0] = PerChannel(half, panel, UiShadowRgb);
    UiBlendColors[1] = PerChannel(half, UiTitleColors[1], UiHighlightRgb);
    // The middle shade between the first two blends: 69 and 225 give 147.
    UiBlendColors[2] = PerChannel(half, UiBlendColors[0], UiBlendColors[1]);

    // The weights add up to 1.8 before halving, so the mix comes out a tenth darker: 122 and 227
    // give 183.
    const UiRgb label0 =
        PerChannel([](int i, int face) { return Cap(Floor(Round(i * 0.4 + face * 1.4) / 2.0)); }, ic, UiFaceRgb);
    // Contrasts with label0: a sum of 559 is under 640 and gets brightened, while a lighter label0
    // drops to a quarter, 220 to 55.
    const UiRgb label1 = label0.r + label0.g + label0.b < 640
                             ? PerChannel([](int v, int) { return Cap(Round(v * 1.4)); }, label0)
                             : PerChannel([](int v, int) { return Floor(v / 4.0); }, label0);
    // Here the weights add up to 2, giving a plain mix of one tenth caption and nine tenths face.
    const UiRgb label2 =
        PerChannel([](int i, int face) { return Cap(Floor(Round(i * 0.2 + face * 1.8) / 2.0)); }, ic, UiFaceRgb);
    const UiRgb label3 = PerChannel([](int v, int) { return Floor(v * 0.8); }, label2);
    UiLabelBoxColors[0] = UiColor(label0);
    UiLabelBoxColors[1] = UiColor(label1);
    UiLabelBoxColors[2] = UiColor(label2);
    UiLabelBoxColors[3] = UiColor(label3);
}
