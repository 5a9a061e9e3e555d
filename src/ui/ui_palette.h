#pragma once
// The interface colours that the drawn controls, the tool panels and the object tree use,
// derived from the system colours by ReadSystemColors at start-up and whenever the system
// colours change. The values before that are the ones the standard scheme gives.
#include <cstdint>

struct UiRgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

inline UiRgb UiFaceRgb{227, 224, 207};
inline UiRgb UiShadowRgb{138, 134, 122};
inline UiRgb UiHighlightRgb{255, 255, 255};
inline UiRgb UiButtonTextRgb{0, 0, 0};

// As a colour value (red in the low byte).
constexpr std::uint32_t UiColor(const UiRgb& c) {
    return static_cast<std::uint32_t>((c.r & 255) | ((c.g & 255) << 8) | ((c.b & 255) << 16));
}

inline UiRgb UiFaceLightRgb{255, 255, 238};
inline UiRgb UiWindowRgb{255, 255, 255};
inline UiRgb UiWindowTextRgb{0, 0, 0};
inline UiRgb UiCaptionRgb{0, 84, 227};
inline UiRgb UiSelectionRgb{49, 106, 197};       // selected rows
inline UiRgb UiSelectionTextRgb{255, 255, 255};  // their text
inline std::uint32_t PanelColor = UiColor(UiRgb{0, 67, 181});
inline UiRgb UiTitleColors[3] = {{171, 206, 255}, {196, 236, 255}, {225, 255, 255}};
inline UiRgb UiBlendColors[3] = {{69, 100, 151}, {225, 245, 255}, {147, 172, 203}};
inline std::uint32_t UiLabelBoxColors[4] = {UiColor(UiRgb{183, 187, 189}), UiColor(UiRgb{255, 255, 255}),
                                            UiColor(UiRgb{216, 216, 208}), UiColor(UiRgb{172, 172, 166})};

// Derives the interface colours above from the system colours.
void ReadSystemColors();
