#include "environment/light_objects.h"

#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "shading/cloud_layers.h"
#include "ui/messages.h"

namespace {

const char* const kLightNames[] = {"AMBIENT", "PARALLEL", "POINT", "SPOT"};

}  // namespace

void CreateLightObject(int kind) {
    if (ObjectCount >= MaxObjects) {
        QueueOutOfMemoryMessage();
        return;
    }
    NewLightKind = static_cast<std::int16_t>(kind);
    const int n = AppendObjectWithoutGeometry(KindLight, kLightNames[kind < 0 || kind > 3 ? 2 : kind]);
    if (n == 0) return;
    LightKind[n] = static_cast<std::int16_t>(kind);
    ++LightCount;
    LightList[LightCount] = static_cast<std::int16_t>(n);
}

void SetDefaultCloudLayer(int k) {
    if (CloudLayerTable.size() < 10) CloudLayerTable.resize(10);
    if (k < 0 || k > 9) return;
    CloudLayerRecord c{};
    c.Random = 1;
    c.Frequency = 1;
    c.Height = k == 0 ? 0.5 : 0.5 + 0.1 * k;
    c.Transparency = k == 0 ? 0 : 0.3;
    c.ColorR = c.ColorG = c.ColorB = 1;
    c.Ambient = 0.35;
    c.Density = 1.3;
    c.Crispness = 0.2;
    c.Turbulence = 0.2;
    c.Velocity = 0.15;
    c.Step = 0.14;
    c.Vsc = 0.3;
    CloudLayerTable[k] = c;
}

void CreateBackgroundObject() {
    const int n = AppendObjectWithoutGeometry(KindBackground, "BACKGRND");
    if (n == 0) return;
    BackgroundObject = static_cast<std::int16_t>(n);
    if (StarTypeTable.size() < 4) StarTypeTable.resize(4);
    BackgroundType = 2;
    SkyCloudsOn = 1;
    CloudLayerLast = 0;
    SetDefaultCloudLayer(0);
    ColorRangeMode = 1;
    AtmosphereOn = 1;
    BackgroundBitmapFile = "SUNSET.JPG";
    // A reader rebuilds the cloud tables once it has read the layers.
    if (!CreatingFromFile) BuildCloudDensityTables();
}

void FitLightGizmoToHalo(int) {}  // lights have no gizmo mesh yet
