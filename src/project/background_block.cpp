// The scene's background in a project file: its colour map, then by type the colour range,
// the picture, or the sky with its cloud layers, fogs, atmosphere, rainbows, precipitation
// and stars; and the conversions of older files.
#include "animation/track_services.h"
#include "environment/light_defaults.h"
#include "environment/background_model.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "project/line_layer.h"
#include "project/material_block.h"
#include "project/object_blocks.h"
#include "project/project_file.h"
#include "project/scene_blocks.h"
#include "project/value_lines.h"
#include "shading/cloud_layers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

constexpr double kColorScale = 255.0;

// Rounded because a version such as 8.01 may come out slightly under 801 after the multiplication,
// and cutting it off would then date the file one step too early.
bool Before(int hundredths) { return std::lround(FileVersion * 100.0) < hundredths; }

// One value line of the sky: a real, an integer (16 or 32 bits), a switch written when on, a
// colour written x 255, or a whole number written as a real.
struct SkyKey {
    const char* key;
    enum Kind { Real, Int16, Int32, Switch, Color, WholeReal } kind;
    // The pointers hold addresses of the scene's variables, not their values, and the kind decides
    // which of them count: this one doubles as the red part of a Color, and a Switch sets either
    // i16 or i32, the other staying null.
    double* real = nullptr;
    std::int16_t* i16 = nullptr;
    std::int32_t* i32 = nullptr;
    double* green = nullptr;
    double* blue = nullptr;
};

SkyKey R(const char* k, double& v) { return {k, SkyKey::Real, &v}; }
SkyKey S(const char* k, std::int16_t& v) { return {k, SkyKey::Switch, nullptr, &v}; }
SkyKey S32(const char* k, std::int32_t& v) { return {k, SkyKey::Switch, nullptr, nullptr, &v}; }
SkyKey I(const char* k, std::int16_t& v) { return {k, SkyKey::Int16, nullptr, &v}; }
SkyKey I32(const char* k, std::int32_t& v) { return {k, SkyKey::Int32, nullptr, nullptr, &v}; }
SkyKey C(const char* k, double& r, double& g, double& b) { return {k, SkyKey::Color, &r, nullptr, nullptr, &g, &b}; }
SkyKey W(const char* k, std::int16_t& v) { return {k, SkyKey::WholeReal, nullptr, &v}; }

