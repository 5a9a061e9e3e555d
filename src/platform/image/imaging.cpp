// The imaging library's handles, error number and per-format entry points.
#include "platform/image/imaging.h"

#include "platform/image/codec.h"
#include "platform/sys/paths.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace plat {

// Holds no read position: every decode starts from the first byte, so one source can serve a size
// query and then a read.
struct ImageSource {
    std::vector<std::uint8_t> bytes;
};

// Owns the open file until ISCloseDest. failed remembers a short write, so that closing reports it
// even if the caller ignored the writer's result.
struct ImageDest {
    std::FILE* file = nullptr;
    bool failed = false;
};

namespace {

// One number per thread, so a failure on one thread does not disturb another. Successful calls do
// not reset it, so it is meaningful only right after a call that failed.
thread_local int lastError = kImageOk;

// The 0 converts to false as well, so functions returning int or bool can return this call
// directly.
int Fail(int error) {
    lastError = error;
    return 0;
}

// A view, not a copy: it is valid only while the source exists and its vector is unchanged.
image::Bytes BytesOf(const ImageSource* s) { return {s->bytes.data(), s->bytes.size()}; }

using Decoder = int (*)(image::Bytes, image::Picture&, bool);
// Gives nullptr for Unknown, which callers must check before calling the result.
Decoder DecoderOf(ImageFormat f) {
    switch (f) {
        case ImageFormat::Bmp: return image::DecodeBmp;
        case ImageFormat::Jpg: return image::DecodeJpg;
        case ImageFormat::Png: return image::DecodePng;
        case ImageFormat::Pcx: return image::DecodePcx;
        case ImageFormat::Tga: return image::DecodeTga;
        default: return nullptr;
    }
}

// Decodes into pic with the given channel count (3 or 4); the error number, 0 on success.
int DecodeTo(ImageSource* source, ImageFormat format, image::Picture& pic, int channels, bool& hadAlpha) {
    Decoder decode = DecoderOf(format);
    if (!source || !decode) return kImageBadArgument;
    int err;
    try {
        err = decode(BytesOf(source), pic, false);
    } catch (const std::bad_alloc&) {
        // Running out of memory inside a decoder becomes an error number here, so the exception
        // does not reach the library's caller.
        err = kImageNoMemory;
    }
    if (err) return err;
    // Recorded before the conversion below changes pic.channels. It reflects what the decoder
    // left, so a picture reduced by DropUnusedAlpha counts as having no alpha.
    hadAlpha = pic.channels == 4;
    if (pic.channels == channels) return kImageOk;
    const std::size_t n = std::size_t(pic.width) * pic.height;
    auto* out = static_cast<std::uint8_t*>(std::malloc(n * channels));
    if (!out) return kImageNoMemory;
    for (std::size_t i = 0; i < n; ++i) {
        // Three bytes are copied whichever way the conversion goes: 4 to 3 channels leaves the
        // alpha behind without blending, 3 to 4 gets an opaque alpha below.
        std::memcpy(out + i * channels, pic.pixels + i * pic.channels, 3);
        if (channels == 4) out[i * 4 + 3] = 255;
    }
    std::free(pic.pixels);
    // The new block goes back into pic, which stays the owner until Release. If the malloc above
    // fails, pic still holds the old block and its destructor frees it.
    pic.pixels = out;
    pic.channels = channels;
    return kImageOk;
}

bool ArgsOk(const std::uint8_t* rgb, int w, int h) {
    return rgb && image::SizeOk(w, h);
}

// A full count from fwrite may still mean buffered data, so a full disk can show up only when
// ISCloseDest closes the file.
int Write(ImageDest* dest, const std::vector<std::uint8_t>& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), dest->file) != bytes.size()) {
        dest->failed = true;
        return Fail(kImageWriteFailed);
    }
    return 1;
}

