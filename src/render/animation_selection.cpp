// Which objects an animation render evaluates, and the stretching of their time line.
#include <cmath>
#include <vector>

#include "animation/particle_simulation.h"
#include "animation/particle_sources.h"
#include "animation/particle_tables.h"
#include "animation/track_services.h"
#include "environment/light_defaults.h"
#include "meshops/skin_services.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "render/animation_render.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "tools/tool_services.h"

namespace {

// Bounds the track index of TrackKeyCount and KeyFrame; the deformation track is index 5 within
// it.
constexpr int kTracks = 7;
constexpr int kDeformTrack = 5;

bool VisibleInGroup(int n) { return ObjectVisible(ObjectGroup, n) == 1; }

// LightOn may be shorter than the object list, so the index is checked before it is read.
bool IsLightOn(int n) {
    return ObjectKind[n] == KindLight && n < static_cast<int>(LightOn.size()) && LightOn[n] == 1;
}

// Shows an object the render draws or follows: visible, a light that is on, the camera, or the
// animated focus object.
bool ShowsRenderObject(int n) {
    return VisibleInGroup(n) || IsLightOn(n) || ObjectKind[n] == KindCamera ||
           (DepthOfFocusAnimOn == 1 && n == DepthOfFocusObject);
}

// Visibility is not asked: a hidden bone still counts if it belongs to a skin.
bool BoneWithSkin(int n) {
    const ObjectRecord& o = ObjectRecordTable[n];
    return o.BoneKind != 0 && o.SkinObject != 0 && o.SkinListHandle != 0;
}

// Gives the index of the last key, with key 0 before it. Objects count from 1 and the table from
// 0; an object outside it gives -1, so that even a loop from key 0 does nothing.
int KeyCount(int n, int track) {
    if (n < 1 || n - 1 > TrackKeyCount.Upper(0)) return -1;
    return TrackKeyCount(n - 1, track);
}

// Keys 1..last of every track of every relevant object, frame x to f(x).
template <typename F>
void MapKeyFrames(F f) {
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!RenderRelevantObject[n]) continue;
        for (int t = 0; t < kTracks; ++t) {
            // The smaller bound keeps k inside KeyFrame. Key 0 is left alone by the loop, so it
            // keeps its frame through a render.
            const int last = std::min(KeyCount(n, t), KeyFrame.Upper(0));
            for (int k = 1; k <= last; ++k) KeyFrame(k, n - 1, t) = f(KeyFrame(k, n - 1, t));
        }
    }
}

// The particle settings that a stretch changes, per system slot 1..ParticleSystemCount.
struct ParticleTiming {
    std::vector<std::int32_t> start, end, next, every, everyVar, life, lifeVar;
    std::vector<double> velocity, velocityVar, whirlIn, whirlInVar, whirlOut, whirlOutVar, turbulence, accel, accelVar;
    std::vector<ParticleTriple> rotation, rotationVar;
};

// There is one copy, so a second save before a restore would replace the user's settings.
ParticleTiming SavedTiming;

// The values are matched to the members by position. Swapping two of the same type would still
// compile and would restore one setting into another.
ParticleTiming CurrentTiming() {
    return {ParticleStartFrame,         ParticleEndFrame,          ParticleNextFrame,       ParticleGenEveryNFrame,
            ParticleGenEveryNFrameVar,  ParticleLifetime,          ParticleLifetimeVar,     ParticleVVectorVelocity,
            ParticleVVectorVelocityVar, ParticleWhirlInnerVelocity, ParticleWhirlInnerVelocityVar,
            ParticleWhirlOuterVelocity, ParticleWhirlOuterVelocityVar, ParticleTurbulenceStrength,
            ParticleAcceleration,       ParticleAccelerationVar,   ParticleRotation,        ParticleRotationVar};
}

int LastSystem() { return std::min<int>(ParticleSystemCount, ParticleSlots - 1); }

}  // namespace

bool SubtreeHasRenderObject(int r) {
    // The subtree ends at the first row that is not deeper. With depths 0, 1, 2, 1, 0, the subtree
    // of row 1 is rows 2 to 4; row r itself is not tested.
    const int depth = TreeRowState[r].depth;
    for (int row = r + 1; row <= ObjectCount && TreeRowState[row].depth > depth; ++row)
        if (ShowsRenderObject(TreeObjectAt[row])) return true;
    return false;
}

bool ObjectHasDeformKeys(int n) {
    const int last = std::min(KeyCount(n, kDeformTrack), KeyDeformData.Upper(0));
    // Begins with key 0, unlike the stretching, so a deformation held in the base key counts too.
    // Neutral is 0 for bend and twist but 1 for curve.
    for (int k = 0; k <= last; ++k) {
        const double bend = KeyDeformData(k, n - 1, 0), twist = KeyDeformData(k, n - 1, 1);
        const double curve = KeyDeformData(k, n - 1, 2);
        if (std::fabs(bend) > 1e-9 || std::fabs(twist) > 1e-9 || std::fabs(curve - 1) > 1e-9) return true;
    }
    return false;
}

