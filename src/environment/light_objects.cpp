#include "environment/light_objects.h"

#include "environment/light_defaults.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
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

void CreateBackgroundObject() {
    const int n = AppendObjectWithoutGeometry(KindBackground, "BACKGRND");
    if (n) BackgroundObject = static_cast<std::int16_t>(n);
}

void FitLightGizmoToHalo(int) {}  // lights have no gizmo mesh yet
