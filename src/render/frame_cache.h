#pragma once
// The frame cache: a temporary file holding the finished frames of the last animation render
// one after the other, each the render window's picture byte for byte (w x h x 3 bytes, red,
// green, blue, rows from the top, no header), frame k (from 1) at (k - 1) x w x h x 3.
// Playback and the savers read it; the file's name is FrameCacheFile (render/render_settings.h).
#include <cstdint>
#include <cstdio>

inline std::int32_t FrameCacheFrameCount = 0;  // frames in the cache, at most 9999
inline std::int32_t FrameCachePassCount = 0;   // passes appended; with fields two per frame
// The picture size the cached frames were rendered at. A picture of another size in the
// render window means the frames can no longer be read as its pictures.
inline std::int32_t FrameCacheWidth = 0, FrameCacheHeight = 0;
// The frame rate of the cached animation and its reciprocal in seconds.
inline double CachedFramesPerSecond = 25, CachedFrameInterval = 0.04;
// Playback's place: the frame shown (from 1; 0 none yet) and the read position behind the last
// frame it read.
inline std::int32_t PlaybackFrame = 0;
inline std::int64_t PlaybackFilePosition = 0;
// The file channel of the cache opened for reading: held by playback while it plays, else by
// a reader for the time of its work.
inline constexpr int FrameCacheChannel = 6;
std::FILE*& FrameCacheReader();

// Replaces the cache for an animation render of AnimStartFrame..AnimEndFrame at ImageWidth x
// ImageHeight: the old file deleted, a new "QVA" temporary file in TempFolder (or the system's
// temporary folder) with room for the whole range. False with MessageState 11 (the caller
// reports message 143) when there is no room, no picture buffer or no file could be made.
bool CreateFrameCache();
// Appends ImageBuffer as the next frame; the second field pass of a frame writes its rows into
// the last frame instead. MessageState 11 when nothing could be written.
void AppendFrameToCache();
// Writes the rows of ImageBuffer that the second field pass rendered into the last frame of
// the open file.
bool WriteSecondField(std::FILE* file);
// True when the cache holds frames of the render window's picture size. A cache of another
// size counts as gone: it is deleted, and AnimationNotSaved cleared with it.
bool FrameCacheUsable();
// Bytes of one cached frame: RenderWindowImageWidth x RenderWindowImageHeight x 3.
std::int64_t CachedFrameBytes();
// Opens the cache for reading unless playback holds it open; false with MessageState 11 when
// the file is missing.
bool OpenFrameCacheReader();
// Reads frame k (from 1) into ImageBuffer; false when it cannot be read whole.
bool ReadCachedFrame(std::int32_t k);
// Reads the frame at the reader's position into ImageBuffer.
bool ReadNextCachedFrame();
// Puts the render window's picture back after a saver ran through the frames: playback's read
// position while it plays, otherwise the frame it showed (the first when none).
void RestorePlaybackPicture();
// Closes the reader unless playback holds it.
void CloseFrameCacheReader();
// Deletes the cache file and forgets it (at exit and when a cache becomes unusable).
void DeleteFrameCache();
