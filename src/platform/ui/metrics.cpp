// System metrics and the light theme's system colours.
#include <array>
#include <optional>

#include "platform/ui/metrics.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_internal.h"

namespace plat {

namespace {
// Answers queries for system metrics and system colours, and holds the state behind them for the
// whole process. A metric query takes the override if one is set and otherwise falls through to
// ThemeMetric, which gives fixed pixel values or asks for the current screen size. Colours live in
// one table that is filled from the light theme on first use. Changing a colour stores it, marks
// the screen dirty and then tells the top-level windows, while a reset only refills the table and
// marks the screen dirty.
int screenColorDepth = 32;
// One slot per metric; an empty slot means that the theme value applies.
std::array<std::optional<int>, static_cast<std::size_t>(Metric::Count)> metricOverrides;

int ThemeMetric(Metric metric);
}  // namespace

void SetScreenColorDepth(int bits) { screenColorDepth = bits; }

void SetSystemMetricOverride(Metric metric, std::optional<int> value) {
    metricOverrides[static_cast<std::size_t>(metric)] = value;
}

int GetSystemMetric(Metric metric) {
    // The test is for presence, not for the value, so an override of 0 is returned as 0 and does
    // not fall back to the theme.
    const auto& o = metricOverrides[static_cast<std::size_t>(metric)];
    return o ? *o : ThemeMetric(metric);
}

namespace {
int ThemeMetric(Metric metric) {
    switch (metric) {
        case Metric::ScreenWidth: return ScreenWidth();
        case Metric::ScreenHeight: return ScreenHeight();
        // A screen 600 high gives 581. The 19 is a literal here, so an override of CaptionHeight
        // leaves this metric as it is; keep it equal to the value below.
        case Metric::FullScreenClientHeight: return ScreenHeight() - 19;
        case Metric::CaptionHeight: return 19;
        case Metric::SmallCaptionHeight: return 15;
        case Metric::CaptionButtonWidth: return 18;
        case Metric::CaptionButtonHeight: return 17;
        case Metric::BorderWidth: case Metric::BorderHeight: return 1;
        case Metric::FixedFrameWidth: case Metric::FixedFrameHeight: return 3;
        case Metric::SizingFrameWidth: case Metric::SizingFrameHeight: return 4;
        case Metric::EdgeWidth: case Metric::EdgeHeight: return 2;
        case Metric::MenuHeight: return 19;
        case Metric::VScrollWidth: case Metric::VScrollArrowHeight:
        case Metric::HScrollHeight: case Metric::HScrollArrowWidth: return 17;
        case Metric::MinimizedWidth: return 160;
        // 19 + 2 * 4 = 27: the caption height plus the sizing frame height above and below it.
        case Metric::MinimizedHeight: return 19 + 2 * 4;
        case Metric::ColorDepth: return screenColorDepth;
        case Metric::PixelsPerInch: return 96;
        case Metric::DoubleClickTime: return 500;
        case Metric::DoubleClickWidth: case Metric::DoubleClickHeight: return 4;
        // Not a real metric: it is listed so that the switch names every enumerator, and it ends
        // in the 0 below.
        case Metric::Count: break;
    }
    return 0;
}
}  // namespace

namespace {

using Table = std::array<ColorRef, static_cast<int>(SysColor::Count)>;

Table LightTheme() {
    // Zeroed first, so a colour added to SysColor without a set line here would read as 0.
    Table t{};
    auto set = [&](SysColor c, int r, int g, int b) { t[static_cast<int>(c)] = Rgb(r, g, b); };
    set(SysColor::ButtonFace, 236, 233, 216);
    set(SysColor::ButtonLight, 241, 239, 226);
    set(SysColor::ButtonShadow, 172, 168, 153);
    set(SysColor::ButtonHighlight, 255, 255, 255);
    set(SysColor::ButtonText, 0, 0, 0);
    set(SysColor::ButtonDarkShadow, 113, 111, 100);
    set(SysColor::ActiveCaption, 0, 84, 227);
    set(SysColor::InactiveCaption, 122, 150, 223);
    set(SysColor::CaptionText, 255, 255, 255);
    set(SysColor::InactiveCaptionText, 216, 228, 248);
    set(SysColor::Window, 255, 255, 255);
    set(SysColor::WindowText, 0, 0, 0);
    set(SysColor::Highlight, 49, 106, 197);
    set(SysColor::HighlightText, 255, 255, 255);
    set(SysColor::GrayText, 172, 168, 153);
    set(SysColor::Menu, 255, 255, 255);
    set(SysColor::MenuText, 0, 0, 0);
    set(SysColor::Desktop, 0, 78, 152);
    set(SysColor::WindowFrame, 0, 0, 0);
    set(SysColor::InfoBackground, 255, 255, 225);
    set(SysColor::InfoText, 0, 0, 0);
    return t;
}

Table& Colors() {
    // Built on the first call, so a colour asked for while other files' globals are being set up
    // already finds the table filled.
    static Table t = LightTheme();
    return t;
}

}  // namespace

ColorRef GetSysColor(SysColor color) {
    int i = static_cast<int>(color);
    return i >= 0 && i < static_cast<int>(SysColor::Count) ? Colors()[i] : 0;
}

void SetSysColor(SysColor color, ColorRef value) {
    int i = static_cast<int>(color);
    if (i < 0 || i >= static_cast<int>(SysColor::Count)) return;
    Colors()[i] = value;
    ui_detail::MarkDirty();
    // A copy, because a handler may open or close windows during the loop. The new colour is
    // stored before this point, so handlers that read it back get the new value.
    std::vector<WindowId> tops = ui_detail::S().topLevel;
    for (WindowId t : tops) {
        Event e;
        e.kind = EventKind::SysColorChange;
        e.window = t;
        ui_detail::Deliver(e);
    }
}

// Sends no SysColorChange, unlike SetSysColor; windows learn of the reset only through the
// repaint.
void ResetSysColors() {
    Colors() = LightTheme();
    ui_detail::MarkDirty();
}

}  // namespace plat
