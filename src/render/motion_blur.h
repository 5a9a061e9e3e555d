#pragma once
// Motion blur of an animation rendered to files. With V = MotionBlurInbetweens + 1 the time line
// is stretched, frame x becoming (x - 1) V + 1, so that V - 1 in-between sub-frames lie between
// two of the user's frames. The last MotionBlurSlots sub-frames are kept in a ring of temporary
// "QV" files, and every output frame is the weighted sum of the kept sub-frames, the newest
// weighing most.
//
// Sub-frame file (no header): ImageHeight rows from the top, each ImageWidth bytes of red, then
// ImageWidth bytes of green, then ImageWidth bytes of blue; ImageWidth x ImageHeight x 3 bytes.
#include <array>
#include <cstdint>
#include <string>

inline constexpr int MotionBlurFramesMax = 10;
inline constexpr int MotionBlurInbetweensMax = 3;
// (10 - 1) x 4 + 1 sub-frames at most in one output frame.
inline constexpr int MotionBlurSlotsMax = (MotionBlurFramesMax - 1) * (MotionBlurInbetweensMax + 1) + 1;

// Sub-frames blended into one output frame: (MotionBlurFrames - 1) x V + 1.
inline std::int32_t MotionBlurSlots = 0;
// The stretched frame number of the first output frame.
inline std::int32_t MotionBlurFirstOutput = 0;
// The sub-frame being rendered is an in-between that is not output.
inline std::uint8_t MotionBlurSubframeOnly = 0;
// The temporary file of each kept sub-frame, oldest in slot 0 ("" when none).
inline std::array<std::string, MotionBlurSlotsMax + 1> MotionBlurFiles;
// The blend weight of each slot in use; they add up to 1.
inline std::array<double, MotionBlurSlotsMax + 1> MotionBlurWeights{};

// Sets up the sub-frames and stretches the range, the relevant objects' keys and (while
// particles are generated) the particle timing by V. The first output frame gets a full history
// of sub-frames: the render starts MotionBlurSlots - 1 sub-frames before it, but not before 1.
// Settings outside MotionBlurFrames 2..10 and MotionBlurInbetweens 0..3 are brought into range.
void SetUpMotionBlur();
// Marks the sub-frame at CurrentFrame (output or in-between) and counts it.
void MarkMotionBlurSubframe();
// Keeps the finished sub-frame in the ring and, for an output frame with a history, blends the
// kept sub-frames into ImageBuffer: each byte is the sum of the shares c x w of all slots, rounded
// once to the nearest byte, so a picture that does not move comes out unchanged. A refused file
// path stops the render with MessageState 43; no disk room or a file that cannot be written or
// read whole, with MessageState 11. A stop during the blend leaves the picture with the part
// already blended, rounded the same way.
void BlendMotionBlur();
// Clears the sub-frame mark after the frame.
void ClearMotionBlurSubframeMark();
// Deletes every sub-frame file, puts back the range and keys as SetUpMotionBlur found them and
// clears MotionBlurActive. The caller puts the particle timing back from its own copy.
void StretchMotionBlurBack();

// Weights of slots 0..n, n = min(MotionBlurSlots - 1, MotionBlurSubframe) the newest: raw
// weights 0.4 + e x 0.6 / n for the older slots e, 1.5 for the newest, divided by their sum.
void ComputeMotionBlurWeights();
