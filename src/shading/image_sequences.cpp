// Image sequences: finding a sequence's numbers when its first picture is read,
// and swapping every sequence slot to the picture of an animation frame.
#include "shading/image_sequences.h"

#include <cctype>
#include <cstdint>

#include "model/material_records.h"
#include "model/object_columns.h"
#include "platform/sys/paths.h"
#include "shading/picture_blocks.h"
#include "shading/render_bitmaps.h"

// Works out which numbered picture files belong to a sequence and reloads the slots for a given
// frame. FindSequenceRange must have stored a slot's first and last number before
// LoadAnimatedBitmapFrames can step it, because the frame is wrapped into that range. Both build
// candidate file names through SequenceFramePath and test them on disk. A swap then replaces the
// slot's pixel block and hands the new handle to the object entries that shared the old one.
int DecimalDigits(std::int32_t n) {
    int d = 1;
    for (std::int64_t v = n; v >= 10; v /= 10) ++d;
    return d;
}

std::string NameStem(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Swaps the last `replace` characters of the stem for the number, without checking that they are
// digits. Stem "img009" with replace 2 and number 10 gives "img010". A count covering the whole
// stem, or a negative one, leaves just the number.
std::string SequenceStem(const std::string& stem, int replace, std::int32_t number) {
    const std::string digits = std::to_string(number);
    if (replace < 0 || static_cast<std::size_t>(replace) >= stem.size()) return digits;
    return stem.substr(0, stem.size() - replace) + digits;
}

// The folder is joined as it stands, so it must already end in a separator.
std::string SequenceFramePath(const std::string& folder, const std::string& name, int replace,
                              std::int32_t number) {
    const std::string extension = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    return folder + SequenceStem(NameStem(name), replace, number) + "." + extension;
}

// The number is the run of digits just before the first dot: "img007.png" gives 7. No digits
// there, or a value above INT32_MAX, gives -1.
std::int32_t SequenceNumberOfName(const std::string& name) {
    const std::string part = name.substr(0, name.find('.'));
    std::size_t start = part.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(part[start - 1]))) --start;
    if (start == part.size()) return -1;
    std::int64_t value = 0;
    for (std::size_t i = start; i < part.size(); ++i) {
        value = value * 10 + (part[i] - '0');
        // Testing after each digit also keeps the 64-bit value itself from overflowing on a long
        // run of digits.
        if (value > INT32_MAX) return -1;
    }
    return static_cast<std::int32_t>(value);
}

void FindSequenceRange(int layer, int slot, bool sequenceOn) {
    const std::string& name = LoadedImageFile(layer, slot);
    const std::int32_t first = sequenceOn ? SequenceNumberOfName(name) : -1;
    // -1 in both fields marks a slot that is not a sequence; LoadAnimatedBitmapFrames skips it.
    LoadedImageSequenceFirst(layer, slot) = first;
    LoadedImageSequenceLast(layer, slot) = first;
    if (first < 0) return;
    const std::string folder = BitmapSearchFolder(LoadedImageFolder(layer, slot));
    // 64 bits let n step past INT32_MAX and end the loop without overflow.
    std::int64_t n = std::int64_t{first} + 1;
    for (; n <= INT32_MAX; ++n) {
        const auto k = static_cast<std::int32_t>(n);
        // Two namings are tried because the number can gain a digit. From "img009", 10 replaces
        // two characters and gives "img010"; from "img9" that would give "im10", so the first
        // number's width, one, is tried too and gives "img10". The first gap ends the sequence:
        // with 7, 8 and 10 on disk, the last is 8.
        if (!plat::IsRegularFile(SequenceFramePath(folder, name, DecimalDigits(k), k)) &&
            !plat::IsRegularFile(SequenceFramePath(folder, name, DecimalDigits(first), k)))
            break;
    }
    LoadedImageSequenceLast(layer, slot) = static_cast<std::int32_t>(n - 1);
}

