#include "render/motion_blur.h"

#include "render/render_settings.h"

void SetUpMotionBlur() {}
void MarkMotionBlurSubframe() {}
void BlendMotionBlur() {}
void ClearMotionBlurSubframeMark() { MotionBlurSubframeOnly = 0; }
void StretchMotionBlurBack() { MotionBlurActive = 0; }