// Shared path of the writers: check the arguments, encode the whole picture into memory, then
// write it at once. When encoding fails, nothing from this call reaches the file. The arguments
// are checked before encode runs, so the encoders get a non-null buffer and a size within the
// limits.
template <class Encode>
int EncodeAndWrite(ImageDest* dest, const std::uint8_t* rgb, int w, int h, Encode encode) {
    if (!dest || !dest->file || !ArgsOk(rgb, w, h)) return Fail(kImageBadArgument);
    std::vector<std::uint8_t> bytes;
    int err;
    try {
        err = encode(bytes);
    } catch (const std::bad_alloc&) {
        err = kImageNoMemory;
    }
    if (err) return Fail(err);
    return Write(dest, bytes);
}

}  // namespace

namespace image {
// Can be called on a picture that already has pixels; the old block is freed. A refused size
// returns before that and leaves pic untouched.
int AllocatePicture(Picture& pic, int width, int height, int channels) {
    if (int err = CheckSize(width, height)) return err;
    std::free(pic.pixels);
    // Zeroed memory, so pixels a decoder never fills come out as 0. CheckSize has limited the
    // product to 2^27 pixels, so even 4 channels need at most 2^29 bytes.
    pic.pixels = static_cast<std::uint8_t*>(std::calloc(std::size_t(width) * height, channels));
    if (!pic.pixels) return kImageNoMemory;
    pic.width = width;
    pic.height = height;
    pic.channels = channels;
    return kImageOk;
}

// One non-zero fourth byte anywhere keeps the alpha channel; only when the whole picture has zeros
// there is it packed to 3 channels.
void DropUnusedAlpha(Picture& pic) {
    if (pic.channels != 4) return;
    const std::size_t n = std::size_t(pic.width) * pic.height;
    for (std::size_t i = 0; i < n; ++i)
        if (pic.pixels[i * 4 + 3] != 0) return;
    // Packs in place from the front. Pixel 1 moves from bytes 4-6 to 3-5, which overlap, hence
    // memmove; the destination never passes the source, so unread pixels stay intact. The block
    // keeps its allocated size.
    for (std::size_t i = 0; i < n; ++i) std::memmove(pic.pixels + i * 3, pic.pixels + i * 4, 3);
    pic.channels = 3;
}

void AppendBgrRowsBottomUp(const std::uint8_t* rgb, int width, int height, std::size_t stride,
                           std::vector<std::uint8_t>& out) {
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* src = rgb + std::size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            out.push_back(src[x * 3 + 2]);
            out.push_back(src[x * 3 + 1]);
            out.push_back(src[x * 3]);
        }
        // A width of 5 gives 15 colour bytes, so a stride of 16 adds one zero; a stride equal to
        // width * 3 adds none.
        for (std::size_t p = std::size_t(width) * 3; p < stride; ++p) out.push_back(0);
    }
}

// Reports lack of memory as a number instead of an exception, so the caller needs no handler of
// its own around the append.
int AppendEncoded(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size) {
    try {
        out.insert(out.end(), data, data + size);
    } catch (const std::bad_alloc&) {
        return kImageNoMemory;
    }
    return kImageOk;
}
}  // namespace image

int ISGetLastError() { return lastError; }
void ISSetLastError(int error) { lastError = error; }

const char* ISErrorName(int error) {
    // Indexed by the error number, so the order must match ImageError. A new error needs a text
    // here and a larger kImageErrorCount; a missing text would leave a null pointer.
    static const char* const kNames[kImageErrorCount] = {
        "no error", "cannot open the file", "cannot create the file", "the file is truncated",
        "not a picture of this format", "unsupported picture variant", "damaged picture data",
        "not enough memory", "invalid argument", "writing the file failed", "bitmap operation failed"};
    return error >= 0 && error < kImageErrorCount ? kNames[error] : "unknown error";
}

