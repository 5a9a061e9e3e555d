/*
 * Creates the background object and brings the shared sky values into known states: full defaults,
 * a plain black sky, or one default cloud layer. The sky lives in global variables and in
 * CloudLayerTable, while animated copies lie in the key tables of the background's data track.
 * Routines that touch stored keys ask LastBackgroundKey how far they may go. Creation sets the
 * values first, then makes the object, and attaches the picture once BackgroundObject is known.
 */
#include "environment/background_model.h"

#include <cstdint>

#include "environment/background_keys.h"
#include "environment/gizmo_profile.h"
#include "environment/ground_plane.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "generators/extrusion_builder.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "project/project_file.h"
#include "shading/cloud_layers.h"

namespace {

constexpr int kTrack = 3;  // the background's data track
// Copied byte by byte over the start of a ColorMapRecord, so the values depend on that record's
// memory layout.
constexpr std::uint8_t kDefaultColorMap[12] = {3, 75, 75, 154, 70, 75, 75, 154, 100, 225, 225, 240};

// The last background key, -1 without a background object or key room.
int LastBackgroundKey() {
    // Object numbers start at 1, the track table's rows at 0. The stored count serves as the index
    // of the last key, so loops run up to and including it; it is capped at the room in
    // KeyCloudLayers. With -1 those loops do nothing.
    const int o = BackgroundObject - 1;
    if (o < 0 || o > TrackKeyCount.Upper(0) || TrackKeyCount.Upper(1) < kTrack) return -1;
    const int last = TrackKeyCount(o, kTrack);
    return last <= KeyCloudLayers.Upper(0) ? last : KeyCloudLayers.Upper(0);
}

struct CloudPreset {
    double Height, Transparency, Ambient, Density, Crispness, Turbulence, Frequency, Random, Step, Vsc;
};
constexpr CloudPreset kFirstLayer = {0.77, 0.15, 0.3, 2.3, 0.4, 0.15, 0.7, 0.86, 0.12, 0.27};
constexpr CloudPreset kAddedLayer = {0.8, 0.3, 0.5, 1, 0.2, 0.4, 1, 1, 0.07, 0.15};

constexpr std::int32_t kStarCounts[4] = {50000, 7500, 5000, 1000};

void SetDefaultStarField() {
    StarFieldOn = 0;
    if (StarTypeTable.size() < 4) StarTypeTable.resize(4);
    for (int t = 0; t < 4; ++t) StarTypeTable[t] = {1, kStarCounts[t], 0.9, 0.9, 1, 0.15};
    StarFieldMoveOn = 0;
    StarFieldVelocity = 0.3;
    StarFieldRandom = 1;
}

void SetSunDistortionDefaults() {
    SunDistortionOn = 1;
    SunDistortionAngle = 0.25;
    SunDistortionFilter = 1;
}

void SetRainbowDefaults() {
    RainbowOn = 0;
    RainbowIntensity = 0.2;
    RainbowCaustic = 0.5;
    RainbowHeight = 55;
    Rainbow2On = 0;
    Rainbow2Intensity = 0.35;
}

void SetFogDefaults() {
    AtmosphereFogDensity = 0.15;
    FogShadeOn = 1;
    AtmosphereFogGroundHeight = 0;
    AtmosphereFogHeight = 6000;
    GroundFogOn = 0;
    GroundFogDensity = 0.5;
    GroundFogGroundHeightOn = 0;
    GroundFogGroundHeight = 100;
    GroundFogHeight = 150;
    GroundFogVolumetricOn = 0;
    GroundFogRandom = 1;
    GroundFogVolQuality = 0.7;
    GroundFogVolScale = 0.25;
    GroundFogVolIterate = 2;
    GroundFogVolThinOut = 0.25;
    GroundFogVolTurbulence = 0.1;
    GroundFogDiffusion = 0.25;
    GroundFogAnimOn = 0;
    GroundFogAnimMode = 0;
    GroundFogVelocity = 0.3;
}

void SetPrecipitationDefaults() {
    PrecipitationOn = 0;
    PrecipitationType = 0;
    PrecipitationCount = 30000;
    PrecipitationVelocity = 0.35;
    PrecipitationIntensity = 0.7;
    PrecipitationTransparency = 0.6;
    PrecipitationWindFactor = 0.2;
    PrecipitationTurbulence = 0.1;
    PrecipitationRadius = 500;
}

void SetFadeDefaults() {
    AtmosphereFb = 0.15;
    AtmosphereBlueColorR = 0, AtmosphereBlueColorG = 0, AtmosphereBlueColorB = 1;
    AtmosphereDensity = 0.05;
    AtmosphereRedColorR = 1, AtmosphereRedColorG = 0.5, AtmosphereRedColorB = 0;
}

// The record is zeroed, which makes the colours black; the first entry's position of 1 makes it
// the one entry in use.
ColorMapRecord BlackColorMap() {
    ColorMapRecord map{};
    map.Entries[0].Position = 1;  // one entry, black
    return map;
}

}  // namespace

