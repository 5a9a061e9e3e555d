/*
 * Builds the gizmo mesh of a new light with the general extruder, fills in the light editor's
 * counters and name for it, and later scales that mesh to the light's radii. Creation lends the
 * shared extrusion settings to the gizmo profile and puts them back before the result is examined,
 * so a failed extrusion leaves them as they were. The name comes last because it is chosen from
 * the finished object's LightKind.
 */
#include "environment/light_objects.h"

#include <algorithm>
#include <cstdint>

#include "environment/gizmo_profile.h"
#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "generators/extrusion_builder.h"
#include "model/light_records.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "ui/messages.h"

namespace {

const char* const kLightNames[] = {"AMBIENT", "PARALLEL", "LAMP", "SPOT"};

int CountLightEntries() {
    int count = 0;
    for (int n = 1; n <= ObjectCount; ++n)
        if (IsLightEntry(n)) ++count;
    return count;
}

// Moves v to c + s (v - c).
double ScaledAbout(double v, double c, double s) { return c + s * (v - c); }

}  // namespace

bool IsLightEntry(int n) { return ObjectKind[n] == KindLight || ObjectRecordTable[n].AreaLight != 0; }

std::string DefaultLightName(int n) {
    const int kind = LightKind[n];
    if (kind == 2 && FireLampMode) return UniqueObjectName("FIRE_LAMP");
    return UniqueObjectName(kLightNames[kind >= 0 && kind <= 3 ? kind : 2]);
}

void CreateLightObject(int kind) {
    if (ObjectCount >= MaxObjects) {
        QueueOutOfMemoryMessage();
        return;
    }
    if (kind < 0 || kind > 3) kind = 2;
    const KeptExtrusionSettings kept = KeepExtrusionSettings();
    // At least one step, since GizmoSize is divided by the count on the next line.
    const int steps = kind == 3 ? std::max<int>(LightGizmoSteps, 1) : 1;
    LoadGizmoProfile(steps, GizmoSize / steps);
    // Growth of ObjectCount is the sign that the extruder made an object; without it the light
    // tables stay untouched.
    const int before = ObjectCount;
    NewObjectKind = KindLight;
    NewLightKind = static_cast<std::int16_t>(kind);
    CreateExtrudedObject();
    NewObjectKind = 0;
    PutBackExtrusionSettings(kept);
    if (ObjectCount == before) return;

    const int n = ObjectCount;
    // The extruder's box, laid out the way a spot light gets it back after its cone.
    LayLightGizmoBox(n, GizmoSize / 2);
    SetLightGizmoEdgeFlags(n);
    ++LightCount;
    LightEntryCount = CountLightEntries();
    LightEntryPosition = static_cast<std::int16_t>(LightEntryCount);
    EditedLight = static_cast<std::int16_t>(n);
    LightList[LightCount] = static_cast<std::int16_t>(n);
    ObjectName[n] = DefaultLightName(n);
}

void FitLightGizmoToHalo(int n) {
    const LightRecord& light = LightRecordTable[n];
    const double width = ObjectBox(1, n) - ObjectBox(0, n);
    if (!(width > 0)) return;
    // With a width of 30, radius 10 and halo radius 20, s is 40 / 30, about 1.33.
    const double s = std::max(2.0 * light.Radius, 2.0 * light.HaloRadius) / width;
    if (s == 1) return;
    const double c[3] = {ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2)};
    for (int b = 0; b < 6; ++b) ObjectBox(b, n) = ScaledAbout(ObjectBox(b, n), c[b / 2], s);
    for (int a = 0; a < 3; ++a) {
        ObjectOrientedBox(n, 0, a) = ScaledAbout(ObjectOrientedBox(n, 0, a), c[a], s);
        // Row 0 is a position and moves about the centre; rows 1 to 3 are edge vectors and only
        // change length.
        for (int e = 1; e <= 3; ++e) ObjectOrientedBox(n, e, a) *= s;
    }
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        PointX[p] = ScaledAbout(PointX[p], c[0], s);
        PointY[p] = ScaledAbout(PointY[p], c[1], s);
        PointZ[p] = ScaledAbout(PointZ[p], c[2], s);
    }
}
