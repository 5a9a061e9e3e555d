#pragma once
// The imaging library: reading and writing BMP, JPG, PNG, PCX and TGA pictures to and from RGB
// buffers, picture sizes, grey scale and alpha, filtered resizing and sharpening.
//
// Buffers are 3 bytes per pixel (red, green, blue) unless said otherwise, rows from the top,
// without row padding. Buffers the readers return are allocated with std::malloc and belong to
// the caller (release them with ISFree or std::free; std::realloc may grow them).
// Every operation that fails returns 0 / nullptr / false and sets the last error number.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat {

// Error numbers of ISGetLastError. They select the lines of the imaging library's message.
enum ImageError : int {
    kImageOk = 0,
    kImageOpenFailed = 1,     // the file cannot be opened or read
    kImageCreateFailed = 2,   // the file cannot be created
    kImageTruncated = 3,      // the file ends before the picture does
    kImageNotFormat = 4,      // the file is not a picture of the asked format
    kImageUnsupported = 5,    // a variant of the format that is not supported
    kImageCorrupt = 6,        // the picture data is damaged
    kImageNoMemory = 7,       // not enough memory
    kImageBadArgument = 8,    // a missing buffer or handle, a size out of range
    kImageWriteFailed = 9,    // writing the file failed (disk full)
    kImageDeviceFailed = 10,  // a bitmap or device context operation failed
};
constexpr int kImageErrorCount = 11;

int ISGetLastError();
void ISSetLastError(int error);  // sets the number (used by the callers' own checks too)
const char* ISErrorName(int error);  // a short English description, for diagnostics

enum class ImageFormat { Unknown, Bmp, Jpg, Png, Pcx, Tga };
// The format named by the last three characters of a path ("BMP", "jpg", ...), or Unknown.
ImageFormat ImageFormatOfPath(std::string_view path);

// Sources: the whole file is read when opened.
struct ImageSource;
ImageSource* ISOpenFileSource(std::string_view path);  // nullptr on failure
ImageSource* ISOpenMemorySource(const void* data, std::size_t size);  // copies the bytes
void ISCloseSource(ImageSource* source);

// Destinations: the file is created when opened.
struct ImageDest;
ImageDest* ISOpenFileDest(std::string_view path);  // nullptr on failure
// Closes the file; false when the last bytes could not be written.
bool ISCloseDest(ImageDest* dest);

// Readers: a new RGB buffer of width x height x 3 bytes, or nullptr.
std::uint8_t* ISReadBMPToRGB(ImageSource* source, int& width, int& height);
std::uint8_t* ISReadJPGToRGB(ImageSource* source, int& width, int& height);
std::uint8_t* ISReadPNGToRGB(ImageSource* source, int& width, int& height);
std::uint8_t* ISReadPCXToRGB(ImageSource* source, int& width, int& height);
std::uint8_t* ISReadTGAToRGB(ImageSource* source, int& width, int& height);
std::uint8_t* ISReadToRGB(ImageSource* source, ImageFormat format, int& width, int& height);
// As ISReadToRGB, but 4 bytes per pixel: red, green, blue, alpha (255 = opaque). Formats and
// files without alpha give 255 everywhere; hasAlpha tells whether the file carried alpha.
std::uint8_t* ISReadToRGBA(ImageSource* source, ImageFormat format, int& width, int& height, bool& hasAlpha);

// Sizes without decoding the pixels; bits is the bits per pixel stored in the file.
bool ISGetBMPDims(ImageSource* source, int& width, int& height, int& bits);
bool ISGetJPGDims(ImageSource* source, int& width, int& height, int& bits);
bool ISGetPNGDims(ImageSource* source, int& width, int& height, int& bits);
bool ISGetPCXDims(ImageSource* source, int& width, int& height, int& bits);
bool ISGetTGADims(ImageSource* source, int& width, int& height, int& bits);
bool ISGetDims(ImageSource* source, ImageFormat format, int& width, int& height, int& bits);

// Writers: encode the RGB buffer into the destination; non-zero on success.
// BMP: 24 bits, uncompressed. PCX: 24 bits (three planes), run-length encoded. TGA: 24 bits,
// uncompressed. PNG: 8 bits per channel RGB. JPG: quality 1..100 (clamped); a non-zero option
// also optimises the Huffman tables.
int ISWriteRGBToBMP(ImageDest* dest, const std::uint8_t* rgb, int width, int height);
int ISWriteRGBToPCX(ImageDest* dest, const std::uint8_t* rgb, int width, int height);
int ISWriteRGBToTGA(ImageDest* dest, const std::uint8_t* rgb, int width, int height);
int ISWriteRGBToJPG(ImageDest* dest, const std::uint8_t* rgb, int width, int height, int quality, int option);
// The two trailing numbers are reserved (pass 0).
int ISWriteRGBToPNG(ImageDest* dest, const std::uint8_t* rgb, int width, int height, int reserved1, int reserved2);
int ISWriteRGB(ImageDest* dest, ImageFormat format, const std::uint8_t* rgb, int width, int height, int jpgQuality);

// Scales a picture of bytesPerPixel (1..4) bytes per pixel into the caller's destination buffer
// with a smooth filter (a triangle filter that widens when shrinking, so every source pixel
// contributes). Corner pixels keep the corner colours when enlarging. Every filter number gives
// this filter. Non-zero on success.
int ISResizeFilterImage(const std::uint8_t* source, int sourceWidth, int sourceHeight, std::uint8_t* dest,
                        int destWidth, int destHeight, int bytesPerPixel, int filter);
// Unsharp masking of an RGB picture into dest (same size); strength in percent (25 = mild).
int ISSharpenRGB(const std::uint8_t* source, int width, int height, std::uint8_t* dest, int strength);
// One grey byte per pixel (luma 0.299 R + 0.587 G + 0.114 B).
int ISRGBToGrayScale8Bit(const std::uint8_t* rgb, int width, int height, std::uint8_t* grey);
// Widens RGB to RGBA, the fourth byte set to alpha.
int ISRGBToRGBA(const std::uint8_t* rgb, int width, int height, int alpha, std::uint8_t* rgba);
// Copies one grey byte per pixel into the fourth byte of each RGBA pixel.
int ISSetAlphaChannelInRGBA(std::uint8_t* rgba, int width, int height, const std::uint8_t* grey);

void ISFree(void* buffer);

}  // namespace plat
