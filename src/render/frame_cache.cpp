/*
 * Stores finished render frames back to back in one temporary file and reads them back into
 * ImageBuffer. CreateFrameCache must succeed before AppendFrameToCache can add frames; appending
 * opens and closes the file each time, while reading goes through one shared handle. The frame and
 * pass counts decide where the next write lands. Because the shared handle has a single position,
 * a saver ends with RestorePlaybackPicture and then CloseFrameCacheReader.
 */
#include "render/frame_cache.h"

#include <algorithm>
#include <filesystem>

#include "animation/animation_settings.h"
#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "project/file_channels.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "project/project_state.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "ui/messages.h"

namespace {

// Opens the cache for update, marking file channel 1 in use while it is open.
std::FILE* OpenForUpdate() {
    // Mode r+b keeps the frames already written and fails when the file is missing, where w+b
    // would empty it.
    std::FILE* f = std::fopen(plat::ResolvePath(FrameCacheFile).c_str(), "r+b");
    if (f) FileOpen = 1;
    return f;
}

bool CloseUpdated(std::FILE* f) {
    // Buffered bytes may reach the file only in fclose, so its result counts as part of the write.
    const bool ok = std::fclose(f) == 0;
    FileOpen = 0;
    return ok;
}

bool WriteAt(std::FILE* f, std::int64_t position, const std::uint8_t* bytes, std::size_t n) {
    return fseeko(f, static_cast<off_t>(position), SEEK_SET) == 0 && std::fwrite(bytes, 1, n, f) == n;
}

bool PictureExists() {
    return RenderWindowImageWidth > 0 && RenderWindowImageHeight > 0 &&
           ImageBuffer.size() >= static_cast<std::size_t>(CachedFrameBytes());
}

void Forget() {
    FrameCacheFile.clear();
    FrameCacheFrameCount = 0;
    FrameCachePassCount = 0;
    FrameCacheWidth = FrameCacheHeight = 0;
    AnimationNotSaved = 0;
}

}  // namespace

std::FILE*& FrameCacheReader() { return FileChannelHandle[FrameCacheChannel]; }

std::int64_t CachedFrameBytes() {
    // Widened before multiplying, since callers scale the result by frame numbers: 1920 x 1080
    // gives 6220800 bytes, and 400 such frames exceed a signed 32-bit integer.
    return std::int64_t{RenderWindowImageWidth} * RenderWindowImageHeight * 3;
}

bool CreateFrameCache() {
    FrameCacheFrameCount = 0;
    FrameCachePassCount = 0;
    RenderedFrameCount = 0;
    AnimationNotSaved = 0;
    // The old file goes first, so that it no longer takes up room when the space for the new range
    // is checked.
    if (!FrameCacheFile.empty()) plat::DeleteFile(FrameCacheFile);
    FrameCacheFile = plat::MakeTempFile(TempFolderMode ? TempFolder : plat::SystemTempFolder(), "QVA");
    const std::int64_t frames = std::int64_t{AnimEndFrame} - AnimStartFrame + 1;
    const std::int64_t need = std::int64_t{ImageWidth} * ImageHeight * 3 * std::max<std::int64_t>(frames, 0);
    if (FrameCacheFile.empty() || ImageBuffer.empty() || !HasDiskSpaceFor(need, FrameCacheFile)) {
        if (!FrameCacheFile.empty()) plat::DeleteFile(FrameCacheFile);
        Forget();
        MessageState = 11;
        return false;
    }
    FrameCacheWidth = ImageWidth;
    FrameCacheHeight = ImageHeight;
    return true;
}

bool WriteSecondField(std::FILE* file) {
    const std::int64_t row = std::int64_t{RenderWindowImageWidth} * 3;
    const std::int64_t start = std::int64_t{FrameCacheFrameCount - 1} * RenderWindowImageHeight * row;
    // At 4 x 4 pixels a row is 12 bytes; with 3 frames cached the last starts at byte 96, and
    // FieldDominance 1 rewrites rows 0 and 2 at bytes 96 and 120.
    for (std::int32_t r = FieldDominance == 1 ? 0 : 1; r < RenderWindowImageHeight; r += 2)
        if (!WriteAt(file, start + r * row, ImageBuffer.data() + r * row, static_cast<std::size_t>(row)))
            return false;
    return true;
}

