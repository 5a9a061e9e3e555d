#pragma once
// State of the animation that the scene model and the tools read and set; the key options and
// the play mode are switched by the bottom bar (animation/frame_navigation.h).
// (CurrentFrame is in animation/track_services.h.)

#include <cstdint>
#include <string>

// Key recording also keys the children of a changed object, or its whole tree.
inline int16_t ForceTrackChildren = 0;
inline int16_t ForceTrackTree = 0;
// Tracks keyed on every change whatever the key command asks: bits 0 position, 1 rotation,
// 2 scale, 3 values, 5 deformation.
inline int32_t ForceTracks = 0;
// How the animation plays in the views: 0 once, 1 in a loop, 2 forth and back.
inline int16_t PlaybackLoopMode = 0;
// Option bits of the key capture: 1 shift later position keys, 2 turn later
// position and rotation keys, 4 relative scale key.
inline int32_t KeyCaptureOptions = 0;
// Set by the transform tools around EvaluateAnimation: only objects marked in
// ObjectDirty are handled (and re-deformed with ToolEvaluationRedeform).
inline bool ToolEvaluation = false;
inline bool ToolEvaluationRedeform = false;
// Set while frame 0 is evaluated again (EvaluateModellingState): the evaluation returns the
// objects to their bases but leaves the values of the tracks 1, 3, 5 and 6 as they are.
inline bool KeepModelledValues = false;

// The key clipboard's temporary file and whether it holds copied keys.
inline std::string KeyClipboardFile;
inline std::uint8_t KeyClipboardFilled = 0;
