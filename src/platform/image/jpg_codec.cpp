// JPEG through libjpeg. Errors inside libjpeg return here by longjmp: the functions that call
// setjmp keep every value that must survive it in a JpegJob outside their own frame, and no C++
// object with a destructor lives in a frame that longjmp crosses.
#include "platform/image/codec.h"
#include "platform/image/imaging.h"

#include <algorithm>
#include <cstdio>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace plat::image {

namespace {

struct JpegJob {
    jpeg_error_mgr mgr;  // first, so the library's pointer to it is a pointer to the job
    std::jmp_buf jump;
    int error = kImageOk;
    bool truncated = false;
    unsigned char* outData = nullptr;
    unsigned long outSize = 0;
    std::uint8_t* row = nullptr;
};

void OnError(j_common_ptr cinfo) {
    JpegJob* job = reinterpret_cast<JpegJob*>(cinfo->err);
    std::longjmp(job->jump, 1);
}

// The library only warns about damaged scan data and carries on with grey fill: those warnings
// end the decoding as the failure they are. Warnings about side data (an unknown JFIF revision,
// a bad colour profile) do not touch the pixels and pass.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    JpegJob* job = reinterpret_cast<JpegJob*>(cinfo->err);
    switch (cinfo->err->msg_code) {
        case JWRN_JPEG_EOF:
            job->truncated = true;
            std::longjmp(job->jump, 1);
        case JWRN_HIT_MARKER:
        case JWRN_EXTRANEOUS_DATA:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_PROGRESSION:
            job->error = kImageCorrupt;
            std::longjmp(job->jump, 1);
        default:
            break;
    }
}

// Huffman-coded scans spend at least one bit on each 8 x 8 block they carry, and every block
// of a picture's smallest component belongs to some scan: a file shorter than that cannot hold
// the picture its header declares. (Arithmetic coding has no such floor.)
bool DataCanHoldBlocks(const jpeg_decompress_struct* cinfo, std::size_t fileSize) {
    if (cinfo->arith_code) return true;
    std::uint64_t fewest = UINT64_MAX;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        fewest = std::min<std::uint64_t>(fewest, std::uint64_t(comp.width_in_blocks) * comp.height_in_blocks);
    }
    return fewest / 8 <= fileSize;
}

void Silent(j_common_ptr) {}

void SetUpErrors(JpegJob* job) {
    jpeg_std_error(&job->mgr);
    job->mgr.error_exit = OnError;
    job->mgr.emit_message = OnMessage;
    job->mgr.output_message = Silent;
}

int Decode(jpeg_decompress_struct* cinfo, JpegJob* job, Bytes in, Picture* pic, bool dimsOnly) {
    if (setjmp(job->jump)) {
        if (job->error) return job->error;
        return job->truncated ? kImageTruncated : kImageCorrupt;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, in.data, static_cast<unsigned long>(in.size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return kImageCorrupt;
    pic->width = static_cast<int>(cinfo->image_width);
    pic->height = static_cast<int>(cinfo->image_height);
    pic->bits = 8 * cinfo->num_components;
    if (int err = CheckSize(pic->width, pic->height)) return err;
    if (dimsOnly) return kImageOk;
    if (!DataCanHoldBlocks(cinfo, in.size)) return kImageTruncated;

    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(cinfo);
    if (int err = AllocatePicture(*pic, pic->width, pic->height, 3)) {
        job->error = err;
        return err;
    }
    job->row = static_cast<std::uint8_t*>(std::malloc(std::size_t(pic->width) * cinfo->output_components));
    if (!job->row) return kImageNoMemory;
    while (cinfo->output_scanline < cinfo->output_height) {
        std::uint8_t* out = pic->pixels + std::size_t(cinfo->output_scanline) * pic->width * 3;
        JSAMPROW rows[1] = {job->row};
        if (jpeg_read_scanlines(cinfo, rows, 1) != 1) return kImageCorrupt;
        if (cmyk) {
            // Files with CMYK are written by Adobe's programs with inverted values.
            for (int x = 0; x < pic->width; ++x) {
                const std::uint8_t* p = job->row + x * 4;
                for (int c = 0; c < 3; ++c) out[x * 3 + c] = static_cast<std::uint8_t>((p[c] * p[3] + 127) / 255);
            }
        } else {
            std::memcpy(out, job->row, std::size_t(pic->width) * 3);
        }
    }
    jpeg_finish_decompress(cinfo);
    return kImageOk;
}

int Encode(jpeg_compress_struct* cinfo, JpegJob* job, const std::uint8_t* rgb, int width, int height, int quality,
           bool optimize) {
    if (setjmp(job->jump)) return job->error ? job->error : kImageWriteFailed;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, &job->outData, &job->outSize);
    cinfo->image_width = width;
    cinfo->image_height = height;
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    cinfo->optimize_coding = optimize ? TRUE : FALSE;
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(rgb + std::size_t(cinfo->next_scanline) * width * 3)};
        jpeg_write_scanlines(cinfo, rows, 1);
    }
    jpeg_finish_compress(cinfo);
    return kImageOk;
}

}  // namespace

int DecodeJpg(Bytes in, Picture& pic, bool dimsOnly) {
    if (in.size < 3) return kImageTruncated;
    if (in.data[0] != 0xFF || in.data[1] != 0xD8 || in.data[2] != 0xFF) return kImageNotFormat;
    jpeg_decompress_struct cinfo{};
    JpegJob job;
    cinfo.err = &job.mgr;
    SetUpErrors(&job);
    int err = Decode(&cinfo, &job, in, &pic, dimsOnly);
    jpeg_destroy_decompress(&cinfo);
    std::free(job.row);
    return err;
}

int EncodeJpg(const std::uint8_t* rgb, int width, int height, int quality, bool optimize,
              std::vector<std::uint8_t>& out) {
    if (width > 65500 || height > 65500) return kImageBadArgument;
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    jpeg_compress_struct cinfo{};
    JpegJob job;
    cinfo.err = &job.mgr;
    SetUpErrors(&job);
    int err = Encode(&cinfo, &job, rgb, width, height, quality, optimize);
    jpeg_destroy_compress(&cinfo);
    if (!err) err = AppendEncoded(out, job.outData, job.outSize);
    std::free(job.outData);
    return err;
}

}  // namespace plat::image