namespace {

// The existing file of a sequence's number: zero-padded rule first, then the
// rule of the given digit count; empty when neither exists.
std::string FindFrameFile(const std::string& folder, const std::string& name, int otherDigits,
                          std::int32_t number) {
    std::string path = SequenceFramePath(folder, name, DecimalDigits(number), number);
    if (plat::IsRegularFile(path)) return path;
    path = SequenceFramePath(folder, name, otherDigits, number);
    if (plat::IsRegularFile(path)) return path;
    return {};
}

// The alpha picture of a sequence frame: the alpha file's own frame of the same
// number when it is a sequence and that frame exists, else the plain alpha file.
std::string AlphaFramePath(const std::string& folder, const std::string& alphaName, std::int32_t number) {
    const std::int32_t a = SequenceNumberOfName(alphaName);
    // The alpha file's own digit count serves as the second rule, since its name may be padded
    // differently from the picture's.
    if (a >= 0) {
        std::string path = FindFrameFile(folder, alphaName, DecimalDigits(a), number);
        if (!path.empty()) return path;
    }
    return folder + alphaName;
}

// Every object entry of the layer that names the old block gets the new one (or
// nothing when the reload failed).
void PassOnBlock(int layer, std::int32_t oldHandle, std::int32_t newHandle, std::int16_t w, std::int16_t h) {
    const int last = LoadedBitmapPixels.Upper(1);
    for (int o = 0; o <= last; ++o) {
        if (LoadedBitmapPixels(layer, o) != oldHandle) continue;
        LoadedBitmapPixels(layer, o) = newHandle;
        // After a failed reload the entries keep their old width and height beside the zero
        // handle.
        if (newHandle) {
            LoadedBitmapWidth(layer, o) = w;
            LoadedBitmapHeight(layer, o) = h;
        }
    }
}

void SwapSlotFrame(int layer, int slot, std::int32_t frame) {
    const std::int32_t first = LoadedImageSequenceFirst(layer, slot);
    const std::int64_t count = std::int64_t{LoadedImageSequenceLast(layer, slot)} - first + 1;
    if (count < 1) return;
    // Frames count from 1 and wrap both ways; adding count before the second remainder lifts
    // negative results. For files 5 to 8, frame 6 gives step 1 and file 6, while frame 0 gives
    // step 3 and file 8.
    const std::int64_t step = ((std::int64_t{frame} - 1) % count + count) % count;
    const auto number = static_cast<std::int32_t>(first + step);
    const std::string& name = LoadedImageFile(layer, slot);
    const std::string folder = BitmapSearchFolder(LoadedImageFolder(layer, slot));
    const std::string path = FindFrameFile(folder, name, DecimalDigits(first), number);
    if (path.empty()) return;  // a missing frame keeps the current picture

    const std::int16_t owner = LoadedImageOwner(layer, slot);
    const std::int32_t oldHandle = LoadedImageBuffer(layer, slot);
    // The old block goes only once a replacement file is known to exist. Its handle value is kept,
    // as PassOnBlock needs it to find the sharing entries.
    ReleasePictureBlock(oldHandle);
    // The error flag is cleared so that it reports this load alone, then merged back at the end so
    // an earlier error is not lost.
    const std::uint8_t errorBefore = BitmapLoadError[0];
    BitmapLoadError[0] = 0;
    CurrentFilePath = path;
    BitmapLayerIndex = static_cast<std::int16_t>(layer);
    LoadedBitmapPixels(layer, owner) = 0;
    LoadBitmapLayerImage(owner);
    if (!BitmapLoadError[0] && BitmapLayerTable(layer, owner).AlphaOn) {
        CurrentFilePath = AlphaFramePath(folder, BitmapLayerAlphaFile(layer, owner), number);
        LoadAlphaImage(owner, LoadedImageFolder(layer, slot));
    }
    // The flag is read after the alpha load, so a failed alpha picture rejects the whole frame.
    const bool ok = !BitmapLoadError[0] && PictureBlockData(LoadedBitmapPixels(layer, owner));
    const std::int32_t newHandle = ok ? LoadedBitmapPixels(layer, owner) : 0;
    if (!ok) {
        // Whatever was read for the failed frame goes too; nothing keeps naming it.
        ReleasePictureBlock(LoadedBitmapPixels(layer, owner));
        LoadedBitmapPixels(layer, owner) = 0;
    }
    LoadedImageBuffer(layer, slot) = newHandle;
    PassOnBlock(layer, oldHandle, newHandle, LoadedBitmapWidth(layer, owner), LoadedBitmapHeight(layer, owner));
    if (ok && LoadedImageReduce(layer, slot) && !errorBefore)
        BuildReducedCopies(static_cast<std::int16_t>(layer), static_cast<std::int16_t>(slot));
    BitmapLoadError[0] |= errorBefore;
}

}  // namespace

// BitmapPathPreset stays 255 during all the swaps, which set CurrentFilePath themselves, and ends
// at 0 whatever it was before.
void LoadAnimatedBitmapFrames(std::int32_t frame) {
    BitmapPathPreset = 255;
    for (int layer = 0; layer <= BitmapLayerLast; ++layer)
        for (int slot = 1; slot <= LoadedImageCount[layer]; ++slot)
            if (LoadedImageSequenceFirst(layer, slot) >= 0) SwapSlotFrame(layer, slot, frame);
    BitmapPathPreset = 0;
}