bool DeformedByAncestor(int n) {
    if (!ShowDeformations) return false;
    if (ObjectKind[n] != KindMesh && ObjectKind[n] != KindPatch) return false;
    const int own = TreeRowOfObject(n);
    if (own < 1 || TreeRowState[own].depth == 0) return false;
    // Walks every row in between, so a keyed branch beside the direct ancestors counts as well; at
    // worst an object is evaluated needlessly.
    for (int row = RootRowOf(own); row <= own; ++row)
        if (ObjectHasDeformKeys(TreeObjectAt[row])) return true;
    return false;
}

void SelectRenderRelevantObjects() {
    // Goes by rows because the subtree and particle source tests need a row, the others its
    // object. Each object listed gets 0 or 1, which replaces the mark of an earlier render.
    for (int r = 1; r <= ObjectCount; ++r) {
        const int q = TreeObjectAt[r];
        const bool relevant = ShowsRenderObject(q) || (ObjectKind[q] == KindBackground && RenderFlags[0] == 1) ||
                              SubtreeHasRenderObject(r) || ParticleSourceAtOrAfterRow(r) || DeformedByAncestor(q) ||
                              BoneWithSkin(q);
        RenderRelevantObject[q] = relevant ? 1 : 0;
    }
}

// Frame 1 stays fixed: with factor 2, frames 1, 2, 3 become 1, 3, 5.
void StretchKeyFrames(int factor) {
    MapKeyFrames([factor](std::int32_t x) { return (x - 1) * factor + 1; });
}

void StretchKeyFramesBack(int factor) {
    MapKeyFrames([factor](std::int32_t x) {
        const std::int32_t d = x - 1;
        // Integer division rounds towards zero, so negative distances are rounded down by hand:
        // frame 0 with factor 2 gives 0, not 1. Frame 4 gives 3 / 2 + 1 = 2.
        return (d >= 0 ? d / factor : -((-d + factor - 1) / factor)) + 1;
    });
}

// More frames at a lower speed cover the same path: with factor 2, a lifetime of 30 at velocity 4
// becomes 60 at 2, both 120. Acceleration works on the velocity per frame, so it needs the square:
// 8 becomes 2.
void StretchParticleSettings(int factor) {
    const double f = factor, f2 = f * f;
    for (int s = 1; s <= LastSystem(); ++s) {
        // Frame numbers follow the rule of the keys, while the counts below are plain multiples.
        for (auto* frame : {&ParticleStartFrame, &ParticleEndFrame, &ParticleNextFrame})
            (*frame)[s] = ((*frame)[s] - 1) * factor + 1;
        for (auto* count : {&ParticleGenEveryNFrame, &ParticleGenEveryNFrameVar, &ParticleLifetime, &ParticleLifetimeVar})
            (*count)[s] *= factor;
        for (auto* speed : {&ParticleVVectorVelocity, &ParticleVVectorVelocityVar, &ParticleWhirlInnerVelocity,
                            &ParticleWhirlInnerVelocityVar, &ParticleWhirlOuterVelocity, &ParticleWhirlOuterVelocityVar,
                            &ParticleTurbulenceStrength})
            (*speed)[s] /= f;
        for (auto* turn : {&ParticleRotation, &ParticleRotationVar})
            for (double& v : (*turn)[s]) v /= f;
        ParticleAcceleration[s] /= f2;
        ParticleAccelerationVar[s] /= f2;
    }
}

void SaveParticleSettings() { SavedTiming = CurrentTiming(); }

void RestoreParticleSettings() {
    const ParticleTiming& t = SavedTiming;
    // Sizes differ when nothing was saved or the tables were resized since; the current settings
    // then stay.
    if (t.start.size() != ParticleStartFrame.size()) return;
    ParticleStartFrame = t.start, ParticleEndFrame = t.end, ParticleNextFrame = t.next;
    ParticleGenEveryNFrame = t.every, ParticleGenEveryNFrameVar = t.everyVar;
    ParticleLifetime = t.life, ParticleLifetimeVar = t.lifeVar;
    ParticleVVectorVelocity = t.velocity, ParticleVVectorVelocityVar = t.velocityVar;
    ParticleWhirlInnerVelocity = t.whirlIn, ParticleWhirlInnerVelocityVar = t.whirlInVar;
    ParticleWhirlOuterVelocity = t.whirlOut, ParticleWhirlOuterVelocityVar = t.whirlOutVar;
    ParticleTurbulenceStrength = t.turbulence;
    ParticleAcceleration = t.accel, ParticleAccelerationVar = t.accelVar;
    ParticleRotation = t.rotation, ParticleRotationVar = t.rotationVar;
}
