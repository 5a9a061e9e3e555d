/*
 * Turns a command number into one still or animation render. RunRenderCommand saves four settings,
 * drops effects the scene does not use and may turn a still into a one-frame animation; RunCommand
 * then sets the mode switches, reserves buffers and starts the renderer. The mode switches must be
 * set before BuffersReserved, because the reservation reads them to decide which effect buffers to
 * take. RunCommand may return early, so the saved settings are put back by its caller.
 */
#include "render/render_command.h"

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/main_window.h"
#include "materials/material_editor_state.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/ui/events.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "render/animation_render.h"
#include "render/on_off_keys.h"
#include "render/render_buffers.h"
#include "render/render_output.h"
#include "render/render_settings.h"
#include "render/render_visibility.h"
#include "render/render_window.h"
#include "render/still_render.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

// Asked before an animation render while the last rendered animation waits unsaved in the frame
// cache: Yes saves it as AVI first, No goes on, Cancel (false) renders nothing.
bool AnimationMayBeReplaced() {
    // With no unsaved animation the render goes on without a question.
    if (!AnimationNotSaved) return true;
    ReadLanguageSection(251, 1, 1);
    const std::string text = LanguageLine[1];
    MoveRenderWindowAside();
    const int answer =
        plat::MessageBox(MainWindow, text, ProgramTitle, plat::BoxButtons::YesNoCancel, plat::BoxIcon::Question, 1);
    if (answer == plat::kIdCancel) return false;
    if (answer == plat::kIdYes) SaveFramesAsAvi();
    return true;
}

// The frame range through the animation render, the buffers already reserved.
void RenderFrames(int outputKind) {
    // Hiding and AnimationRenderActive bracket the render; while the flag is set, the time
    // estimate counts rows over the whole frame range instead of one picture.
    HideNonRenderObjects(1);
    AnimationRenderActive = 255;
    RenderOutputKind = static_cast<std::int16_t>(outputKind);
    RenderAnimation();
    AnimationRenderActive = 0;
    HideNonRenderObjects(0);
}

// The current frame once, the buffers already reserved.
void RenderFrameOnce() {
    HideNonRenderObjects(1);
    // The two brackets are undone in reverse order: the keys applied last are taken back first,
    // then the hidden objects return.
    ApplyOnOffKeys(0);
    RenderStillImage();
    ApplyOnOffKeys(1);
    HideNonRenderObjects(0);
}

// AllocateRenderBuffers answers true when it refused (message 181).
bool BuffersReserved() { return !AllocateRenderBuffers(1); }

void RunCommand(int kind, bool fromStill) {
    switch (kind) {
        case 802:
            if (!AnimationMayBeReplaced()) return;
            // Set before the reservation, so no effect buffers are taken and only the picture's
            // growth is checked against free memory. That is why the previews 802 and 841 have no
            // release step.
            QuickRenderMode = 255;
            if (BuffersReserved()) RenderFrames(1);
            QuickRenderMode = 0;
            break;
        case 803:
            if (!fromStill && !AnimationMayBeReplaced()) return;
            // A refusal has already queued its message and holds no buffers, so returning here
            // leaves nothing to release.
            if (!BuffersReserved()) return;
            RenderFrames(2);
            AllocateRenderBuffers(0);
            break;
        case 841:
            QuickRenderMode = 255;
            if (BuffersReserved()) {
                HideNonRenderObjects(1);
                RenderStillImage();
                HideNonRenderObjects(0);
            }
            QuickRenderMode = 0;
            break;
        case 843:
            if (!BuffersReserved()) return;
            RenderFrameOnce();
            AllocateRenderBuffers(0);
            break;
        case 903:
            AutostereoRender = 255;
            if (BuffersReserved()) {
                RenderFrameOnce();
                AllocateRenderBuffers(0);
            }
            // Outside the if, so that the switch is cleared after a refusal too.
            AutostereoRender = 0;
            break;
        case 904:
            if (!AnimationMayBeReplaced()) return;
            AutostereoRender = 255;
            if (BuffersReserved()) {
                RenderFrames(2);
                AllocateRenderBuffers(0);
            }
            AutostereoRender = 0;
            break;
        default:
            break;
    }
}

bool VisibleInGroup(int n) { return ObjectVisible(ObjectGroup, n) == 1; }

}  // namespace

bool AnyLightHasLensEffects() {
    // Entries count from 1, and both LightCount and the list's size bound the loop.
    for (int k = 1; k <= LightCount && k < static_cast<int>(LightList.size()); ++k) {
        const int L = LightList[k];
        // The range test comes first because L indexes the tables that follow.
        if (L < 1 || L > ObjectCount || !VisibleInGroup(L) || LightKind[L] <= 0) continue;
        const LightRecord& r = LightRecordTable[L];
        if (r.Visible || r.StarOn || r.RingOn || LightSpots(L, 0)) return true;
    }
    return false;
}

bool AnyObjectHasHalo() {
    for (int n = 1; n <= ObjectCount; ++n)
        if (VisibleInGroup(n) && HaloRecordTable[n].On == 1) return true;
    return false;
}

void RunRenderCommand(int kind) {
    const std::int16_t lens = LensReflectionOn, halo = ObjectHaloOn;
    const std::int32_t start = AnimStartFrame, end = AnimEndFrame;
    // Effects no light or object uses would only reserve buffers.
    if (LensReflectionOn && !AnyLightHasLensEffects()) LensReflectionOn = 0;
    // Judged on visibility in the current group, before RunCommand hides anything.
    if (ObjectHaloOn && !AnyObjectHasHalo()) ObjectHaloOn = 0;
    if (kind == 802 || kind == 803 || kind == 903 || kind == 904) plat::DoEvents();
    bool fromStill = false;
    if (!EditorPreviewRender && kind == 843 && CurrentFrame > 0) {
        kind = 803;
        // A still at frame 12 becomes an animation from 12 to 12; fromStill then spares the user
        // the question about the unsaved animation.
        AnimStartFrame = AnimEndFrame = CurrentFrame;
        fromStill = true;
    }
    RunCommand(kind, fromStill);
    // Reached after every outcome of RunCommand, refusal and Cancel included.
    LensReflectionOn = lens, ObjectHaloOn = halo;
    AnimStartFrame = start, AnimEndFrame = end;
}
