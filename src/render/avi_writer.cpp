// The cached frames as one uncompressed AVI video: a RIFF "AVI " file with one stream of
// 24-bit bitmaps, one "00db" chunk per frame and an "idx1" index, assembled field by field.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/paths.h"
#include "platform/ui/events.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "render/frame_cache.h"
#include "render/render_buffers.h"
#include "render/render_output.h"
#include "render/render_window.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

// Sum of what AviCreateFile writes: 12 RIFF, 12 hdrl list, 64 avih, 12 strl list, 56 strh, 48 strf
// and 12 movi list.
constexpr std::int64_t kHeaderBytes = 216;     // everything in front of the first frame chunk
constexpr std::int64_t kLargestFile = 0x7FFFFFFF;  // the layout's positions are signed 32-bit

using Bytes = std::vector<std::uint8_t>;

// Lowest byte first, as RIFF stores its numbers, whatever the machine's own byte order.
void Put32(Bytes& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Bytes of one stored row (3 x w rounded up to a multiple of 4) and of one frame.
std::uint32_t RowBytes() { return ((24u * static_cast<std::uint32_t>(RenderWindowImageWidth) + 31u) / 32u) * 4u; }
// An image 5 wide and 4 high has rows of 16 bytes (15 and one of padding), so 64. The multiple of
// 4 also keeps chunks even, so RIFF needs no pad byte after them.
std::uint32_t FrameBytes() { return RowBytes() * static_cast<std::uint32_t>(RenderWindowImageHeight); }
// The fraction is dropped after the clamp: 12.5 is written as 12 frames per second, and 0.4 as 1.
std::uint32_t FramesPerSecond() { return static_cast<std::uint32_t>(std::clamp(CachedFramesPerSecond, 1.0, 50.0)); }
// Cannot divide by zero, since the rate is at least 1; 24 frames per second give 41666.
std::uint32_t MicrosecondsPerFrame() { return 1000000u / FramesPerSecond(); }

// A shorter text is filled up with spaces, because a chunk name takes exactly four bytes.
void WriteFourCC(Bytes& b, const std::string& text) {
    for (std::size_t k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(k < text.size() ? text[k] : ' '));
}

// The size stays 0 here; AviAppendFrame and AviFinishFile patch it at position 4 as the file
// grows.
void AviWriteRiffHeader(Bytes& b) {
    WriteFourCC(b, "RIFF");
    Put32(b, 0);
    WriteFourCC(b, "AVI ");
}
// 184 is what follows the size field: 4 for the name, 64 for avih and 116 for the whole strl list.
// Adding a field to any of them changes this number and kHeaderBytes.
void AviWriteHeaderList(Bytes& b) {
    WriteFourCC(b, "LIST");
    Put32(b, 184);
    WriteFourCC(b, "hdrl");
}
// 56 is the chunk's size, the 14 values after it. The fourth of those, 16, announces an index; the
// fifth is the frame count, 0 until AviAppendFrame raises it.
void AviWriteMainHeader(Bytes& b) {
    const std::uint32_t s = FrameBytes(), u = MicrosecondsPerFrame();
    WriteFourCC(b, "avih");
    for (std::uint32_t v : {56u, u, FramesPerSecond() * s, 0u, 16u, 0u, 0u, 1u, s,
                            static_cast<std::uint32_t>(RenderWindowImageWidth),
                            static_cast<std::uint32_t>(RenderWindowImageHeight), u, 1000000u, 0u, 0u})
        Put32(b, v);
}
// 108 is 4 for the name, 56 for strh and 48 for strf, each with its 8-byte chunk head.
void AviWriteStreamList(Bytes& b) {
    WriteFourCC(b, "LIST");
    Put32(b, 108);
    WriteFourCC(b, "strl");
}
// Two names and ten numbers make the 48 bytes. The rate is the quotient 1000000 /
// MicrosecondsPerFrame, and the seventh number is the stream's length in frames, patched later
// like the count in avih.
void AviWriteStreamHeader(Bytes& b) {
    const std::uint32_t s = FrameBytes();
    WriteFourCC(b, "strh");
    Put32(b, 48);
    WriteFourCC(b, "vids");
    WriteFourCC(b, "DIB ");
    for (std::uint32_t v : {0u, 0u, 0u, MicrosecondsPerFrame(), 1000000u, 0u, 0u, s, 10000u, s}) Put32(b, v);
}
// The first 40 is the chunk's size, the second the bitmap header's own size field, which counts
// itself.
void AviWriteStreamFormat(Bytes& b) {
    WriteFourCC(b, "strf");
    Put32(b, 40);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(RenderWindowImageWidth));
    Put32(b, static_cast<std::uint32_t>(RenderWindowImageHeight));  // positive: rows bottom up
    Put16(b, 1);
    Put16(b, 24);
    for (std::uint32_t v : {0u, FrameBytes(), 0u, 0u, 0u, 0u}) Put32(b, v);
}
// Must come last, since the frame chunks are appended straight behind it; its size is patched with
// each frame.
void AviWriteMovieList(Bytes& b) {
    WriteFourCC(b, "LIST");
    Put32(b, 0);
    WriteFourCC(b, "movi");
}

