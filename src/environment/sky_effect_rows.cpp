// The tables of the atmosphere, fog and rainbow pages.
#include "environment/sky_effect_rows.h"

#include <cmath>
#include <cstdio>

#include "environment/background_page_rules.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"

namespace sky_effects {
namespace {

// For the main switches. The switch is stored before the condition is asked, so a condition such
// as AerialFog would already be false when the fog is turned off, and the preview would keep
// showing it.
bool Always() { return true; }
bool AnyFog() { return AtmosphereOn || GroundFogOn; }
bool BlueFade() { return AnyFog() && AtmosphereFbOn; }
bool RedFade() { return AnyFog() && AtmosphereFrOn; }
bool AerialFog() { return AtmosphereOn != 0; }
bool GroundFog() { return GroundFogOn != 0; }
// The base height shows in the preview only while its own switch is on, while the top height needs
// just the ground fog.
bool GroundFogBase() { return GroundFogOn && GroundFogGroundHeightOn; }
bool Volumetric() { return GroundFogOn && GroundFogVolumetricOn; }
bool ShadedVolumetric() { return Volumetric() && FogShadeOn; }
bool Rainbow() { return RainbowOn != 0; }
bool SecondRainbow() { return RainbowOn && Rainbow2On; }

std::string Two(double x) { return TwoDecimalsText(x); }

// Slider and field numbers must be unique within a page, because either one finds the row. The row
// with nullptr edits GroundFogVolIterate, and its bounds 2 and 5 keep the value well inside 16
// bits.
const SliderRow Sliders[] = {
    {AtmospherePage, 87, 88, 33, &AtmosphereFb, 0.01, 1, 0.01, true, BlueFade, Two, 4},
    {AtmospherePage, 174, 175, 35, &AtmosphereDensity, 0.01, 1, 0.01, true, RedFade, Two, 4},
    {FogPage, 89, 90, 38, &AtmosphereFogDensity, 0.01, 1, 0.01, true, AerialFog, Two, 4},
    {FogPage, 154, 155, 43, &GroundFogDensity, 0.01, 1, 0.01, true, GroundFog, Two, 4},
    {FogPage, 166, 167, 48, &GroundFogRandom, 0.01, 1, 0.01, false, Volumetric, Two, 4},
    {FogPage, 141, 142, 49, &GroundFogVolQuality, 0.01, 1, 0.01, false, Volumetric, Two, 4},
    {FogPage, 144, 145, 50, &GroundFogVolScale, 0.01, 1, 0.01, false, Volumetric, Two, 4},
    {FogPage, 147, 148, 51, nullptr, 2, 5, 1, false, Volumetric, WholeNumberText, 4},
    {FogPage, 150, 151, 52, &GroundFogVolThinOut, 0.01, 1, 0.01, false, Volumetric, Two, 4},
    {FogPage, 164, 165, 53, &GroundFogVolTurbulence, 0.01, 1, 0.01, true, Volumetric, Two, 4},
    {FogPage, 169, 170, 54, &GroundFogDiffusion, 0.01, 1, 0.01, false, ShadedVolumetric, Two, 4},
    {FogPage, 161, 162, 59, &GroundFogVelocity, 0, 1, 0.01, true, Volumetric, Two, 4},
    {RainbowPage, 184, 185, 61, &RainbowIntensity, 0, 1, 0.01, true, Rainbow, Two, 4},
    {RainbowPage, 187, 188, 62, &RainbowCaustic, 0.01, 1, 0.01, true, Rainbow, Two, 4},
    {RainbowPage, 196, 197, 63, &RainbowHeight, 0.1, 90, 1, true, Rainbow, ShortOneDecimalText, 4},
    {RainbowPage, 192, 193, 65, &Rainbow2Intensity, 0.01, 1, 0.01, true, SecondRainbow, Two, 4},
};

// A switch that depends on another asks for a preview only while that other one is on: 190 changes
// Rainbow2On, but the picture changes only with RainbowOn set.
const SwitchRow Switches[] = {
    {AtmospherePage, 43, 32, &AtmosphereFbOn, AnyFog},
    {AtmospherePage, 171, 34, &AtmosphereFrOn, AnyFog},
    {FogPage, 129, 36, &AtmosphereOn, Always},
    {FogPage, 152, 37, &FogShadeOn, AnyFog},
    {FogPage, 137, 42, &GroundFogOn, Always},
    {FogPage, 139, 44, &GroundFogGroundHeightOn, GroundFog},
    {FogPage, 120, 47, &GroundFogVolumetricOn, GroundFog},
    {FogPage, 156, 55, &GroundFogAnimOn, Volumetric},
    {RainbowPage, 117, 60, &RainbowOn, Always},
    {RainbowPage, 190, 64, &Rainbow2On, Rainbow},
};

const SwatchRow Swatches[] = {
    {AtmospherePage, 118, &AtmosphereBlueColorR, &AtmosphereBlueColorG, &AtmosphereBlueColorB, BlueFade},
    {AtmospherePage, 172, &AtmosphereRedColorR, &AtmosphereRedColorG, &AtmosphereRedColorB, RedFade},
    {FogPage, 73, &HazeColorR, &HazeColorG, &HazeColorB, AnyFog},
};

// Base and top rows point at each other's values, and StoreHeight keeps them at least 1 apart.
// With the top at 50, a typed base of 60 becomes 49; with the base at 60, a typed top of 50 pulls
// the base down to 49 and rewrites field 134 or 138.
const HeightRow Heights[] = {
    {134, &AtmosphereFogGroundHeight, &AtmosphereFogHeight, nullptr, 0, AerialFog},
    {135, &AtmosphereFogHeight, nullptr, &AtmosphereFogGroundHeight, 134, AerialFog},
    {138, &GroundFogGroundHeight, &GroundFogHeight, nullptr, 0, GroundFogBase},
    {136, &GroundFogHeight, nullptr, &GroundFogGroundHeight, 138, GroundFog},
};

// The second number must be the field of a base row in Heights, since the scene's lowest point is
// stored through that row and so is also held below the top.
const SceneBaseRow SceneBases[] = {{92, 134}, {121, 138}};

// Returns the first match, or nullptr, which callers have to test. The pointer leads into a static
// table and stays valid for the whole run.
template <class Row, std::size_t N, class Match>
const Row* Find(const Row (&rows)[N], Match match) {
    for (const Row& r : rows)
        if (match(r)) return &r;
    return nullptr;
}

std::string Fixed(double x, int decimals) {
    // snprintf cuts a text that would not fit the buffer, so a huge value is shortened, not
    // written past the end.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, x);
    std::string s = text;
    // For example -0.04 with one decimal prints as "-0.0" and becomes "0.0", while "-0.1" holds
    // another digit and keeps its sign.
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0.0"
    return s;
}

}  // namespace

std::span<const SliderRow> SliderRows() { return Sliders; }
std::span<const SwitchRow> SwitchRows() { return Switches; }
std::span<const SwatchRow> SwatchRows() { return Swatches; }
std::span<const HeightRow> HeightRows() { return Heights; }
std::span<const SceneBaseRow> SceneBaseRows() { return SceneBases; }

const SliderRow* SliderRowOf(int page, int command) {
    // Slider and field lead to the same row, so the caller compares the command with r.slider to
    // tell a drag from typing: 87 and 88 both find the AtmosphereFb row.
    return Find(Sliders, [&](const SliderRow& r) { return r.page == page && (r.slider == command || r.field == command); });
}
const SwitchRow* SwitchRowOf(int page, int command) {
    return Find(Switches, [&](const SwitchRow& r) { return r.page == page && r.command == command; });
}
const SwatchRow* SwatchRowOf(int page, int command) {
    return Find(Swatches, [&](const SwatchRow& r) { return r.page == page && r.command == command; });
}
// Takes no page, because the height rows carry none; the command switch checks for the fog page
// itself.
const HeightRow* HeightRowOf(int field) {
    return Find(Heights, [&](const HeightRow& r) { return r.field == field; });
}
const SceneBaseRow* SceneBaseRowOf(int command) {
    return Find(SceneBases, [&](const SceneBaseRow& r) { return r.command == command; });
}

std::string HeightText(double x) {
    const std::string s = Fixed(x, 1);
    // 12345.67 gives "12345.7", 7 characters, and stays. -123456.7 would need 9, so it is shown as
    // "-123457".
    return s.size() <= 8 ? s : Fixed(std::round(x), 0);
}

std::string ShortOneDecimalText(double x) {
    const std::string s = Fixed(x, 1);
    // The text is cut, not rounded again. Within the rainbow height's range the longest text is
    // "90.0", which just fits.
    return s.size() <= 4 ? s : s.substr(0, 4);
}

}  // namespace sky_effects