void SetBackgroundDefaults() {
    BackgroundType = 2;
    ColorRangeMode = 1;
    SkyCloudsOn = 1;
    CloudLayerLast = 0;
    ColorRangeAngle = 0;
    GroundPlaneHeight = 0;
    SetSunDistortionDefaults();
    AtmosphereOn = AtmosphereFbOn = AtmosphereFrOn = 1;
    SetRainbowDefaults();
    SetFogDefaults();
    SetPrecipitationDefaults();
    // The map is cleared first so that nothing of a former map remains behind the twelve default
    // bytes.
    BackgroundColorMap = ColorMapRecord{};
    auto* bytes = reinterpret_cast<std::uint8_t*>(&BackgroundColorMap);
    for (int b = 0; b < 12; ++b) bytes[b] = kDefaultColorMap[b];
    HazeColorR = HazeColorG = HazeColorB = 230 / 255.0;
    SetFadeDefaults();
    // CloudLayerLast is 0, so layer 0 is the one layer in use; higher table entries keep their
    // contents.
    SetDefaultCloudLayer(0);
    if (!LegacyStarFieldRead) SetDefaultStarField();
    StarFieldIntensity = 1;
}

// BackgroundObject must already be set, since it selects the surface record and the bitmap layer.
void SetDefaultBackgroundBitmap() {
    const int n = BackgroundObject;
    BackgroundBitmapFile = "SUNSET.JPG";
    SurfaceRecordTable[n].BitmapLayerCount = 1;
    InitBitmapLayer(0, n);
    BitmapLayerTable(0, n).BilinearOn = 1;
    BitmapLayerFile(0, n) = BackgroundBitmapFile;
}

void CreateBackgroundObject() {
    // The object is made by the general extrusion builder, which works from shared settings. They
    // are kept here and put back at the end, whether or not an object was made.
    const KeptExtrusionSettings kept = KeepExtrusionSettings();
    LoadGizmoProfile(1, GizmoSize);
    SetBackgroundDefaults();
    const int before = ObjectCount;
    NewObjectKind = KindBackground;
    CreateExtrudedObject();
    NewObjectKind = 0;
    // A grown object count is the sign of success, and the new object is then the last one.
    // Otherwise BackgroundObject keeps its former value, though the sky defaults are already set.
    if (ObjectCount > before) {
        ObjectName[ObjectCount] = "BACKGRND";
        BackgroundObject = static_cast<std::int16_t>(ObjectCount);
        SetDefaultBackgroundBitmap();
        // A reader rebuilds the cloud tables once it has read the layers.
        if (!CreatingFromFile) BuildCloudDensityTables();
    }
    PutBackExtrusionSettings(kept);
}

void ResetBackgroundEffects() {
    BackgroundColorMap = BlackColorMap();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&BackgroundColorMap);
    // The loop below respects two limits, the last key and the size of the colour-map table.
    // Without rewriting the keys, an animated background could bring its old colours back.
    const int last = LastBackgroundKey();
    for (int k = 0; k <= last && k <= KeyBackgroundColorMap.Upper(0); ++k)
        for (int b = 0; b < static_cast<int>(sizeof BackgroundColorMap); ++b) KeyBackgroundColorMap(k, b) = bytes[b];
    BackgroundType = 1;
    SkyCloudsOn = 0;
    AtmosphereOn = 0;
    GroundFogOn = 0;
    RainbowOn = 0;
    PrecipitationOn = 0;
}

void SetDefaultCloudLayer(int n) {
    // The table is brought to ten entries even when n is then refused, so layers 0..9 can be
    // indexed afterwards.
    if (CloudLayerTable.size() < 10) CloudLayerTable.resize(10);
    if (n < 0 || n > 9) return;
    CloudLayerRecord& c = CloudLayerTable[n];
    const CloudPreset& p = n == 0 ? kFirstLayer : kAddedLayer;
    c.MovementOn = 0;
    c.MoveTurbulenceOn = 0;
    c.ColorR = c.ColorG = c.ColorB = 1;
    c.Direction = -130;
    c.Velocity = 0.15;
    c.StripesOn = 0;
    c.StripeWidth = 400;
    c.StripeLength = 30000;
    c.StripeX = 0;
    c.StripeZ = 25000;
    c.Height = p.Height;
    c.Transparency = p.Transparency;
    c.Ambient = p.Ambient;
    c.Density = p.Density;
    c.Crispness = p.Crispness;
    c.Turbulence = p.Turbulence;
    c.Frequency = p.Frequency;
    c.Random = p.Random;
    c.Step = p.Step;
    c.Vsc = p.Vsc;
}

// Makes the layer constant over the whole animation, as all keys receive the same twelve values.
// Fields without a key component, such as Direction or the stripe settings, stay in the table
// alone.
void FillCloudLayerKeys(int n) {
    if (n < 0 || n > 9 || n >= static_cast<int>(CloudLayerTable.size())) return;
    const int last = LastBackgroundKey();
    for (int k = 0; k <= last; ++k)
        for (int c = 0; c < CloudKeyComponents; ++c) KeyCloudLayers(k, n, c) = CloudLayerTable[n].*CloudKeyField(c);
}

// With CloudLayerLast = 3 and n = 1, layer 2 moves to 1 and layer 3 to 2; place 3 keeps its old
// contents until the caller lowers CloudLayerLast. The upward order reads each layer before it is
// overwritten. A last layer above 9 is refused because m + 1 would leave the table.
void DeleteCloudLayer(int n) {
    if (n < 0 || n >= CloudLayerLast || CloudLayerLast > 9) return;
    if (CloudLayerTable.size() < 10) CloudLayerTable.resize(10);
    const int last = LastBackgroundKey();
    for (int m = n; m < CloudLayerLast; ++m) {
        for (int k = 0; k <= last; ++k)
            for (int c = 0; c < CloudKeyComponents; ++c) KeyCloudLayers(k, m, c) = KeyCloudLayers(k, m + 1, c);
        CloudLayerTable[m] = CloudLayerTable[m + 1];
    }
}