// The sky values after the cloud layers, in writing order, but for the first three rows (the
// old atmosphere lines) and the star types, which have rules of their own.
const std::vector<SkyKey>& SkyKeys() {
    // Built once, on the first call. As the rows point to the variables, later calls see their
    // present values. Moving a row changes the order of the written lines but not the reading,
    // which looks each key up.
    static const std::vector<SkyKey> keys = {
        S(">BKG_AFOG_ON", AtmosphereOn), S(">BKG_FOGSHADEON", FogShadeOn),
        R(">BKG_AFOG_GH", AtmosphereFogGroundHeight), R(">BKG_AFOG_H", AtmosphereFogHeight),
        R(">BKG_AFOG_DENS", AtmosphereFogDensity), C(">BKG_HAZECOLOR", HazeColorR, HazeColorG, HazeColorB),
        R(">BKG_GFOG_DENS", GroundFogDensity), S(">BKG_GFOG_ON", GroundFogOn), R(">BKG_GFOG_H", GroundFogHeight),
        S(">BKG_GFOG_GHON", GroundFogGroundHeightOn), R(">BKG_GFOG_GH", GroundFogGroundHeight),
        S(">BKG_GFOG_VOLON", GroundFogVolumetricOn), R(">BKG_GFOG_RND", GroundFogRandom),
        R(">BKG_GFOG_DIF", GroundFogDiffusion), R(">BKG_GFOG_VOLQ", GroundFogVolQuality),
        R(">BKG_GFOG_VOLSCALE", GroundFogVolScale), W(">BKG_GFOG_VOLITERATE", GroundFogVolIterate),
        R(">BKG_GFOG_VOLTHINOUT", GroundFogVolThinOut), R(">BKG_GFOG_VOLTURB", GroundFogVolTurbulence),
        S(">BKG_GFOG_ANIMON", GroundFogAnimOn), I(">BKG_GFOG_ANIMMODE", GroundFogAnimMode),
        R(">BKG_GFOG_V", GroundFogVelocity), S(">BKG_ATMOSFB_ON", AtmosphereFbOn), S(">BKG_ATMOSFR_ON", AtmosphereFrOn),
        R(">BKG_ATMOSFB", AtmosphereFb), R(">BKG_ATMOSFR", AtmosphereDensity),
        C(">BKG_ATMOSFCB", AtmosphereBlueColorR, AtmosphereBlueColorG, AtmosphereBlueColorB),
        C(">BKG_ATMOSFCR", AtmosphereRedColorR, AtmosphereRedColorG, AtmosphereRedColorB),
        I(">BKG_COLRANGEMODE", ColorRangeMode), I(">BKG_SUNDISTORTION", SunDistortionOn),
        R(">BKG_SUNDISTORTANGLE", SunDistortionAngle), R(">BKG_SUNDISTORTFILTER", SunDistortionFilter),
        S(">BKG_RAINBOW_ON", RainbowOn), R(">BKG_RAINBOW_IC", RainbowIntensity), R(">BKG_RAINBOW_CAUSTIC", RainbowCaustic),
        R(">BKG_RAINBOW_H", RainbowHeight), S(">BKG_RAINBOW2_ON", Rainbow2On), R(">BKG_RAINBOW2_IC", Rainbow2Intensity),
        S32(">BKG_PRECI_ON", PrecipitationOn), I32(">BKG_PRECI_TYP", PrecipitationType),
        I32(">BKG_PRECI_NO", PrecipitationCount), R(">BKG_PRECI_V", PrecipitationVelocity),
        R(">BKG_PRECI_IC", PrecipitationIntensity), R(">BKG_PRECI_T", PrecipitationTransparency),
        R(">BKG_PRECI_WF", PrecipitationWindFactor), R(">BKG_PRECI_TURB", PrecipitationTurbulence),
        S(">BKG_SF_ON", StarFieldOn), R(">BKG_SF_RND", StarFieldRandom), S(">BKG_SF_MOVE_ON", StarFieldMoveOn),
        R(">BKG_SF_V", StarFieldVelocity), R(">BKG_SF_IC", StarFieldIntensity),
    };
    return keys;
}

void WriteColorReals(double r, double g, double b) {
    WriteRealTripleLine(std::round(r * kColorScale), std::round(g * kColorScale), std::round(b * kColorScale));
}

void ReadColorReals(double& r, double& g, double& b) {
    ReadRealTripleLine(r, g, b);
    r /= kColorScale;
    g /= kColorScale;
    b /= kColorScale;
}

void WriteSkyKey(const SkyKey& k) {
    switch (k.kind) {
        case SkyKey::Switch:
            // A switch that is off leaves no line at all, so absence is how the file says off.
            // ReadSkyKey can set a switch but not clear it; the clearing has to happen before the
            // block's lines are read.
            if ((k.i16 && *k.i16) || (k.i32 && *k.i32)) WriteFileLine(k.key);
            return;
        case SkyKey::Real: WriteFileLine(k.key); WriteRealLine(*k.real); return;
        case SkyKey::Int16: WriteFileLine(k.key); WriteIntLine(*k.i16); return;
        case SkyKey::Int32: WriteFileLine(k.key); WriteIntLine(*k.i32); return;
        case SkyKey::WholeReal: WriteFileLine(k.key); WriteRealLine(*k.i16); return;
        case SkyKey::Color: WriteFileLine(k.key); WriteColorReals(*k.real, *k.green, *k.blue); return;
    }
}

void ReadSkyKey(const SkyKey& k) {
    switch (k.kind) {
        case SkyKey::Switch:
            if (k.i16) *k.i16 = 1;
            if (k.i32) *k.i32 = 1;
            return;
        case SkyKey::Real: *k.real = ReadRealLine(); return;
        case SkyKey::Int16:
        case SkyKey::WholeReal: *k.i16 = static_cast<std::int16_t>(ReadIntLine()); return;
        case SkyKey::Int32: *k.i32 = ReadIntLine(); return;
        case SkyKey::Color: ReadColorReals(*k.real, *k.green, *k.blue); return;
    }
}

// Returns null for a key outside the table. ReadBackgroundBlock asks only after it has handled
// >BKG_AFOG_DENS and >BKG_HAZECOLOR itself, so those two rows serve writing alone.
const SkyKey* FindSkyKey(const std::string& key) {
    for (const SkyKey& k : SkyKeys())
        if (key == k.key) return &k;
    return nullptr;
}

