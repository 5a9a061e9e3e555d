#include "platform/font/text_encoding.h"

namespace plat {

namespace {

// Code page 1252 at 0x80..0x9F; 0 where the byte has no character.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Length of the UTF-8 sequence starting at text[i] and its code, 0 when it is not valid.
int Utf8Sequence(std::string_view text, std::size_t i, char32_t* code) {
    auto b = static_cast<unsigned char>(text[i]);
    int len;
    char32_t c;
    if (b < 0x80) {
        *code = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    if (i + static_cast<std::size_t>(len) > text.size()) return 0;
    for (int k = 1; k < len; ++k) {
        auto n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((n & 0xC0) != 0x80) return 0;
        c = (c << 6) | (n & 0x3F);
    }
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *code = c;
    return len;
}

}  // namespace

char32_t CodeFromByte(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        char16_t c = kHigh[byte - 0x80];
        return c ? c : byte;
    }
    return byte;
}

unsigned char ByteFromCode(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code < 0x100)) return static_cast<unsigned char>(code);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == code) return static_cast<unsigned char>(0x80 + i);
    if (code >= 0x80 && code < 0xA0) return static_cast<unsigned char>(code);
    return '?';
}

bool IsMultiByteUtf8(std::string_view text) {
    bool multi = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        int len = Utf8Sequence(text, i, &c);
        if (len == 0) return false;
        if (len > 1) multi = true;
        i += static_cast<std::size_t>(len);
    }
    return multi;
}

std::u32string DecodeText(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    if (IsMultiByteUtf8(text)) {
        for (std::size_t i = 0; i < text.size();) {
            char32_t c;
            int len = Utf8Sequence(text, i, &c);
            out.push_back(c);
            i += static_cast<std::size_t>(len);
        }
    } else {
        for (char ch : text) out.push_back(CodeFromByte(static_cast<unsigned char>(ch)));
    }
    return out;
}

}  // namespace plat
