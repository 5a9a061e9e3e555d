#pragma once
// What a render leaves on disk beside the frame cache: the render window's picture as a BMP,
// JPG, PNG, PCX or TGA file, the cached frames as numbered pictures, and the cached frames as
// one uncompressed AVI video. The writers process no window events while they write frames.
#include <cstdint>
#include <string>

// The picture or video file being written.
inline std::string OutputFilePath;
// Positions of the AVI header's three frame counts.
inline constexpr std::int64_t AviTotalFramesPosition = 48, AviLengthPosition = 140, AviMovieSizePosition = 208;

// The render window's menu commands: each asks for a file and writes.
void SaveRenderedPicture();
void SaveFramesAsPictures();
void SaveFramesAsAvi();

// Writes ImageBuffer (width x height) to OutputFilePath in the format its last three letters
// name. The picture goes to a temporary file beside the target, which takes the target's name
// only once complete, so a failed write leaves no partial file and an older file whole.
// A file that cannot be made: message 203 and MessageState 11; an encoding that fails: message
// 203, and MessageState 11 when the disk is full. True when the file was written.
bool WritePictureFile(std::int32_t width, std::int32_t height);
// Leaves in CurrentFilePath the name of frame i (from 1) of a sequence named after `base`.
void NumberedFramePath(const std::string& base, std::int32_t i);

// The AVI writer's steps on OutputFilePath for the frames of the frame cache at the render
// window's picture size. Each sets MessageState 11 on failure.
bool AviCreateFile();
void AviAppendFrame(std::int32_t i);
void AviFinishFile();
