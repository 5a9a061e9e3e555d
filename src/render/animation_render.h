#pragma once
// Rendering a frame range: a quick preview drawn like the camera view (RenderOutputKind 1) or
// full frames (RenderOutputKind 2) appended to the frame cache, which the render window then
// plays back. Fields (and motion blur) stretch the time line of the relevant objects' keys, the
// range and the particle timing by a factor F, frame x becoming (x - 1) F + 1, and the render
// puts everything back afterwards.
#include <cstdint>
#include <functional>

// The number given to the next particle copy ("POB_" and the number); 0 when a render starts.
inline std::int32_t ParticleObjectSerial = 0;
// The first frame from which the particle systems are simulated before the range.
inline std::int32_t PreRollStartFrame = 0;

// Renders AnimStartFrame .. AnimEndFrame as the render command prepared it (RenderOutputKind,
// AnimationRenderActive, QuickRenderMode or AutostereoRender, the non-render objects hidden,
// the effect buffers allocated). Leaves the range, CurrentFrame, the key frames and the
// particle settings as it found them.
void RenderAnimation();
// Renders CurrentFrame in full into ImageBuffer.
void RenderAnimationFrame();

// True when a row below r in its subtree shows an object visible in the current group, a light
// that is on, the camera, or the followed focus object while the focus is animated.
bool SubtreeHasRenderObject(int r);
// True when deformations are shown, n is a mesh or patch below the top level, and some row from
// its top-level row down to its own carries deformation keys.
bool DeformedByAncestor(int n);
// True when n's deformation track has a key that bends, twists or curves away from neutral.
bool ObjectHasDeformKeys(int n);
// Marks in RenderRelevantObject the objects the animation render evaluates and stretches.
void SelectRenderRelevantObjects();

// The renderer of one full frame, run with the scene in camera space and prepared; by default
// the one the render settings choose. Tests put their own in its place.
inline std::function<void()> AnimationFrameRenderer;

// Time stretching by F: keys 1.. of the seven tracks of every object marked in
// RenderRelevantObject, frame x to (x - 1) F + 1, and back to floor((x - 1) / F) + 1.
void StretchKeyFrames(int factor);
void StretchKeyFramesBack(int factor);
// The particle systems' timing stretched by F: frames as the keys, frame counts times F,
// velocities, rotations, whirls and turbulence divided by F, accelerations by F squared.
void StretchParticleSettings(int factor);
// The stretched settings are put back from a copy taken before the render, exactly.
void SaveParticleSettings();
void RestoreParticleSettings();
