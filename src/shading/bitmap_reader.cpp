// Reading one layer's picture (and its alpha picture) into a pixel block, the
// folder search, and the reduced copies of a block.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "model/material_records.h"
#include "model/object_columns.h"
#include "model/program_paths.h"
#include "platform/image/imaging.h"
#include "platform/sys/paths.h"
#include "shading/picture_blocks.h"
#include "shading/render_bitmaps.h"
#include "ui/messages.h"

namespace {

// Frees a malloc'd buffer when it goes out of scope, unless released.
class BufferGuard {
public:
    explicit BufferGuard(std::uint8_t* p = nullptr) : p_(p) {}
    // A copy would free the same buffer a second time, so copying is ruled out.
    BufferGuard(const BufferGuard&) = delete;
    BufferGuard& operator=(const BufferGuard&) = delete;
    ~BufferGuard() { std::free(p_); }
    std::uint8_t* get() const { return p_; }
    // Hands the buffer to the caller, who must free it or pass it on; the destructor then frees
    // null, which does nothing.
    std::uint8_t* release() {
        std::uint8_t* p = p_;
        p_ = nullptr;
        return p;
    }
    // The old buffer goes first, so p must not be the one already held.
    void reset(std::uint8_t* p) {
        std::free(p_);
        p_ = p;
    }

private:
    std::uint8_t* p_;
};

// RenderStillImage tests bit 0 of this value and leaves out the picture when it is set.
void SetLoadError() { BitmapLoadError[0] = 255; }

// The imaging library's reason, under the name of the picture being read (CurrentFilePath).
void FailWithLibraryMessage() {
    QueueImageFileMessage(CurrentFilePath);
    SetLoadError();
}

void FailWithLibraryMessage(int error) {
    // The reason is stored first because the message is built from the library's last error.
    plat::ISSetLastError(error);
    FailWithLibraryMessage();
}

void FailOutOfMemory() {
    QueueOutOfMemoryMessage();
    SetLoadError();
}

// A plain carrier without a destructor: whoever receives a filled one has to free rgb or hand it
// on.
struct Picture {
    std::uint8_t* rgb = nullptr;  // malloc'd, width x height x 3
    int width = 0, height = 0;
};

// Opens the file at CurrentFilePath by its extension and reads it whole (or only
// its size into ImageDimsWidth and ImageDimsHeight). False, with the message
// queued and the error set, when it cannot be read.
bool ReadPictureFile(bool sizeOnly, Picture& out) {
    const plat::ImageFormat format = plat::ImageFormatOfPath(CurrentFilePath);
    if (format == plat::ImageFormat::Unknown) {
        QueueImageFormatMessage();
        SetLoadError();
        return false;
    }
    plat::ImageSource* source = plat::ISOpenFileSource(CurrentFilePath);
    if (!source) {
        FailWithLibraryMessage();
        return false;
    }
    if (sizeOnly) {
        int w = 0, h = 0, bits = 0;
        const bool ok = plat::ISGetDims(source, format, w, h, bits);
        // Closed before the result is looked at, so the failing path does not leak the source.
        plat::ISCloseSource(source);
        if (!ok) {
            FailWithLibraryMessage();
            return false;
        }
        // In this mode `out` stays untouched and holds no pixels.
        ImageDimsWidth = w;
        ImageDimsHeight = h;
        return true;
    }
    int w = 0, h = 0;
    std::uint8_t* rgb = plat::ISReadToRGB(source, format, w, h);
    plat::ISCloseSource(source);
    if (!rgb) {
        FailWithLibraryMessage();
        return false;
    }
    // The library has already reported success at this point, so the buffer must be freed here and
    // an error supplied by hand, or the message would have no matching reason.
    if (w < 1 || h < 1 || w > BitmapSizeLimit || h > BitmapSizeLimit) {
        std::free(rgb);
        FailWithLibraryMessage(plat::kImageBadArgument);
        return false;
    }
    out = Picture{rgb, w, h};
    return true;
}

}  // namespace

