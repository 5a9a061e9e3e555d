/*
 * Takes lights, camera, background and helper or bone objects out of the visibility table before a
 * render and puts them back afterwards. The hiding pass copies each visibility into a saved slot
 * before zeroing it; the showing pass copies it back and clears the slot. The two must alternate:
 * a second hiding pass would save the zeros of the first, and the real visibility would be lost.
 * The group, LightList, CameraObject, BackgroundObject, QuickRenderMode and RenderFlags[1] must
 * stay the same between them, because the showing pass works out afresh which objects to restore.
 */
#include "render/render_visibility.h"

#include "environment/light_defaults.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"
#include "tools/tool_services.h"

namespace {

// Object numbers start at 1, so 0 and numbers past ObjectCount are skipped by the callers instead
// of indexing the tables.
bool IsObject(int n) { return n >= 1 && n <= ObjectCount; }

// Helpers never render; bones only when bones are rendered. A quick render shows both.
bool HiddenBesides(int n) {
    const ObjectRecord& r = ObjectRecordTable[n];
    return r.HelperObject || (r.BoneKind != 0 && RenderFlags[1] == 0);
}

void Hide(int g) {
    for (int k = 1; k <= LightCount; ++k) {
        const int L = LightList[k];
        if (!IsObject(L)) continue;
        ObjectVisibleSaved[L] = ObjectVisible(g, L);
        LightOn[L] = ObjectVisible(g, L);
        ObjectVisible(g, L) = 0;
    }
    if (IsObject(CameraObject)) {
        CameraVisibleSaved = ObjectVisible(g, CameraObject);
        ObjectVisible(g, CameraObject) = 0;
    }
    if (IsObject(BackgroundObject)) {
        RenderFlags[0] = ObjectVisible(g, BackgroundObject);
        ObjectVisibleSaved[BackgroundObject] = ObjectVisible(g, BackgroundObject);
        ObjectVisible(g, BackgroundObject) = 0;
    }
    if (QuickRenderMode) return;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!HiddenBesides(n)) continue;
        ObjectVisibleSaved[n] = ObjectVisible(g, n);
        ObjectVisible(g, n) = 0;
    }
}

void Show(int g) {
    for (int k = 1; k <= LightCount; ++k) {
        const int L = LightList[k];
        if (!IsObject(L)) continue;
        ObjectVisible(g, L) = ObjectVisibleSaved[L];
        ObjectVisibleSaved[L] = 0;
        LightOn[L] = 0;
    }
    if (IsObject(CameraObject)) {
        ObjectVisible(g, CameraObject) = CameraVisibleSaved;
        CameraVisibleSaved = 0;
    }
    if (IsObject(BackgroundObject)) {
        ObjectVisible(g, BackgroundObject) = ObjectVisibleSaved[BackgroundObject];
        ObjectVisibleSaved[BackgroundObject] = 0;
        RenderFlags[0] = 0;
    }
    if (QuickRenderMode) return;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!HiddenBesides(n)) continue;
        ObjectVisible(g, n) = ObjectVisibleSaved[n];
        ObjectVisibleSaved[n] = 0;
    }
}

}  // namespace

void HideNonRenderObjects(int mode) {
    if (mode == 1)
        Hide(ObjectGroup);
    else if (mode == 0)
        Show(ObjectGroup);
}
