#pragma once
// The render state a picture-wide effect reads: a full render with the background drawn, no
// motion blur or fields, 25 frames a second, the camera's rotation the identity, and a picture
// of w x h pixels seen with focal factor 500 around its centre.
#include "animation/animation_settings.h"
#include "model/capacity.h"
#include "model/matrix.h"
#include "render/render_settings.h"
#include "ui/messages.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_settings.h"

namespace shading_test {

inline void SetRenderPicture(int w, int h) {
    ImageWidth = w, ImageHeight = h;
    FocalFactor = 500;
    ProjCenterX = static_cast<std::int16_t>(w / 2), ProjCenterY = static_cast<std::int16_t>(h / 2);
    ViewHalfWidthRatio = w / 2.0 / FocalFactor;
    ViewHalfHeightRatio = h / 2.0 / FocalFactor;
}

inline void ResetRenderState() {
    RenderFlags.assign(2, 0);
    RenderFlags[0] = 1;
    QuickRenderMode = 0, AutostereoRender = 0, AnimationRenderActive = 0;
    MotionBlurActive = 0, MotionBlurInbetweens = 0, FieldRenderingActive = 0;
    AnimFramesPerSecond = 25;
    FreeMemoryCap = FreeMemoryCapDefault;
    QueuedMessageCount = 0;
    RotationCache11 = RotationCache22 = RotationCache33 = 1;
    RotationCache12 = RotationCache13 = RotationCache21 = RotationCache23 = RotationCache31 = RotationCache32 = 0;
}

}  // namespace shading_test