std::string NativeOutput() { return plat::ResolvePath(OutputFilePath); }

// "r+b" keeps the contents and fails when the file is missing, so AviCreateFile has to come first.
// Each successful open is paired with CloseUpdated, which resets FileOpen.
std::FILE* OpenForUpdate() {
    std::FILE* f = std::fopen(NativeOutput().c_str(), "r+b");
    if (f) FileOpen = 1;
    return f;
}
void CloseUpdated(std::FILE* f) {
    std::fclose(f);
    FileOpen = 0;
}

// Leaves the file positioned at its end, which is where AviAppendFrame then writes its chunk.
bool Length(std::FILE* f, std::int64_t& length) {
    if (fseeko(f, 0, SEEK_END) != 0) return false;
    length = ftello(f);
    return length >= 0;
}

bool Patch32(std::FILE* f, std::int64_t position, std::uint32_t v) {
    Bytes b;
    Put32(b, v);
    return fseeko(f, static_cast<off_t>(position), SEEK_SET) == 0 && std::fwrite(b.data(), 1, 4, f) == 4;
}

// The frame in ImageBuffer as a chunk: "00db", its size, then the rows from the bottom up, each
// pixel blue, green, red, each row padded with zeros to a multiple of 4 bytes.
bool WriteFrameChunk(std::FILE* f) {
    const std::int32_t w = RenderWindowImageWidth, h = RenderWindowImageHeight;
    Bytes row;
    WriteFourCC(row, "00db");
    Put32(row, FrameBytes());
    if (std::fwrite(row.data(), 1, row.size(), f) != row.size()) return false;
    row.assign(RowBytes(), 0);
    for (std::int32_t r = h - 1; r >= 0; --r) {
        const std::uint8_t* src = ImageBuffer.data() + static_cast<std::size_t>(r) * w * 3;
        for (std::int32_t x = 0; x < w; ++x) {
            row[3 * x] = src[3 * x + 2];
            row[3 * x + 1] = src[3 * x + 1];
            row[3 * x + 2] = src[3 * x];
        }
        if (std::fwrite(row.data(), 1, row.size(), f) != row.size()) return false;
    }
    return std::fflush(f) == 0;
}

// Cuts the file back to `length` after a write that ran out of room.
void CutBack(std::int64_t length) {
    // With the error code given, a failed resize does not throw; it is ignored.
    std::error_code ec;
    std::filesystem::resize_file(NativeOutput(), static_cast<std::uintmax_t>(length), ec);
}

}  // namespace

bool AviCreateFile() {
    const std::int64_t s = FrameBytes();
    // Beyond the header: 8 bytes for the index head and, per frame, its pixels, an 8-byte chunk
    // head and a 16-byte index entry. At 320 x 240 a frame takes 230424 bytes, so 9319 frames fit
    // below the limit.
    const std::int64_t total = kHeaderBytes + 8 + std::int64_t{FrameCacheFrameCount} * (s + 8 + 16);
    // Checked before the open below, which would already empty an existing file.
    if (ImageBuffer.empty() || total > kLargestFile || !HasDiskSpaceFor(total, OutputFilePath)) {
        QueueFileErrorMessage();
        return false;
    }
    Bytes b;
    AviWriteRiffHeader(b);
    AviWriteHeaderList(b);
    AviWriteMainHeader(b);
    AviWriteStreamList(b);
    AviWriteStreamHeader(b);
    AviWriteStreamFormat(b);
    AviWriteMovieList(b);
    std::FILE* f = std::fopen(NativeOutput().c_str(), "wb");
    if (!f) {
        QueueFileErrorMessage();
        return false;
    }
    FileOpen = 1;
    const bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    const bool closed = std::fclose(f) == 0;
    FileOpen = 0;
    if (!written || !closed) {
        CutBack(0);
        QueueFileErrorMessage();
        return false;
    }
    return true;
}