// ---- cloud layers ----

void WriteCloudLayer(const CloudLayerRecord& c) {
    auto real = [](const char* key, double v) {
        WriteFileLine(key);
        WriteRealLine(v);
    };
    WriteFileLine(">BEGIN_BKGCLOUDLAYER");
    real(">BKG_CLOUD_RND", c.Random);
    real(">BKG_CLOUD_HEIGHT", c.Height);
    // The lower-case l belongs to the key; ReadCloudKey compares with the same spelling, and
    // changing one side would lose the value.
    real(">BKG_ClOUD_TRANS", c.Transparency);
    real(">BKG_CLOUD_CRISPNESS", c.Crispness);
    real(">BKG_CLOUD_TURB", c.Turbulence);
    real(">BKG_CLOUD_FREQUENCY", c.Frequency);
    real(">BKG_CLOUD_DENSITY", c.Density);
    real(">BKG_CLOUD_AMBIENT", c.Ambient);
    WriteFileLine(">BKG_CLOUD_COLOR");
    WriteColorReals(c.ColorR, c.ColorG, c.ColorB);
    if (c.MovementOn) WriteFileLine(">BKG_CLOUDMOVEMENT_ON");
    if (c.MoveTurbulenceOn) WriteFileLine(">BKG_CLOUDMOVETURB_ON");
    real(">BKG_CLOUD_DIRECTION", c.Direction);
    real(">BKG_CLOUD_VELOCITY", c.Velocity);
    real(">BKG_CLOUD_STEP", c.Step);
    real(">BKG_CLOUD_VSC", c.Vsc);
    if (c.StripesOn) WriteFileLine(">BKG_CLOUD_STRIPES_ON");
    real(">BKG_CLOUD_STW", c.StripeWidth);
    real(">BKG_CLOUD_STL", c.StripeLength);
    real(">BKG_CLOUD_STX", c.StripeX);
    real(">BKG_CLOUD_STZ", c.StripeZ);
    WriteFileLine(">END_BKGCLOUDLAYER");
}

bool ReadCloudKey(CloudLayerRecord& c, const std::string& key) {
    // Pairs each key with a pointer to the record's member, so one loop replaces a branch per
    // value. A new real field needs a row here and a line in WriteCloudLayer.
    const struct {
        const char* key;
        double CloudLayerRecord::*field;
    } reals[] = {{">BKG_CLOUD_RND", &CloudLayerRecord::Random},        {">BKG_CLOUD_HEIGHT", &CloudLayerRecord::Height},
                 {">BKG_ClOUD_TRANS", &CloudLayerRecord::Transparency}, {">BKG_CLOUD_CRISPNESS", &CloudLayerRecord::Crispness},
                 {">BKG_CLOUD_TURB", &CloudLayerRecord::Turbulence},    {">BKG_CLOUD_FREQUENCY", &CloudLayerRecord::Frequency},
                 {">BKG_CLOUD_DENSITY", &CloudLayerRecord::Density},    {">BKG_CLOUD_AMBIENT", &CloudLayerRecord::Ambient},
                 {">BKG_CLOUD_DIRECTION", &CloudLayerRecord::Direction}, {">BKG_CLOUD_VELOCITY", &CloudLayerRecord::Velocity},
                 {">BKG_CLOUD_STEP", &CloudLayerRecord::Step},          {">BKG_CLOUD_VSC", &CloudLayerRecord::Vsc},
                 {">BKG_CLOUD_STW", &CloudLayerRecord::StripeWidth},    {">BKG_CLOUD_STL", &CloudLayerRecord::StripeLength},
                 {">BKG_CLOUD_STX", &CloudLayerRecord::StripeX},        {">BKG_CLOUD_STZ", &CloudLayerRecord::StripeZ}};
    for (const auto& r : reals)
        if (key == r.key) {
            c.*r.field = ReadRealLine();
            return true;
        }
    if (key == ">BKG_CLOUD_COLOR") ReadColorReals(c.ColorR, c.ColorG, c.ColorB);
    else if (key == ">BKG_CLOUDMOVEMENT_ON") c.MovementOn = 1;
    else if (key == ">BKG_CLOUDMOVETURB_ON") c.MoveTurbulenceOn = 1;
    else if (key == ">BKG_CLOUD_STRIPES_ON") c.StripesOn = 1;
    else return false;
    return true;
}

