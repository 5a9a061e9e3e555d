#pragma once
// System metrics and system colours of the window system, in a plain light theme.
#include <optional>

#include "platform/ui/ui_types.h"

namespace plat {

enum class Metric {
    ScreenWidth, ScreenHeight,
    FullScreenClientHeight,       // screen height less one caption
    CaptionHeight,                // title bar height
    SmallCaptionHeight,           // tool windows
    CaptionButtonWidth, CaptionButtonHeight,
    BorderWidth, BorderHeight,    // thin border
    FixedFrameWidth, FixedFrameHeight,    // dialog frame
    SizingFrameWidth, SizingFrameHeight,  // sizing border
    EdgeWidth, EdgeHeight,        // sunken edge
    MenuHeight,
    VScrollWidth, VScrollArrowHeight, HScrollHeight, HScrollArrowWidth,
    MinimizedWidth, MinimizedHeight,
    ColorDepth,                   // bits per pixel of the screen (32)
    PixelsPerInch,                // 96
    DoubleClickTime,              // milliseconds
    DoubleClickWidth, DoubleClickHeight,
    Count
};
int GetSystemMetric(Metric metric);
// Replaces one metric's theme value (nullopt puts it back), for tests of layouts made for other
// themes; the frames of windows follow it from their next layout on.
void SetSystemMetricOverride(Metric metric, std::optional<int> value);

enum class SysColor {
    ButtonFace, ButtonLight, ButtonShadow, ButtonHighlight, ButtonText, ButtonDarkShadow,
    ActiveCaption, InactiveCaption, CaptionText, InactiveCaptionText,
    Window, WindowText, Highlight, HighlightText, GrayText, Menu, MenuText, Desktop,
    WindowFrame, InfoBackground, InfoText,
    Count
};
ColorRef GetSysColor(SysColor color);
// Changes a system colour and sends SysColorChange to every top-level window (tests, themes).
void SetSysColor(SysColor color, ColorRef value);
// The screen's bits per pixel as the metric reports it (32 until a host or test says otherwise).
void SetScreenColorDepth(int bits);
// Puts back the light theme.
void ResetSysColors();

}  // namespace plat
