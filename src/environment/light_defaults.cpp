/*
 * Writes the starting values of a newly registered light into the object tables, with NewLightKind
 * deciding which of them apply. Reach and colour come first, then the single bitmap layer, the
 * photon and lens-effect settings, and last the two direction angles. FireLampMode gives a warmer
 * colour and a shorter reach, and AlternateLightDefaults another direction. The caller sets
 * NewLightKind and these switches beforehand, because they are read here and not passed in.
 */
#include "environment/light_defaults.h"

#include "model/light_direction.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/scene_tables.h"

void SetDefaultLightValues(int n) {
    const int kind = NewLightKind;
    LightKind[n] = static_cast<int16_t>(kind);
    LightRecord& l = LightRecordTable[n];
    // Kinds 0 and 1 keep whatever MaxDistance the record already holds.
    if (kind >= 2) l.MaxDistance = FireLampMode ? 1600 : 3200;
    if (kind == 3) {
        l.SpotInterpolation = 0.35f;
        SpotAngle[n] = 45;
    }
    if (kind == 0) {
        l.ColorR = l.ColorG = l.ColorB = 0.25f;
    } else if (FireLampMode) {
        l.ColorR = 1.0f;
        l.ColorG = 0.975f;
        l.ColorB = 0.75f;
    } else {
        l.ColorR = l.ColorG = l.ColorB = 1.0f;
    }
    l.HaloColorR = 1.0f;
    l.HaloColorG = 0.5f;
    l.HaloColorB = 0.0f;

    SurfaceRecordTable[n].BitmapLayerCount = 1;
    InitBitmapLayer(0, n);
    BitmapLayerRecord& map = BitmapLayerTable(0, n);
    if (kind == 1) {
        map.TileOn = 1;
    } else {
        map.TileOn = 0;
        map.ScaleX = 100;
    }
    map.Projection = 0;
    BitmapLayerFile(0, n) = "Shades.tga";

    l.NoPhotonMap = 0;
    l.CausticPhotons = 1;
    l.PhotonCount = kind == 1 ? 100000 : 50000;
    l.CausticPhotonFactor = 10;
    l.PhotonEnergyCorrection = 1.0f;
    l.CausticEnergyCorrection = 1.0f;

    l.IsSun = 0;
    l.Visible = 0;
    l.NoShadow = 0;
    l.Volumetric = 0;
    l.VisibleBehindObject = 0;

    l.Radius = 1;
    l.ShadowFeeler = 1;
    l.HaloRadius = 30;
    l.HaloColorType = 0;
    l.StarOn = 0;
    l.StarCount = 4;
    l.StarIterations = 1;
    l.StarRandomOn = 0;
    l.StarSize = 35;
    l.StarAngle = 0;
    l.StarRandomSeed = 100;
    l.StarWidth = 5;
    l.RingOn = 0;
    l.RingColorType = 0;
    l.RingRadius = 25;
    l.RingWidth = 5;
    l.LensFlareIntensity = 100;
    l.SpotsType = 0;
    l.SpotsSize = 30;
    LightSpots(n, 0) = 0;    // lens-flare spots off
    LightSpots(n, 1) = 10;   // number of spots
    LightSpots(n, 2) = 100;  // seed, hundredths
    LightSpots(n, 3) = 25;   // intensity, hundredths
    l.GlobalScale = 1;

    // Without AlternateLightDefaults, a light of kind 1 made while LightCount is below 2 gets -30
    // and 120; other lights keep 0 and 90.
    double a1 = 0, a2 = 90;
    if (AlternateLightDefaults) {
        a1 = -45;
        a2 = 120;
    } else if (LightCount < 2 && kind == 1) {
        a1 = -30;
        a2 = 120;
    }
    LightDirectionAngle1[n] = a1;
    LightDirectionAngle2[n] = a2;
    ObjectVisible(ObjectGroup, n) = 1;
    // The vector is derived from the angles just stored, so both forms agree.
    SetLightDirection(n, a1, a2);
}