// ---- star types ----

void WriteStarTypes() {
    for (int t = 0; t < 4; ++t) {
        const StarTypeRecord& s = StarTypeTable[t];
        WriteFileLine(">BKG_SF_TYPE");
        WriteIntLine(t);
        if (s.On) WriteFileLine(">BKG_SF_TON");
        WriteFileLine(">BKG_SF_TNO");
        WriteIntLine(s.Count);
        WriteFileLine(">BKG_SF_TCOL");
        WriteColorReals(s.ColorR, s.ColorG, s.ColorB);
        WriteFileLine(">BKG_SF_TCOLD");
        WriteRealLine(s.ColorDeviation);
    }
}

// ---- reading state ----

struct LegacyColors {
    // The old colours and fog values arrive on separate lines, so they are kept here until enough
    // is known to convert them. The fog colour has two sources: >BKG_FOGCOLOR, or the first range
    // colour through BuildLegacyBackgroundColorMap; whichever comes later counts.
    std::array<int, 3> c1{}, c2{}, c3{};
    int ratio = 0;
    double fogValue = 0;
    double fogR = 0, fogG = 0, fogB = 0;
};

std::array<int, 3> ReadIntColor() {
    std::int32_t r, g, b;
    ReadIntTripleLine(r, g, b);
    return {r, g, b};
}

void BlackColorMap(ColorMapRecord& map) {
    map = ColorMapRecord{};
    map.Entries[0] = {1, 0, 0, 0};
}

}  // namespace

void BuildLegacyBackgroundColorMap(const std::array<int, 3>& c1, const std::array<int, 3>& c2, const std::array<int, 3>& c3,
                                   int ratio, double& fogR, double& fogG, double& fogB) {
    auto byte = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    // Turns the three-colour range into map entries at position 3, at the place derived from the
    // ratio, and at 100; the remaining entries are zero. ReadLegacyBackgroundRun builds the same
    // shape for a key, so the still background and its keys agree.
    BackgroundColorMap = ColorMapRecord{};
    BackgroundColorMap.Entries[0] = {3, byte(c1[0]), byte(c1[1]), byte(c1[2])};
    BackgroundColorMap.Entries[1] = {value_lines::LegacyMiddleColorPosition(ratio), byte(c2[0]), byte(c2[1]), byte(c2[2])};
    BackgroundColorMap.Entries[2] = {100, byte(c3[0]), byte(c3[1]), byte(c3[2])};
    // The first colour becomes the fog colour handed back to the caller, the third both haze and
    // red atmosphere. A channel of 51 gives 0.2. These take the channels as read, while the map
    // entries are limited to 0 to 255.
    fogR = c1[0] / kColorScale, fogG = c1[1] / kColorScale, fogB = c1[2] / kColorScale;
    HazeColorR = AtmosphereRedColorR = c3[0] / kColorScale;
    HazeColorG = AtmosphereRedColorG = c3[1] / kColorScale;
    HazeColorB = AtmosphereRedColorB = c3[2] / kColorScale;
}

void ConvertLegacyFogBackground(double fogValue, double fogR, double fogG, double fogB) {
    // Types 3 and 4 become a plain sky: type 1 with clouds, stars, sun distortion, rainbows and
    // the two atmosphere colours switched off and the atmosphere fog on. The old fog colour
    // becomes the haze, over a black colour map.
    BackgroundType = 1;
    SkyCloudsOn = StarFieldOn = AtmosphereFbOn = AtmosphereFrOn = FogShadeOn = SunDistortionOn = RainbowOn = Rainbow2On = 0;
    AtmosphereOn = 1;
    HazeColorR = fogR, HazeColorG = fogG, HazeColorB = fogB;
    BlackColorMap(BackgroundColorMap);
    AtmosphereFogDensity = std::clamp(fogValue, 0.01, 1.0);
    AtmosphereFogGroundHeight = WorldLimit - 1;
    AtmosphereFogHeight = WorldLimit;
    const int n = BackgroundObject;
    if (n < 1 || n - 1 > KeyObjectCapacity) return;
    const int last = std::min<int>(TrackKeyCount(n - 1, 3), KeyCapacity);
    for (int k = 0; k <= last; ++k) {
        // The keys get the same change as the still values above: fog colour 0 to 2 into haze 3 to
        // 5, with 19 and 15 as the fog's ground height and height. Without it the keys would still
        // hold the values from before the conversion.
        for (int c = 0; c < 3; ++c) KeyBackgroundValues(k, 3 + c) = KeyBackgroundValues(k, c);
        KeyBackgroundValues(k, 19) = WorldLimit - 1;
        KeyBackgroundValues(k, 15) = WorldLimit;
        double haze = std::clamp(KeyBackgroundValues(k, 9), 0.01, 1.0);
        // Key haze in files older than 9.02 needs the root: 0.09 becomes 0.3. The source is
        // component 9, which ReadBackgroundKey stores without a root, so it is applied once.
        if (Before(902)) haze = std::sqrt(haze);
        KeyBackgroundValues(k, 8) = haze;
        for (int b = 0; b < 120; ++b) KeyBackgroundColorMap(k, b) = 0;
        KeyBackgroundColorMap(k, 0) = 1;
    }
}

