#pragma once
// The bottom tool bar's frame navigation: stepping and jumping between frames and keys, the
// frame field and slider, the play modes and the play loop, the forced tracks and the key
// button, and the switch between modelling (frame 0) and animation. Every tool loop hands the
// commands of the bar's controls to RunFrameCommand. (StepFrame is in animation/track_services.h.)
#include "platform/ui/ui_types.h"

// Command numbers of the bar's controls: the twenty buttons 1100..1119 (frame 1, previous key,
// back 10, back 1, forward 1, forward 10, next key, last frame, play the length, play the range,
// loop, back and forth, key button, force position, scale, rotation, deformation, values,
// children, hierarchy), the frame field and the modelling and animation buttons.
inline constexpr int FirstFrameBarCommand = 1100;
inline constexpr int LastFrameBarCommand = 1119;
inline constexpr int FrameFieldCommand = 1150;
inline constexpr int ModellingCommand = 1195;
inline constexpr int AnimationCommand = 1196;

// StepFrame (animation/track_services.h) leaves frame 0 only after storing every animation
// base from the scene on show, and evaluates frame 0 again through EvaluateModellingState.
// Frame 0 evaluated again: the objects return to their animation bases, but the values on show
// (lights, camera, background, deformers, joint angles, materials) are the modelling state
// itself and are kept, not replaced by their rest keys (KeepModelledValues).
void EvaluateModellingState();
// Runs one command of the bar (above). The steps (1100..1107) and the frame field (FieldValue
// rounded) go to a frame clamped to 1..9999; a changed frame becomes one undo step named by
// common text 59 (SceneModified is otherwise left as it was). 1108 and 1109 play the length or
// the range; 1110 and 1111 switch the play mode; 1112 keys the selection's forced tracks;
// 1113..1119 toggle the key options and write the settings file; 1195 goes to frame 0
// remembering the frame, 1196 returns to it, neither recording an undo step.
void RunFrameCommand(int command);
// Steps the frame by delta (StepFrame) and shows it: while playing only viewport v in window w
// is redrawn, otherwise every viewport with the running tool's panel. The profile editor's
// modes keep the frame. The frame field and the slider show the frame afterwards.
void ShowFrameByDelta(int delta, int v, plat::WindowId w);
// The slider moved: goes to its value within 1..AnimFrameCount, marking the scene changed
// without an undo step.
void NaviFrameSlider_Scroll();
// Brings the slider (maximum, selection band, value, tick step), the modelling and animation
// buttons, the animation editor's menu item and button, the bar's twenty buttons and the frame
// field in line with CurrentFrame and the frame range: all disabled at frame 0.
void UpdateFrameSlider();
// The frame delta to the nearest key before (direction -1) or after (+1) the current frame on
// the current object's tracks in ForceTracks; the rest key counts as frame 0. 0 when there is
// none within 0..AnimFrameCount.
int KeyFrameDelta(int direction);
// The key button: keys the ForceTracks tracks of the selection at the current frame, with the
// hidden children of selected objects and, by the key options, their subtrees or hierarchies.
void SetForcedKeysOfSelection();
// Plays in the active viewport at AnimFramesPerSecond (at least 1): 1108 over the length,
// 1109 over AnimStartFrame..AnimEndFrame, once, in a loop or back and forth (PlaybackLoopMode),
// until the end (once) or a key or mouse press. Nothing is played without an active viewport
// that is not minimised. The loop sleeps out each frame's period while it pumps the events.
void PlayFrames(int command);
