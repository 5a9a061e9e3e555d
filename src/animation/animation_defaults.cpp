/*
 * Gives the animation, its editor and the particle systems their start-up values. The order
 * matters near the end: the tables are sized and the default texts read before slot 0 is filled,
 * because InitParticleSystem returns without writing when the name table does not reach the slot.
 */
#include "animation/animation_defaults.h"

#include "animation/animation_settings.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/particles/particle_editor.h"
#include "animation/track_services.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"
#include "ui/language_text.h"

void InitAnimationSessionState() { AnimRangeAnchorFrame = 1; }

void SetAnimationEditorDefaults() {
    CurrentFrame = 0;
    RememberedFrame = 1;
    AnimFramesPerSecond = 25;
    AnimStartFrame = 1;
    AnimEndFrame = 1;
    AnimFrameCount = 1;
    AnimationRenderActive = 0;
    AnimEditorFirstFrame = 1;
    AnimEditorZoom = 2;
    KeyShiftFrames = 10;
    PasteRepeatCount = 1;
    AnimUndoCapacity = 50;
    DimVector(AnimUndoFile, AnimUndoCapacity);

    ParticleSystemCapacity = 99;
    ParticleSystemCount = 0;
    DimVector(ParticleSystemName, ParticleSystemCapacity);
    DimVector(ParticleSeed, ParticleSystemCapacity);
    LiveParticle.Dim(MaxObjects, 2);
    ParticleSlotExtraPoints = 10;
    ParticleTrailerPoints = 5;
    LiveParticleCount = 0;
    ReadLanguageSection(46, 1, 2);
    ParticleDefaultNameText = LanguageLine[1];
    ParticleDefaultDescriptionText = LanguageLine[2];
    // Slot 0 also takes its end frame from AnimFrameCount, so that must already be set to 1 above.
    InitParticleSystem(0);
    LastParticleSystem = 0;
    ParticleEditorPage = 0;
}