void WriteBackgroundBlock(int) {
    WriteFileLine(">BKG_COLORMAP");
    WriteColorMapLines(BackgroundColorMap);
    if (BackgroundType == 0) {
        WriteFileLine(">BKG_COLORRANGE");
        WriteRealLine(ColorRangeAngle);
        return;
    }
    if (BackgroundType == 5) {
        WriteFileLine(">BKG_BITMAP");
        WriteFileLine(BackgroundBitmapFile);
        return;
    }
    if (BackgroundType != 1 && BackgroundType != 2) return;
    WriteFileLine(BackgroundType == 1 ? ">BKG_SKY" : ">BKG_SKYCLOUDS");
    for (int layer = 0; layer <= std::min<int>(CloudLayerLast, 9); ++layer) WriteCloudLayer(CloudLayerTable[layer]);
    // Both old atmosphere keys are still written. In a file from 8.01 on ReadBackgroundBlock
    // passes over the first, and from 9.00 on it reads the two values of the second and drops
    // them; the values that count then come from the SkyKeys rows.
    if (AtmosphereOn) WriteFileLine(">BKG_ATMOSPHERE_ON");
    WriteFileLine(">BKG_ATMOSPHERE");
    WriteRealLine(AtmosphereDensity);
    WriteRealLine(AtmosphereFogDensity);
    for (const SkyKey& k : SkyKeys()) WriteSkyKey(k);
    WriteStarTypes();
}