std::string BitmapSearchFolder(int index) {
    if (index < 0 || index >= static_cast<int>(BitmapSearchPaths.size())) return {};
    const std::string& entry = BitmapSearchPaths[index];
    // Keeps the part up to and including the last separator: "maps\wood.bmp" gives "maps\". An
    // entry without a separator gives an empty string, as does an index outside the table.
    const std::size_t cut = entry.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : entry.substr(0, cut + 1);
}

bool FindBitmapFile(std::int16_t layer, std::int16_t object, std::string& path) {
    const std::string& name = BitmapLayerFile(layer, object);
    if (name.empty()) return false;
    const bool hasProject = BitmapSearchPaths.size() > 4 && !BitmapSearchPaths[4].empty();
    // The order is the priority: a file in folder 4 hides one of the same name in folders 0 to 3.
    // `path` and BitmapFoundFolder change on a hit and are left alone otherwise.
    const int order[] = {4, 0, 1, 2, 3};
    for (int index : order) {
        if (index == 4 && !hasProject) continue;
        const std::string folder = BitmapSearchFolder(index);
        if (folder.empty()) continue;  // a folder-less entry names no place to look
        const std::string candidate = folder + name;
        if (plat::IsRegularFile(candidate)) {
            path = candidate;
            BitmapFoundFolder = static_cast<std::int16_t>(index);
            return true;
        }
    }
    return false;
}

void LoadBitmapLayerImage(std::int16_t object) {
    const int layer = BitmapLayerIndex;
    if (layer < 0 || layer > BitmapLayerLast) return;
    // With BitmapPathPreset the caller has already put the full path into CurrentFilePath;
    // otherwise the search fills it in.
    if (!BitmapPathPreset && !FindBitmapFile(static_cast<std::int16_t>(layer), object, CurrentFilePath)) {
        QueueImageNotFoundMessage(BitmapLayerFile(layer, object));
        SetLoadError();
        return;
    }
    Picture picture;
    if (!ReadPictureFile(LoadImageSizeOnly != 0, picture)) return;
    if (LoadImageSizeOnly) return;
    // The cast on the first factor makes the whole product size_t, so large pictures do not
    // overflow int.
    const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * 3;
    const std::int32_t handle = AdoptPictureBlock(picture.rgb, size);
    if (!handle) {
        FailOutOfMemory();
        return;
    }
    RenderBitmapsHeld = 255;
    // The tables are written after every check has passed, so a failed load leaves the earlier
    // entries as they were.
    LoadedBitmapPixels(layer, object) = handle;
    LoadedBitmapWidth(layer, object) = static_cast<std::int16_t>(picture.width);
    LoadedBitmapHeight(layer, object) = static_cast<std::int16_t>(picture.height);
}

