#pragma once
// The controls of the atmosphere, fog and rainbow pages as plain tables, shared by their
// builders and their command switch: the page, the command numbers, the caption line of language
// section 36, the value edited, its range, whether it is keyed, and when a change asks for a new
// preview.
#include <cstdint>
#include <span>
#include <string>

namespace sky_effects {

inline constexpr int AtmospherePage = 2, FogPage = 3, RainbowPage = 4;

// When a change asks for a preview.
using PreviewCondition = bool (*)();

// A value edited by a slider and a numeric field. value is nullptr for the whole-number
// iterations of the volumetric fog (GroundFogVolIterate).
struct SliderRow {
    int page, slider, field, line;
    double* value;
    double low, high, step;
    bool keyed;
    PreviewCondition preview;
    std::string (*format)(double);
    int maxLength;
};

// A check button storing its state (0 or 1) in a switch.
struct SwitchRow {
    int page, command, line;
    std::int16_t* value;
    PreviewCondition preview;
};

// A colour swatch of a keyed colour.
struct SwatchRow {
    int page, command;
    double *r, *g, *b;
    PreviewCondition preview;
};

// A height spin field. A base height is kept below its top (top set, topField 0); a top height
// carries its base along (base and baseField set).
struct HeightRow {
    int field;
    double* value;
    double* top;
    double* base;
    int baseField;
    PreviewCondition preview;
};

// The image button that sets a base height from the lowest visible object of the scene.
struct SceneBaseRow {
    int command, field;
};

std::span<const SliderRow> SliderRows();
std::span<const SwitchRow> SwitchRows();
std::span<const SwatchRow> SwatchRows();
std::span<const HeightRow> HeightRows();
std::span<const SceneBaseRow> SceneBaseRows();

// The row of a command on a page (nullptr when none).
const SliderRow* SliderRowOf(int page, int command);
const SwitchRow* SwitchRowOf(int page, int command);
const SwatchRow* SwatchRowOf(int page, int command);
const HeightRow* HeightRowOf(int field);
const SceneBaseRow* SceneBaseRowOf(int command);

// Display formats: a height with one decimal in at most 8 characters (a whole number when the
// decimal does not fit), an angle with one decimal in at most 4 (whole numbers: WholeNumberText
// of environment/background_page_rules.h).
std::string HeightText(double x);
std::string ShortOneDecimalText(double x);

}  // namespace sky_effects
