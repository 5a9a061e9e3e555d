/*
 * Combines pixels bitwise by truth table, so one evaluation handles all 24 colour bits at once.
 * Both evaluators answer some codes directly and build the rest by ORing one term per set table
 * bit; the two query functions inspect the same table without touching pixels.
 */
#include "platform/gfx/raster_ops.h"

namespace plat {

namespace {
constexpr Pixel kMask = 0x00FFFFFFu;
}

Pixel ApplyMix(int mode, Pixel pen, Pixel dest) {
    switch (mode) {
        case R2CopyPen: return pen & kMask;
        case R2Not: return ~dest & kMask;
        case R2XorPen: return (pen ^ dest) & kMask;
        case R2Nop: return dest;
        default: break;
    }
    if (mode < 1 || mode > 16) return pen & kMask;
    // R2MaskPen (9) gives table 8, so only the pen & dest term is added.
    unsigned table = static_cast<unsigned>(mode - 1);
    Pixel out = 0;
    if (table & 1u) out |= ~pen & ~dest;
    if (table & 2u) out |= ~pen & dest;
    if (table & 4u) out |= pen & ~dest;
    if (table & 8u) out |= pen & dest;
    return out & kMask;
}

Pixel ApplyRop3(RasterOp rop, Pixel pattern, Pixel source, Pixel dest) {
    unsigned table = (rop >> 16) & 0xFFu;
    switch (table) {
        case 0xCC: return source & kMask;
        case 0x88: return source & dest & kMask;
        case 0xEE: return (source | dest) & kMask;
        case 0x66: return (source ^ dest) & kMask;
        case 0xF0: return pattern & kMask;
        case 0x55: return ~dest & kMask;
        case 0x00: return 0;
        case 0xFF: return kMask;
        case 0xB8: return ((source & dest) | (~source & pattern)) & kMask;
        default: break;
    }
    Pixel out = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(table & (1u << i))) continue;
        // Bits 2, 1 and 0 of i stand for P, S and D: table 0x44 has entries 2 and 6, which
        // together give S and not D whatever P is.
        Pixel term = (i & 4u) ? pattern : ~pattern;
        term &= (i & 2u) ? source : ~source;
        term &= (i & 1u) ? dest : ~dest;
        out |= term;
    }
    return out & kMask;
}

bool RopUsesSource(RasterOp rop) {
    unsigned t = (rop >> 16) & 0xFFu;
    // The result depends on S when flipping S changes some entry: compare bits with S=1 and S=0.
    return ((t >> 2) & 0x33u) != (t & 0x33u);
}

bool RopUsesPattern(RasterOp rop) {
    unsigned t = (rop >> 16) & 0xFFu;
    // 0xF0 compares 0x0F with 0 and needs the pattern; 0xCC compares 0x0C with 0x0C and does not.
    return ((t >> 4) & 0x0Fu) != (t & 0x0Fu);
}

}  // namespace plat