ImageFormat ImageFormatOfPath(std::string_view path) {
    if (path.size() < 3) return ImageFormat::Unknown;
    // No dot is looked for: "photo.png" gives "PNG", while "photo.jpeg" gives "PEG" and ends as
    // Unknown.
    std::string ext(path.substr(path.size() - 3));
    // toupper is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the cast to unsigned char.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == "BMP") return ImageFormat::Bmp;
    if (ext == "JPG") return ImageFormat::Jpg;
    if (ext == "PNG") return ImageFormat::Png;
    if (ext == "PCX") return ImageFormat::Pcx;
    if (ext == "TGA") return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

ImageSource* ISOpenFileSource(std::string_view path) {
    std::string p = ResolvePath(path);
    // An empty result from ResolvePath is treated like a file that cannot be opened.
    std::FILE* f = p.empty() ? nullptr : std::fopen(p.c_str(), "rb");
    if (!f) {
        Fail(kImageOpenFailed);
        return nullptr;
    }
    // A failed allocation does not return at once: ok becomes false, the read loop is skipped, and
    // the common exit below closes the file.
    ImageSource* s = new (std::nothrow) ImageSource;
    bool ok = s != nullptr;
    try {
        std::uint8_t buf[65536];
        std::size_t n;
        while (ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0) s->bytes.insert(s->bytes.end(), buf, buf + n);
        // fread returns 0 both at the end of the file and on an error; ferror tells them apart, so
        // a partly read file is not passed on as complete.
        ok = ok && !std::ferror(f);
    } catch (const std::bad_alloc&) {
        delete s;
        std::fclose(f);
        Fail(kImageNoMemory);
        return nullptr;
    }
    std::fclose(f);
    if (!ok) {
        // s is tested before it is deleted: null means the source could not be allocated,
        // otherwise reading failed.
        Fail(s ? kImageOpenFailed : kImageNoMemory);
        delete s;
        return nullptr;
    }
    return s;
}

ImageSource* ISOpenMemorySource(const void* data, std::size_t size) {
    // A null pointer is accepted with size 0 and gives an empty source.
    if (!data && size) {
        Fail(kImageBadArgument);
        return nullptr;
    }
    ImageSource* s = new (std::nothrow) ImageSource;
    try {
        if (s) s->bytes.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    } catch (const std::bad_alloc&) {
        delete s;
        s = nullptr;
    }
    if (!s) Fail(kImageNoMemory);
    return s;
}

void ISCloseSource(ImageSource* source) { delete source; }

ImageDest* ISOpenFileDest(std::string_view path) {
    std::string p = ResolvePath(path);
    // Mode "wb" empties an existing file at once, before any picture has been encoded.
    std::FILE* f = p.empty() ? nullptr : std::fopen(p.c_str(), "wb");
    if (!f) {
        Fail(kImageCreateFailed);
        return nullptr;
    }
    ImageDest* d = new (std::nothrow) ImageDest;
    if (!d) {
        std::fclose(f);
        Fail(kImageNoMemory);
        return nullptr;
    }
    d->file = f;
    return d;
}

bool ISCloseDest(ImageDest* dest) {
    if (!dest) return false;
    bool ok = !dest->failed;
    // fclose flushes the remaining buffer, so its result counts towards success. The file is
    // closed and dest deleted even after a failed write, so the handle must not be used again.
    if (dest->file && std::fclose(dest->file) != 0) ok = false;
    delete dest;
    if (!ok) Fail(kImageWriteFailed);
    return ok;
}

std::uint8_t* ISReadToRGB(ImageSource* source, ImageFormat format, int& width, int& height) {
    image::Picture pic;
    bool hadAlpha = false;
    if (int err = DecodeTo(source, format, pic, 3, hadAlpha)) {
        Fail(err);
        return nullptr;
    }
    width = pic.width;
    height = pic.height;
    // Release takes the block out of pic; otherwise its destructor would free the buffer being
    // returned.
    return pic.Release();
}

std::uint8_t* ISReadToRGBA(ImageSource* source, ImageFormat format, int& width, int& height, bool& hasAlpha) {
    image::Picture pic;
    if (int err = DecodeTo(source, format, pic, 4, hasAlpha)) {
        Fail(err);
        return nullptr;
    }
    width = pic.width;
    height = pic.height;
    return pic.Release();
}

std::uint8_t* ISReadBMPToRGB(ImageSource* s, int& w, int& h) { return ISReadToRGB(s, ImageFormat::Bmp, w, h); }
std::uint8_t* ISReadJPGToRGB(ImageSource* s, int& w, int& h) { return ISReadToRGB(s, ImageFormat::Jpg, w, h); }
std::uint8_t* ISReadPNGToRGB(ImageSource* s, int& w, int& h) { return ISReadToRGB(s, ImageFormat::Png, w, h); }
std::uint8_t* ISReadPCXToRGB(ImageSource* s, int& w, int& h) { return ISReadToRGB(s, ImageFormat::Pcx, w, h); }
std::uint8_t* ISReadTGAToRGB(ImageSource* s, int& w, int& h) { return ISReadToRGB(s, ImageFormat::Tga, w, h); }

// Runs the same decoder as the readers, with dimsOnly set. The outputs are assigned only after it
// succeeds.
bool ISGetDims(ImageSource* source, ImageFormat format, int& width, int& height, int& bits) {
    Decoder decode = DecoderOf(format);
    if (!source || !decode) return Fail(kImageBadArgument);
    image::Picture pic;
    int err;
    try {
        err = decode(BytesOf(source), pic, true);
    } catch (const std::bad_alloc&) {
        err = kImageNoMemory;
    }
    if (err) return Fail(err);
    width = pic.width;
    height = pic.height;
    bits = pic.bits;
    return true;
}

bool ISGetBMPDims(ImageSource* s, int& w, int& h, int& b) { return ISGetDims(s, ImageFormat::Bmp, w, h, b); }
bool ISGetJPGDims(ImageSource* s, int& w, int& h, int& b) { return ISGetDims(s, ImageFormat::Jpg, w, h, b); }
bool ISGetPNGDims(ImageSource* s, int& w, int& h, int& b) { return ISGetDims(s, ImageFormat::Png, w, h, b); }
bool ISGetPCXDims(ImageSource* s, int& w, int& h, int& b) { return ISGetDims(s, ImageFormat::Pcx, w, h, b); }
bool ISGetTGADims(ImageSource* s, int& w, int& h, int& b) { return ISGetDims(s, ImageFormat::Tga, w, h, b); }

int ISWriteRGBToBMP(ImageDest* d, const std::uint8_t* rgb, int w, int h) {
    // The lambda captures by reference, which is fine because EncodeAndWrite calls it before
    // returning and does not keep it.
    return EncodeAndWrite(d, rgb, w, h, [&](std::vector<std::uint8_t>& out) { return image::EncodeBmp(rgb, w, h, out); });
}
int ISWriteRGBToPCX(ImageDest* d, const std::uint8_t* rgb, int w, int h) {
    return EncodeAndWrite(d, rgb, w, h, [&](std::vector<std::uint8_t>& out) { return image::EncodePcx(rgb, w, h, out); });
}
int ISWriteRGBToTGA(ImageDest* d, const std::uint8_t* rgb, int w, int h) {
    return EncodeAndWrite(d, rgb, w, h, [&](std::vector<std::uint8_t>& out) { return image::EncodeTga(rgb, w, h, out); });
}
int ISWriteRGBToJPG(ImageDest* d, const std::uint8_t* rgb, int w, int h, int quality, int option) {
    return EncodeAndWrite(d, rgb, w, h, [&](std::vector<std::uint8_t>& out) {
        return image::EncodeJpg(rgb, w, h, quality, option != 0, out);
    });
}
int ISWriteRGBToPNG(ImageDest* d, const std::uint8_t* rgb, int w, int h, int, int) {
    return EncodeAndWrite(d, rgb, w, h, [&](std::vector<std::uint8_t>& out) { return image::EncodePng(rgb, w, h, out); });
}

// Forwards to the per-format writers, which check the arguments. jpgQuality matters only for Jpg,
// where the option 1 asks for optimised Huffman tables.
int ISWriteRGB(ImageDest* dest, ImageFormat format, const std::uint8_t* rgb, int w, int h, int jpgQuality) {
    switch (format) {
        case ImageFormat::Bmp: return ISWriteRGBToBMP(dest, rgb, w, h);
        case ImageFormat::Jpg: return ISWriteRGBToJPG(dest, rgb, w, h, jpgQuality, 1);
        case ImageFormat::Png: return ISWriteRGBToPNG(dest, rgb, w, h, 0, 0);
        case ImageFormat::Pcx: return ISWriteRGBToPCX(dest, rgb, w, h);
        case ImageFormat::Tga: return ISWriteRGBToTGA(dest, rgb, w, h);
        default: return Fail(kImageBadArgument);
    }
}

void ISFree(void* buffer) { std::free(buffer); }

}  // namespace plat
