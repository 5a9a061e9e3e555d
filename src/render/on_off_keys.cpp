/*
 * Hides objects for a render according to their on/off keys. ApplyOnOffKeys passes each object
 * that is not skipped to SwitchOff or SwitchOn, and SwitchOff asks OnAtCurrentFrame for the key in
 * effect. The two passes communicate through ObjectVisibleSaved, so mode 0 must come before mode
 * 1, with the same ObjectGroup and RenderFlags[1] in both.
 */
#include "render/on_off_keys.h"

#include "animation/key_ease.h"
#include "animation/track_services.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"

namespace {

constexpr int OnOffTrack = 4;

bool Skipped(int n) {
    if (ObjectRecordTable[n].HelperObject) return true;
    return (ParticlesActive & 1) && n < static_cast<int>(ParticleCopyFlag.size()) && (ParticleCopyFlag[n] & 1);
}

bool IsBone(int n) { return ObjectRecordTable[n].BoneKind != 0; }

// Geometric objects, and bones only while bones are rendered.
bool GeometricTakesPart(int n) { return ObjectKind[n] <= 110 && (!IsBone(n) || RenderFlags[1] != 0); }

void SwitchOff(int n) {
    const int g = ObjectGroup;
    const int kind = ObjectKind[n];
    // Something already hidden is passed over, so this pass does not mark it as hidden by itself.
    if (!(ObjectVisible(g, n) != 0 || LightOn[n] == 1 || (kind == KindBackground && RenderFlags[0] == 1))) return;
    const bool on = OnAtCurrentFrame(n);
    if (GeometricTakesPart(n)) {
        if (on) {
            // Clears a mark left by an earlier pass, which SwitchOn would otherwise act on.
            ObjectVisibleSaved[n] = 0;
        } else {
            ObjectVisible(g, n) = 0;
            ObjectFrustumCode[n] = 0;
            ObjectVisibleSaved[n] = 1;
        }
    } else if (kind == KindLight) {
        if (LightOn[n] == 1 && !on) ObjectFrustumCode[n] = 0, LightOn[n] = 0;
    } else if (kind == KindBackground) {
        if (RenderFlags[0] == 1 && !on) ObjectFrustumCode[n] = 0, RenderFlags[0] = 0;
    }
}

void SwitchOn(int n) {
    const int kind = ObjectKind[n];
    if (ObjectVisibleSaved[n] != 1) return;
    if (kind == KindLight) {
        LightOn[n] = 1;
    } else if (kind == KindBackground) {
        RenderFlags[0] = 1;
    } else if (GeometricTakesPart(n)) {
        ObjectVisible(ObjectGroup, n) = 1;
        ObjectVisibleSaved[n] = 0;
    }
}

}  // namespace

bool OnAtCurrentFrame(int n) {
    const int o = n - 1;
    // Objects count from 1 and track rows from 0, so object 5 uses row 4. An index outside the
    // tables counts as on, so a missing track does not hide an object.
    if (o < 0 || o > TrackKeyCount.Upper(0) || TrackKeyCount.Upper(1) < OnOffTrack) return true;
    const int last = TrackKeyCount(o, OnOffTrack);
    // No key on the track: nothing ever switched the object off.
    if (last <= 0) return true;
    if (last > KeyFrame.Upper(0) || o > KeyFrame.Upper(1) || last > KeyOff.Upper(0) || o > KeyOff.Upper(1))
        return true;
    // Despite the name, a nonzero KeyOff means the object is on.
    return KeyOff(FindKeySpan(n, OnOffTrack).earlier, o) != 0;
}

void ApplyOnOffKeys(int mode) {
    if (mode != 0 && mode != 1) return;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (Skipped(n)) continue;
        if (mode == 0)
            SwitchOff(n);
        else
            SwitchOn(n);
    }
}
