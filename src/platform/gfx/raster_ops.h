#pragma once
// Mix modes (binary raster operations of pen and screen) and ternary raster operations of
// block transfers (brush pattern P, source S, destination D), with the Windows codes.
#include <cstdint>

#include "platform/gfx/color.h"

namespace plat {

// Mix modes: result bit = bit (2 * pen + dest) of (mode - 1).
enum MixMode : int {
    R2Black = 1,
    R2NotMergePen = 2,
    R2MaskNotPen = 3,
    R2NotCopyPen = 4,
    R2MaskPenNot = 5,
    R2Not = 6,  // invert the screen
    R2XorPen = 7,
    R2NotMaskPen = 8,
    R2MaskPen = 9,
    R2NotXorPen = 10,
    R2Nop = 11,
    R2MergeNotPen = 12,
    R2CopyPen = 13,  // the normal mode
    R2MergePenNot = 14,
    R2MergePen = 15,
    R2White = 16,
};

// Ternary operations: bits 16..23 hold the truth table, indexed by 4 P + 2 S + D.
using RasterOp = std::uint32_t;
constexpr RasterOp RopSrcCopy = 0x00CC0020;
constexpr RasterOp RopSrcPaint = 0x00EE0086;   // S or D
constexpr RasterOp RopSrcAnd = 0x008800C6;     // S and D
constexpr RasterOp RopSrcInvert = 0x00660046;  // S xor D
constexpr RasterOp RopSrcErase = 0x00440328;   // S and not D
constexpr RasterOp RopNotSrcCopy = 0x00330008;
constexpr RasterOp RopNotSrcErase = 0x001100A6;
constexpr RasterOp RopMergeCopy = 0x00C000CA;  // P and S
constexpr RasterOp RopMergePaint = 0x00BB0226;  // not S or D
constexpr RasterOp RopPatCopy = 0x00F00021;
constexpr RasterOp RopPatPaint = 0x00FB0A09;
constexpr RasterOp RopPatInvert = 0x005A0049;  // P xor D
constexpr RasterOp RopDstInvert = 0x00550009;  // not D
constexpr RasterOp RopBlackness = 0x00000042;
constexpr RasterOp RopWhiteness = 0x00FF0062;
// Brush where the source is black, destination kept where it is white: a mask painted in the
// brush colour (the disabled look of picture buttons).
constexpr RasterOp RopMaskedBrush = 0x00B8074A;

// Whether the operation reads the source, the brush pattern, the destination.
bool RopUsesSource(RasterOp rop);
bool RopUsesPattern(RasterOp rop);

// One pixel (or any bit pattern) through a mix mode / a ternary operation.
Pixel ApplyMix(int mode, Pixel pen, Pixel dest);
Pixel ApplyRop3(RasterOp rop, Pixel pattern, Pixel source, Pixel dest);

}  // namespace plat