void AppendFrameToCache() {
    const std::int64_t bytes = CachedFrameBytes();
    if (FrameCacheFile.empty() || !PictureExists() || !HasDiskSpaceForNew(bytes, FrameCacheFile)) {
        MessageState = 11;
        return;
    }
    std::FILE* f = OpenForUpdate();
    if (!f) {
        MessageState = 11;
        return;
    }
    // With fields, the first pass appends frame 1 and the second fills in its other rows, so the
    // frame count stays 1 while the pass count reaches 2.
    const bool second = FieldRenderingActive && (FrameCachePassCount & 1) && FrameCacheFrameCount > 0;
    bool ok;
    if (second) {
        ok = WriteSecondField(f);
    } else {
        ok = WriteAt(f, FrameCacheFrameCount * bytes, ImageBuffer.data(), static_cast<std::size_t>(bytes));
    }
    // CloseUpdated stands first so that the file is closed and FileOpen cleared even after a
    // failed write.
    ok = CloseUpdated(f) && ok;
    if (!ok) {
        // A frame cut short would be read as a whole one: the file keeps only complete frames.
        if (!second) std::filesystem::resize_file(plat::ResolvePath(FrameCacheFile), FrameCacheFrameCount * bytes);
        MessageState = 11;
        return;
    }
    if (!second) ++FrameCacheFrameCount;
    ++FrameCachePassCount;
    // The renderers pick the rows of the next field pass by this count's parity.
    RenderedFrameCount = FrameCachePassCount;
}

// Asking has a side effect: after a change of picture size the file is deleted, an open reader
// closed and the counts zeroed.
bool FrameCacheUsable() {
    if (FrameCacheFile.empty() || FrameCacheFrameCount <= 0) return false;
    if (FrameCacheWidth == RenderWindowImageWidth && FrameCacheHeight == RenderWindowImageHeight) return true;
    DeleteFrameCache();
    return false;
}

bool OpenFrameCacheReader() {
    // A reader that is already open keeps its position, so a caller that needs the first frame
    // must seek.
    if (FrameCacheReader()) return true;
    FrameCacheReader() = FrameCacheFile.empty() ? nullptr : std::fopen(plat::ResolvePath(FrameCacheFile).c_str(), "rb");
    if (!FrameCacheReader()) MessageState = 11;
    return FrameCacheReader() != nullptr;
}

bool ReadNextCachedFrame() {
    const std::int64_t bytes = CachedFrameBytes();
    if (!FrameCacheReader() || !PictureExists()) return false;
    return std::fread(ImageBuffer.data(), 1, static_cast<std::size_t>(bytes), FrameCacheReader()) ==
           static_cast<std::size_t>(bytes);
}

bool ReadCachedFrame(std::int32_t k) {
    if (!FrameCacheReader() || k < 1 || k > FrameCacheFrameCount) return false;
    if (fseeko(FrameCacheReader(), static_cast<off_t>((k - 1) * CachedFrameBytes()), SEEK_SET) != 0) return false;
    return ReadNextCachedFrame();
}

void RestorePlaybackPicture() {
    // While playing, only the file position is put back; ImageBuffer is not reloaded here.
    if (PlaybackPlaying) {
        if (FrameCacheReader()) fseeko(FrameCacheReader(), static_cast<off_t>(PlaybackFilePosition), SEEK_SET);
        return;
    }
    ReadCachedFrame(std::max(PlaybackFrame, 1));
}

void CloseFrameCacheReader() {
    if (PlaybackPlaying || !FrameCacheReader()) return;
    std::fclose(FrameCacheReader());
    FrameCacheReader() = nullptr;
}

void DeleteFrameCache() {
    if (FrameCacheReader()) std::fclose(FrameCacheReader());
    FrameCacheReader() = nullptr;
    if (!FrameCacheFile.empty()) plat::DeleteFile(FrameCacheFile);
    Forget();
}