// i counts from 1 and is also the number of frames the file holds afterwards, so frames must be
// appended in order without gaps.
void AviAppendFrame(std::int32_t i) {
    const std::uint32_t s = FrameBytes();
    std::FILE* f = OpenForUpdate();
    std::int64_t length = 0;
    if (!f || !Length(f, length)) {
        if (f) CloseUpdated(f);
        QueueFileErrorMessage();
        return;
    }
    // The counts are raised only once the whole chunk is on disk, so the file never claims a
    // frame it does not hold; a chunk cut short is cut off again.
    bool ok = WriteFrameChunk(f);
    // The RIFF size leaves out its own first 8 bytes: length + 8 + s - 8. The movie list counts
    // its 4-byte name and i chunks of s + 8.
    ok = ok && Patch32(f, 4, static_cast<std::uint32_t>(length + s)) &&
         Patch32(f, AviMovieSizePosition, static_cast<std::uint32_t>(i) * (s + 8) + 4) &&
         Patch32(f, AviTotalFramesPosition, static_cast<std::uint32_t>(i)) &&
         Patch32(f, AviLengthPosition, static_cast<std::uint32_t>(i)) && std::fflush(f) == 0;
    // Puts back the sizes and counts for i - 1 frames, since some may already have been raised;
    // the chunk itself is cut off after the close.
    if (!ok) {
        const std::uint32_t before = static_cast<std::uint32_t>(i - 1);
        Patch32(f, 4, static_cast<std::uint32_t>(length - 8));
        Patch32(f, AviMovieSizePosition, before * (s + 8) + 4);
        Patch32(f, AviTotalFramesPosition, before);
        Patch32(f, AviLengthPosition, before);
    }
    CloseUpdated(f);
    if (!ok) {
        CutBack(length);
        QueueFileErrorMessage();
    }
}

// Takes the frame count from the file rather than from the cache, so a run that stopped early gets
// an index of just the frames it stored.
void AviFinishFile() {
    const std::uint32_t s = FrameBytes();
    std::FILE* f = OpenForUpdate();
    std::int64_t length = 0;
    Bytes count;
    if (!f || !Length(f, length) || fseeko(f, AviTotalFramesPosition, SEEK_SET) != 0) {
        if (f) CloseUpdated(f);
        return;
    }
    std::uint8_t n4[4] = {};
    if (std::fread(n4, 1, 4, f) != 4) {
        CloseUpdated(f);
        return;
    }
    // The top byte is widened first, because shifting it as a signed int could reach the sign bit.
    const std::uint32_t n = n4[0] | (n4[1] << 8) | (n4[2] << 16) | (std::uint32_t{n4[3]} << 24);
    Bytes index;
    WriteFourCC(index, "idx1");
    Put32(index, 16 * n);
    for (std::uint32_t k = 0; k < n; ++k) {
        WriteFourCC(index, "00db");
        Put32(index, 1);
        // Offsets count from the "movi" name: the first chunk lies at 4, the next at 4 + s + 8.
        Put32(index, 4 + k * (s + 8));
        Put32(index, s);
    }
    // The seek is also required between the read above and a write on the same stream.
    const bool ok = fseeko(f, static_cast<off_t>(length), SEEK_SET) == 0 &&
                    std::fwrite(index.data(), 1, index.size(), f) == index.size() && std::fflush(f) == 0 &&
                    Patch32(f, 4, static_cast<std::uint32_t>(length + 16 * n)) && std::fflush(f) == 0;
    CloseUpdated(f);
    if (!ok) {
        // Without room for the index the file stays a whole video without one.
        CutBack(length);
        if (std::FILE* g = OpenForUpdate()) {
            Patch32(g, 4, static_cast<std::uint32_t>(length - 8));
            CloseUpdated(g);
        }
        QueueFileErrorMessage();
    }
}

void SaveFramesAsAvi() {
    MessageState = 0;
    if (ImageBuffer.empty() || !FrameCacheUsable()) return;
    ReadLanguageSection(87, 1, 1);
    ChooseOutputFile(RenderWindowNumber, LanguageLine[1], true);
    plat::DoEvents();
    if (!CheckFilePath(CurrentFilePath, false, false)) return;
    std::string path = CurrentFilePath;
    // Compared without regard to case: "clip.Avi" stays as it is, "clip.bmp" becomes "clip.avi"
    // and "clip" gets ".avi" added.
    std::string last = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    for (char& c : last) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (last != "AVI") {
        const std::size_t dot = path.rfind('.');
        path = dot == std::string::npos ? path + ".avi" : path.substr(0, dot + 1) + "avi";
    }
    OutputFilePath = path;
    // Checked again because the name may have changed since the first check.
    if (!CheckFilePath(OutputFilePath, true, true)) return;
    if (!OpenFrameCacheReader()) {
        MessageState = 0;
        return;
    }
    AnimationNotSaved = 0;
    if (AviCreateFile()) {
        SetMousePointer(2);
        fseeko(FrameCacheReader(), 0, SEEK_SET);
        // AviAppendFrame returns no result, so the loop watches MessageState to stop after an
        // error.
        for (std::int32_t i = 1; i <= FrameCacheFrameCount && MessageState == 0; ++i) {
            if (!ReadNextCachedFrame()) {
                QueueFileErrorMessage();
                break;
            }
            AviAppendFrame(i);
        }
        // Runs after an early stop too, so the frames already written still get their index.
        AviFinishFile();
        RestorePlaybackPicture();
        SetMousePointer(0);
    }
    CloseFrameCacheReader();
    MessageState = 0;
}
