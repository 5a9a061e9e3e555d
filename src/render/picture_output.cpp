// Saving the render window's picture and the cached frames as numbered pictures.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/image/imaging.h"
#include "platform/sys/paths.h"
#include "platform/ui/events.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "render/frame_cache.h"
#include "render/render_buffers.h"
#include "render/render_output.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/vector_angles.h"

namespace {

std::string LastThreeUpper(const std::string& path) {
    // Takes the last three characters without looking for a dot, so photo.jpeg yields PEG and is
    // refused by IsPictureFormat.
    std::string e = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}

bool IsPictureFormat(const std::string& path) {
    const std::string e = LastThreeUpper(path);
    return e == "BMP" || e == "JPG" || e == "PNG" || e == "PCX" || e == "TGA";
}

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

int Encode(plat::ImageDest* dest, const std::string& letters, std::int32_t w, std::int32_t h) {
    const std::uint8_t* rgb = ImageBuffer.data();
    if (letters == "BMP") return plat::ISWriteRGBToBMP(dest, rgb, w, h);
    // JpgCompression runs opposite to the encoder's argument: 1 passes 100, and 100 passes 1.
    if (letters == "JPG") return plat::ISWriteRGBToJPG(dest, rgb, w, h, 101 - JpgCompression, 1);
    if (letters == "PNG") return plat::ISWriteRGBToPNG(dest, rgb, w, h, 0, 0);
    if (letters == "PCX") return plat::ISWriteRGBToPCX(dest, rgb, w, h);
    // Any other ending falls through to TGA, so callers check IsPictureFormat first.
    return plat::ISWriteRGBToTGA(dest, rgb, w, h);
}

// A new empty file in the target's folder for the picture to be written to first.
std::string TemporaryBeside(const std::string& target) {
    const std::size_t cut = LastSeparator(target);
    const std::string folder = cut == std::string::npos ? std::string(".") : target.substr(0, cut + 1);
    return plat::MakeTempFile(folder, "QVP");
}

}  // namespace

// The picture is encoded into a temporary file, which replaces the target only after encoding and
// closing have both succeeded, so a failure in either leaves an existing picture as it was.
// ImageBuffer must hold at least width x height x 3 bytes.
bool WritePictureFile(std::int32_t width, std::int32_t height) {
    const std::string temp = TemporaryBeside(OutputFilePath);
    plat::ImageDest* dest = temp.empty() ? nullptr : plat::ISOpenFileDest(temp);
    if (!dest) {
        if (!temp.empty()) plat::DeleteFile(temp);
        plat::ISSetLastError(plat::kImageCreateFailed);
        QueueImageLibraryMessage();
        MessageState = 11;
        return false;
    }
    const bool encoded = Encode(dest, LastThreeUpper(OutputFilePath), width, height) != 0;
    const bool closed = plat::ISCloseDest(dest);
    if (encoded && closed && plat::ReplaceFileWith(temp, OutputFilePath)) return true;
    // A failed close after good encoding is recorded as a write failure, which the next line then
    // treats as a full disk.
    if (encoded && !closed) plat::ISSetLastError(plat::kImageWriteFailed);
    const bool diskFull = plat::ISGetLastError() == plat::kImageWriteFailed;
    plat::DeleteFile(temp);
    QueueImageLibraryMessage();
    // A full disk fails every later picture the same way: a sequence stops here.
    if (diskFull) MessageState = 11;
    return false;
}

void NumberedFramePath(const std::string& base, std::int32_t i) {
    const std::size_t cut = LastSeparator(base);
    const std::string folder = cut == std::string::npos ? std::string() : base.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? base : base.substr(cut + 1);
    const int digits = static_cast<int>(std::to_string(std::max(FrameCacheFrameCount, 1)).size());
    const std::size_t longest = static_cast<std::size_t>(255 - digits);
    // The dot is sought in the name alone, so a dot in a folder is not taken for the ending. With
    // 120 cached frames and base out/clip.bmp, digits is 3, and frame 7 becomes out/clip, then 7
    // padded to 3 digits, then .bmp.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(std::min(dot, longest));
    else if (name.size() > longest) name.resize(longest);
    const std::string ext = base.size() >= 3 ? base.substr(base.size() - 3) : base;
    CurrentFilePath = folder + name + FormatSignedPadded(i, digits) + "." + ext;
}

void SaveRenderedPicture() {
    if (ImageBuffer.empty()) return;
    ReadLanguageSection(97, 1, 1);
    ChooseOutputFile(RenderWindowNumber, LanguageLine[1], false);
    // Must be asked before CheckFilePath, which can create the file; afterwards a new empty file
    // could not be told from a picture that was there before.
    const bool existed = plat::FileExists(CurrentFilePath);
    if (!CheckFilePath(CurrentFilePath, true, true)) return;
    // The path check leaves a new, empty file behind; a failed save removes it again.
    if (!IsPictureFormat(CurrentFilePath)) {
        if (!existed) plat::DeleteFile(CurrentFilePath);
        return;
    }
    OutputFilePath = CurrentFilePath;
    if (!WritePictureFile(RenderWindowImageWidth, RenderWindowImageHeight) && !existed)
        plat::DeleteFile(OutputFilePath);
    MessageState = 0;
}

void SaveFramesAsPictures() {
    MessageState = 0;
    if (ImageBuffer.empty() || !FrameCacheUsable()) return;
    ReadLanguageSection(87, 1, 2);
    ChooseOutputFile(RenderWindowNumber, LanguageLine[2], false);
    plat::DoEvents();
    if (!CheckFilePath(CurrentFilePath, false, false) || !IsPictureFormat(CurrentFilePath)) return;
    // NumberedFramePath overwrites CurrentFilePath, so the chosen name is copied before the loop.
    const std::string base = CurrentFilePath;
    if (!OpenFrameCacheReader()) {
        MessageState = 0;
        return;
    }
    AnimationNotSaved = 0;
    SetMousePointer(2);
    // Playback may hold the reader open at its own position, so the export rewinds first; the loop
    // then relies on the frames lying in order.
    std::fseek(FrameCacheReader(), 0, SEEK_SET);
    for (std::int32_t i = 1; i <= FrameCacheFrameCount; ++i) {
        if (!ReadNextCachedFrame()) {
            QueueFileErrorMessage();
            break;
        }
        NumberedFramePath(base, i);
        OutputFilePath = CurrentFilePath;
        WritePictureFile(RenderWindowImageWidth, RenderWindowImageHeight);
        // MessageState becomes 11 on a full disk or when no temporary file can be opened, and the
        // export stops; another encoding failure loses only that picture and the loop goes on.
        if (MessageState != 0) break;
    }
    // Needs the reader still open, so it comes before CloseFrameCacheReader, which leaves the
    // handle alone while playback runs.
    RestorePlaybackPicture();
    SetMousePointer(0);
    CloseFrameCacheReader();
    MessageState = 0;
}
