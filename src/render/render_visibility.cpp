#include "render/render_visibility.h"

#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"

namespace {

// Lights, camera, background and helpers never render; bones only when bones are rendered.
bool NotRendered(int n) {
    const int kind = ObjectKind[n];
    if (kind == KindLight || kind == KindCamera || kind == KindBackground) return true;
    const ObjectRecord& r = ObjectRecordTable[n];
    if (r.HelperObject) return true;
    return r.BoneKind != 0 && RenderFlags[1] == 0;
}

}  // namespace

void HideNonRenderObjects(int mode) {
    const int g = ObjectGroup;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!NotRendered(n)) continue;
        if (mode == 1) {
            const std::uint8_t visible = ObjectVisible(g, n);
            ObjectVisibleSaved[n] = visible;
            if (ObjectKind[n] == KindLight) LightOn[n] = visible ? 1 : 0;
            if (ObjectKind[n] == KindCamera) CameraVisibleSaved = visible;
            ObjectVisible(g, n) = 0;
        } else {
            ObjectVisible(g, n) = ObjectVisibleSaved[n];
        }
    }
}
