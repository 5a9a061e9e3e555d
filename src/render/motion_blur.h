#pragma once
// Motion blur of an animation rendered to files: sub-frames between the user's frames, kept in
// temporary files and blended into every output frame.
// Stand-in: the blur is not built yet; MotionBlurAvailable is false, so the animation render
// never sets MotionBlurActive and none of these steps runs.

inline constexpr bool MotionBlurAvailable = false;
// The sub-frame being rendered is an in-between that is not output.
inline unsigned char MotionBlurSubframeOnly = 0;

// Sets up the sub-frames and stretches the time line by MotionBlurInbetweens + 1.
void SetUpMotionBlur();
// Marks the sub-frame at CurrentFrame (output or in-between) and counts it.
void MarkMotionBlurSubframe();
// Keeps the finished sub-frame and blends the kept ones into an output frame.
void BlendMotionBlur();
// Clears the sub-frame mark after the frame.
void ClearMotionBlurSubframeMark();
// Deletes the sub-frame files, stretches the time line back and clears MotionBlurActive.
void StretchMotionBlurBack();