void ReadBackgroundBlock() {
    // When the present scene keeps its background, the block still has to be consumed up to its
    // end line, or reading would go on in the middle of it.
    if (!ReplaceScene && !MergeTakeBackground) {
        SkipObjectBlock(">END_OBJECT_BACKGROUND", SkippedBackgroundTreeSlot.depth, SkippedBackgroundTreeSlot.key);
        return;
    }
    CreatingFromFile = 1;
    CreateBackgroundObject();
    CreatingFromFile = 0;
    const int n = BackgroundObject;
    ObjectVisible(ObjectGroup, n) = 0;  // until its selection is read
    BackgroundRead = 1;
    // Switch lines appear only when on, so these start at 0; a switch absent from the file would
    // otherwise keep its earlier state.
    AtmosphereFbOn = AtmosphereFrOn = AtmosphereOn = FogShadeOn = ColorRangeMode = 0;

    SingletonReading r{n};
    LegacyColors legacy;
    // The first layer block fills the layer CloudLayerLast already points to, and later ones move
    // on. Starting at 0, three blocks fill layers 0, 1 and 2; past layer 9 a further block resets
    // and refills layer 9.
    bool firstLayer = true;
    int starType = -1;
    std::string pending;
    for (;;) {
        // ReadColorMapLines may have taken the next key line already. It comes back in pending and
        // must be used before another line is read, or that key would be lost.
        const std::string key = pending.empty() ? ReadFileLine() : pending;
        pending.clear();
        if (key == ">END_OBJECT_BACKGROUND" || key == ">EOF") break;
        // Value lines left behind by an unknown key do not begin with > and are dropped here. The
        // frame keys are tried first, so a key they accept does not reach the background's own
        // branches.
        if (key.empty() || key[0] != '>' || ReadObjectFrameKey(r, key)) continue;
        if (key == ">BEGIN_BKGCLOUDLAYER") {
            if (!firstLayer && CloudLayerLast < 9) ++CloudLayerLast;
            firstLayer = false;
            SetDefaultCloudLayer(CloudLayerLast);
        } else if (ReadCloudKey(CloudLayerTable[std::clamp<int>(CloudLayerLast, 0, 9)], key)) {
        } else if (key == ">BKG_COLORMAP") {
            ReadColorMapLines(BackgroundColorMap, pending);
        } else if (key == ">BKG_COLORRANGE") {
            BackgroundType = 0;
            ColorRangeAngle = ReadRealLine();
        } else if (key == ">BKG_SKY") {
            BackgroundType = 1;
            SkyCloudsOn = 0;
        } else if (key == ">BKG_SKYCLOUDS") {
            BackgroundType = 2;
            SkyCloudsOn = 1;
            // Before version 8 the cloud values follow this key directly, without keys, and go to
            // the current layer. The transparency is stored as its complement: 0.3 in the file
            // becomes 0.7.
            if (Before(800)) {
                CloudLayerRecord& c = CloudLayerTable[std::clamp<int>(CloudLayerLast, 0, 9)];
                c.Random = ReadRealLine();
                c.Height = ReadRealLine();
                c.Transparency = 1 - ReadRealLine();
            }
        } else if (key == ">BKG_ATMOSPHERE_ON") {
            if (!Before(801)) continue;  // 8 and below only
            AtmosphereOn = 1;
            AtmosphereFrOn = 1;
        } else if (key == ">BKG_ATMOSPHERE") {
            const double density = ReadRealLine(), fog = ReadRealLine();
            if (!Before(900)) continue;
            AtmosphereDensity = std::max(density, 0.01);
            double d = std::max(fog, 0.01);
            // The steps add up. A fog of 0.8 in a version 7 file becomes 0.08, then 0.04, then its
            // root 0.2; in an 8.00 file 0.5 becomes 0.25 and again 0.5. From 8.01 to 8.99 the root
            // alone applies. The floor of 0.01 keeps the result at 0.1 or more.
            if (Before(800)) d = std::max(d / 10, 0.01);
            if (Before(801)) d = std::max(d / 2, 0.01);
            AtmosphereFogDensity = std::sqrt(d);
            AtmosphereFogHeight = 2000;
        } else if (key == ">BKG_AFOG_DENS") {
            const double v = ReadRealLine();
            AtmosphereFogDensity = Before(902) ? std::sqrt(std::max(v, 0.0)) : v;
        } else if (key == ">BKG_HAZECOLOR") {
            ReadColorReals(HazeColorR, HazeColorG, HazeColorB);
            // The haze colour also goes to the red atmosphere colour, for files without a line for
            // it; >BKG_ATMOSFCR, which is written later in the block, replaces it.
            AtmosphereRedColorR = HazeColorR, AtmosphereRedColorG = HazeColorG, AtmosphereRedColorB = HazeColorB;
        } else if (const SkyKey* k = FindSkyKey(key)) {
            ReadSkyKey(*k);
        } else if (key == ">BKG_SF_TYPE") {
            const std::int32_t t = ReadIntLine();
            starType = t >= 0 && t <= 3 ? t : -1;  // an unknown type is ignored with its keys
            if (starType >= 0) StarTypeTable[starType].On = 0;
        } else if (key == ">BKG_SF_TON" || key == ">BKG_SF_TNO" || key == ">BKG_SF_TCOL" || key == ">BKG_SF_TCOLD") {
            // Takes the values of an unknown type, so their lines are read like the others and
            // nothing reaches StarTypeTable.
            StarTypeRecord dummy{};
            StarTypeRecord& s = starType >= 0 ? StarTypeTable[starType] : dummy;
            if (key == ">BKG_SF_TON") s.On = 1;
            else if (key == ">BKG_SF_TNO") s.Count = ReadIntLine();
            else if (key == ">BKG_SF_TCOL") ReadColorReals(s.ColorR, s.ColorG, s.ColorB);
            else s.ColorDeviation = ReadRealLine();
        } else if (key == ">BKG_BITMAP") {
            BackgroundType = 5;
            BackgroundBitmapFile = ReadFileLine();
            BitmapLayerFile(0, n) = BackgroundBitmapFile;
            BitmapLayerTable(0, n).On = 1;
        } else if (key == ">BKG_FOGLINEAR") {
            // Types 3 and 4 last only until the block ends; the conversion after the loop turns
            // them into type 1. The value waits in legacy because the fog colour may still follow.
            BackgroundType = 3;
            legacy.fogValue = ReadRealLine();
        } else if (key == ">BKG_FOGCLOUDS") {
            BackgroundType = 4;
            if (Before(800)) ReadRealLine();
            legacy.fogValue = ReadRealLine();
        } else if (key == ">BKG_FOGCOLOR") {
            ReadColorReals(legacy.fogR, legacy.fogG, legacy.fogB);
        } else if (key == ">BKG_COLORRATIO") {
            legacy.ratio = ReadIntLine();
        } else if (key == ">BKG_COLOR1") {
            legacy.c1 = ReadIntColor();
        } else if (key == ">BKG_COLOR2") {
            // Before version 4 the second colour is the end colour. The middle is the mean, 10 and
            // 21 giving 15, and the map is built at once; from 4 on that waits for >BKG_COLOR3.
            // The ratio must have been read by then, or 0 is used.
            if (Before(400)) {
                legacy.c3 = ReadIntColor();
                for (int c = 0; c < 3; ++c) legacy.c2[c] = (legacy.c1[c] + legacy.c3[c]) / 2;
                BuildLegacyBackgroundColorMap(legacy.c1, legacy.c2, legacy.c3, legacy.ratio, legacy.fogR, legacy.fogG, legacy.fogB);
            } else {
                legacy.c2 = ReadIntColor();
            }
        } else if (key == ">BKG_COLOR3") {
            legacy.c3 = ReadIntColor();
            BuildLegacyBackgroundColorMap(legacy.c1, legacy.c2, legacy.c3, legacy.ratio, legacy.fogR, legacy.fogG, legacy.fogB);
        } else if (TypedBlockElementSize(key) > 0) {
            SkipTypedBlock(key);
        }
    }
    // A block cut short by the end of the file still gets its row and its key 0.
    FinishSingletonBlock(r);
    // Waits for the end of the block, when its keys have been read and can be converted along with
    // the still values.
    if (BackgroundType == 3 || BackgroundType == 4)
        ConvertLegacyFogBackground(legacy.fogValue, legacy.fogR, legacy.fogG, legacy.fogB);
    // Built last, when the layers have their final values.
    BuildCloudDensityTables();
}