void LoadAlphaImage(std::int16_t object, std::int16_t folder) {
    // The layer's colour picture must be loaded before this call, since the alpha picture is
    // scaled to its size and merged into its block.
    const int layer = BitmapLayerIndex;
    if (layer < 0 || layer > BitmapLayerLast) return;
    const std::string& alphaName = BitmapLayerAlphaFile(layer, object);
    // The alpha picture is looked for in the one given folder; there is no search through the
    // others.
    if (!BitmapPathPreset) CurrentFilePath = BitmapSearchFolder(folder) + alphaName;
    if (!plat::IsRegularFile(CurrentFilePath)) {
        QueueImageNotFoundMessage(alphaName);
        SetLoadError();
        return;
    }
    const std::int32_t handle = LoadedBitmapPixels(layer, object);
    const std::uint8_t* colour = PictureBlockData(handle);
    const int w = LoadedBitmapWidth(layer, object), h = LoadedBitmapHeight(layer, object);
    const std::size_t pixels = static_cast<std::size_t>(w) * h;
    // Three bytes per pixel are read from the colour block further down, so a missing or short
    // block has to stop here.
    if (!colour || w < 1 || h < 1 || PictureBlockSize(handle) < pixels * 3) {
        FailWithLibraryMessage(plat::kImageBadArgument);
        return;
    }
    Picture read;
    if (!ReadPictureFile(false, read)) return;
    BufferGuard alpha(read.rgb);
    if (read.width != w || read.height != h) {
        BufferGuard scaled(AllocatePictureBuffer(pixels * 3));
        if (!scaled.get()) {
            FailOutOfMemory();
            return;
        }
        // An alpha picture of another size is brought to the colour picture's size, because the
        // two are merged pixel by pixel.
        if (!plat::ISResizeFilterImage(alpha.get(), read.width, read.height, scaled.get(), w, h, 3, 5)) {
            FailWithLibraryMessage();
            return;
        }
        // The guard now owns the scaled pixels, and the picture as read is freed.
        alpha.reset(scaled.release());
    }
    // One byte per pixel for the grey values and four for the result: 256 x 256 takes 65,536 and
    // 262,144 bytes.
    BufferGuard grey(AllocatePictureBuffer(pixels));
    BufferGuard rgba(AllocatePictureBuffer(pixels * 4));
    if (!grey.get() || !rgba.get()) {
        FailOutOfMemory();
        return;
    }
    // Grey values first, then the colours widened to four bytes, then the grey values put in as
    // the fourth. The chain stops at the first step that fails, and the colour block is still
    // unchanged then.
    if (!plat::ISRGBToGrayScale8Bit(alpha.get(), w, h, grey.get()) ||
        !plat::ISRGBToRGBA(colour, w, h, 0, rgba.get()) ||
        !plat::ISSetAlphaChannelInRGBA(rgba.get(), w, h, grey.get())) {
        FailWithLibraryMessage();
        return;
    }
    // The widened block takes the colour block's place under the same handle.
    ReplacePictureBlock(handle, rgba.release(), pixels * 4);
}

void BuildReducedCopies(std::int16_t layer, std::int16_t slot) {
    if (layer < 0 || layer > BitmapLayerLast || slot < 1 || slot > ImageSlotLast) return;
    const std::int32_t handle = LoadedImageBuffer(layer, slot);
    if (!PictureBlockData(handle)) return;
    // Width and height are filed under the object that owns the picture, not under the image slot.
    const int owner = LoadedImageOwner(layer, slot);
    const std::size_t w = LoadedBitmapWidth(layer, owner), h = LoadedBitmapHeight(layer, owner);
    const std::size_t b = BitmapLayerTable(layer, owner).AlphaOn ? 4 : 3;
    // Division by 4 rounds down, so a side of 3 would vanish without the lower limit of 1.
    const std::size_t w1 = std::max<std::size_t>(1, w / 4), h1 = std::max<std::size_t>(1, h / 4);
    const std::size_t w2 = std::max<std::size_t>(1, w1 / 4), h2 = std::max<std::size_t>(1, h1 / 4);
    // The copies follow the full picture in the same block. At 100 x 40 with 3 bytes per pixel the
    // parts are 12,000, 750 (25 x 10) and 36 bytes (6 x 2). FetchTexel repeats this arithmetic to
    // find them, so both must change together.
    const std::size_t s0 = w * h * b, s1 = w1 * h1 * b, s2 = w2 * h2 * b;
    // Only a block that holds exactly the full picture gets the copies.
    if (w < 1 || h < 1 || PictureBlockSize(handle) != s0) return;
    if (!GrowPictureBlock(handle, s0 + s1 + s2)) {
        FailOutOfMemory();
        return;
    }
    // Fetched again because growing may have moved the block. A second call for the same slot ends
    // at the size test above, since the block is now larger than s0.
    std::uint8_t* block = PictureBlockData(handle);
    const int bi = static_cast<int>(b);
    // The smaller copy is made from the larger one, so the two calls cannot change places.
    if (!plat::ISResizeFilterImage(block, int(w), int(h), block + s0, int(w1), int(h1), bi, 5) ||
        !plat::ISResizeFilterImage(block + s0, int(w1), int(h1), block + s0 + s1, int(w2), int(h2), bi, 5))
        FailWithLibraryMessage();
}
