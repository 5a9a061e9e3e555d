// PNG through libpng. Errors inside libpng return here by longjmp: the functions that call
// setjmp keep every value that must survive it outside their own frame (in a PngJob), and no
// C++ object with a destructor lives in a frame that longjmp crosses.
#include "platform/image/codec.h"
#include "platform/image/imaging.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace plat::image {

namespace {

struct PngJob {
    Bytes in{nullptr, 0};
    std::size_t pos = 0;
    bool truncated = false;
    int error = kImageOk;
    png_bytep* rows = nullptr;
    // Writing: a growing malloc block (libpng callbacks must not throw).
    std::uint8_t* outData = nullptr;
    std::size_t outSize = 0, outCapacity = 0;
    bool outOfMemory = false;
};

void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep out, png_size_t length) {
    PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (job->in.size - job->pos < length) {
        job->truncated = true;
        png_error(png, "truncated");
    }
    std::memcpy(out, job->in.data + job->pos, length);
    job->pos += length;
}

void WriteData(png_structp png, png_bytep data, png_size_t length) {
    PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (job->outCapacity - job->outSize < length) {
        std::size_t cap = job->outCapacity ? job->outCapacity : 4096;
        while (cap - job->outSize < length) cap *= 2;
        void* grown = std::realloc(job->outData, cap);
        if (!grown) {
            job->outOfMemory = true;
            png_error(png, "out of memory");
        }
        job->outData = static_cast<std::uint8_t*>(grown);
        job->outCapacity = cap;
    }
    std::memcpy(job->outData + job->outSize, data, length);
    job->outSize += length;
}
void FlushData(png_structp) {}

std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Walks the chunks up to IEND: one that claims more bytes than the file has left means the
// file is cut short, found here before the library reserves memory for the claimed length.
int CheckChunkLengths(Bytes in) {
    std::size_t pos = 8;
    while (in.size - pos >= 8) {
        const std::uint32_t length = Be32(in.data + pos);
        if (length > PNG_UINT_31_MAX) return kImageCorrupt;
        if (in.size - pos - 8 < std::size_t(length) + 4) return kImageTruncated;
        if (std::memcmp(in.data + pos + 4, "IEND", 4) == 0) return kImageOk;
        pos += 12 + std::size_t(length);
    }
    return kImageTruncated;
}

// Decodes into pic; every exit path leaves cleanup to the caller's PngJob and png structs.
int Decode(png_structp png, png_infop info, PngJob* job, Picture* pic, bool dimsOnly) {
    if (setjmp(png_jmpbuf(png))) {
        if (job->error) return job->error;
        return job->truncated ? kImageTruncated : kImageCorrupt;
    }
    png_set_read_fn(png, job, ReadData);
    // The size rule is ours (CheckSize below); no chunk may take more memory than the whole
    // file holds (text and profiles that inflate beyond it are dropped).
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(png, job->in.size);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (int err = CheckSize(w, h)) return err;
    int bitDepth = png_get_bit_depth(png, info);
    int channels = png_get_channels(png, info);
    pic->width = static_cast<int>(w);
    pic->height = static_cast<int>(h);
    pic->bits = bitDepth * channels;
    if (dimsOnly) return kImageOk;

    int colorType = png_get_color_type(png, info);
    png_set_expand(png);  // palette to RGB, low bit depths to 8, transparency to alpha
    png_set_scale_16(png);  // 16 bits to 8, rounded to the nearest
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    int outChannels = png_get_channels(png, info);
    if (outChannels != 3 && outChannels != 4) return kImageUnsupported;
    if (int err = AllocatePicture(*pic, pic->width, pic->height, outChannels)) {
        job->error = err;
        return err;
    }
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!job->rows) return kImageNoMemory;
    for (png_uint_32 y = 0; y < h; ++y) job->rows[y] = pic->pixels + std::size_t(y) * w * outChannels;
    png_read_image(png, job->rows);
    png_read_end(png, nullptr);
    return kImageOk;
}

int Encode(png_structp png, png_infop info, PngJob* job, const std::uint8_t* rgb, int width, int height) {
    if (setjmp(png_jmpbuf(png))) return job->outOfMemory ? kImageNoMemory : kImageWriteFailed;
    png_set_write_fn(png, job, WriteData, FlushData);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!job->rows) return kImageNoMemory;
    for (int y = 0; y < height; ++y)
        job->rows[y] = const_cast<png_bytep>(rgb + std::size_t(y) * width * 3);
    png_write_image(png, job->rows);
    png_write_end(png, info);
    return kImageOk;
}

}  // namespace

int DecodePng(Bytes in, Picture& pic, bool dimsOnly) {
    if (in.size < 8) return kImageTruncated;
    if (png_sig_cmp(in.data, 0, 8) != 0) return kImageNotFormat;
    if (dimsOnly) {
        // The size stands in the header chunk that every file begins with.
        if (in.size < 33) return kImageTruncated;
        if (std::memcmp(in.data + 12, "IHDR", 4) != 0) return kImageCorrupt;
        std::uint32_t w = Be32(in.data + 16), h = Be32(in.data + 20);
        int depth = in.data[24], colourType = in.data[25];
        static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF || colourType > 6 || !kChannels[colourType]) return kImageCorrupt;
        if (int err = CheckSize(w, h)) return err;
        pic.width = static_cast<int>(w);
        pic.height = static_cast<int>(h);
        pic.bits = depth * kChannels[colourType];
        return kImageOk;
    }
    if (int err = CheckChunkLengths(in)) return err;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return kImageNoMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return kImageNoMemory;
    }
    PngJob job;
    job.in = in;
    int err = Decode(png, info, &job, &pic, dimsOnly);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(job.rows);
    return err;
}

int EncodePng(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return kImageNoMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return kImageNoMemory;
    }
    PngJob job;
    int err = Encode(png, info, &job, rgb, width, height);
    png_destroy_write_struct(&png, &info);
    if (!err) err = AppendEncoded(out, job.outData, job.outSize);
    std::free(job.rows);
    std::free(job.outData);
    return err;
}

}  // namespace plat::image