void ReadLegacyStarFieldBlock() {
    LegacyStarFieldRead = 1;
    // The star values below are read in either case; only the switch depends on the merge setting.
    if (MergeReplacesSingletons) StarFieldOn = 1;
    StarFieldMoveOn = 0;
    int type = -1;
    bool deviation = false;
    StarTypeRecord dummy{};
    for (;;) {
        const std::string key = ReadFileLine();
        if (key == ">END_OBJECT_STARFIELD" || key == ">EOF") return;
        // Chosen anew for each line, since a type line changes it for the lines after it. Before
        // the first type, or after an unknown one, the values end in dummy.
        StarTypeRecord& s = type >= 0 ? StarTypeTable[type] : dummy;
        if (key == ">STARFIELD_RANDOM") StarFieldRandom = ReadRealLine();
        else if (key == ">STARFIELD_MOVE_ON") StarFieldMoveOn = 1;
        else if (key == ">STARFIELD_VELOCITY") StarFieldVelocity = ReadRealLine();
        else if (key == ">STARFIELD_TYPE") {
            const std::int32_t t = ReadIntLine();
            type = t >= 0 && t <= 3 ? t : -1;
            // The deviation counts only if its switch line came since the last type line. Without
            // it the value line is still read, to keep the place in the file, and 0 is stored.
            deviation = false;
            if (type >= 0) StarTypeTable[type].On = 0;
        } else if (key == ">STARFIELD_TYPE_ON") s.On = 1;
        else if (key == ">STARFIELD_NO") s.Count = ReadIntLine();
        else if (key == ">STARFIELD_COLOR") ReadColorReals(s.ColorR, s.ColorG, s.ColorB);
        else if (key == ">STARFIELD_COLDISTRACT_ON") deviation = true;
        else if (key == ">STARFIELD_COLDISTRACT") s.ColorDeviation = deviation ? ReadRealLine() : (ReadRealLine(), 0.0);
        else if (TypedBlockElementSize(key) > 0) SkipTypedBlock(key);
    }
}
