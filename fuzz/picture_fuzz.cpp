// A libFuzzer target for one picture reader (the format is chosen at build time): the size
// query and the reader must take any bytes without a sanitizer report, and a picture they
// return must be as large as they say.
#include "fuzz_program.h"
#include "platform/image/imaging.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr plat::ImageFormat kFormat = plat::ImageFormat::QV_FUZZ_FORMAT;
}

// The program started once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzProgram();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::ImageSource* source = plat::ISOpenMemorySource(data, size);
    if (!source) return 0;
    int width = 0, height = 0, bits = 0;
    plat::ISGetDims(source, kFormat, width, height, bits);
    bool alpha = false;
    if (std::uint8_t* rgba = plat::ISReadToRGBA(source, kFormat, width, height, alpha)) {
        if (width <= 0 || height <= 0) __builtin_trap();
        rgba[std::size_t(width) * height * 4 - 1] ^= 1;  // the block is as large as it says
        plat::ISFree(rgba);
    }
    plat::ISCloseSource(source);
    return 0;
}
