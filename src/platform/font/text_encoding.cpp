/*
 * Splits UTF-8 text into characters and builds it again from codes, letting a byte that starts no
 * valid sequence count as one character. Utf8SequenceAt alone decides what is valid; lengths,
 * codes, counts and offsets all rest on it, so they agree on where each character begins.
 * CodeFromByte supplies the code of a stray byte, and AppendUtf8 is the way back to bytes. Slicing
 * keeps stray bytes as they are, whereas DecodeText followed by EncodeText turns them into proper
 * sequences. No state is kept, so finding a character by index scans from the front.
 */
#include "platform/font/text_encoding.h"

namespace plat {

namespace {

// Code page 1252 at 0x80..0x9F; 0 where the byte has no character.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Validity has to be read from the length, since a NUL byte is a valid character with code 0 and
// length 1.
struct Sequence {
    std::size_t length = 0;  // 0: no valid sequence starts here
    char32_t code = 0;
};

// The UTF-8 sequence starting at text[i]: overlong forms, surrogates and codes past U+10FFFF
// are not valid.
Sequence Utf8SequenceAt(std::string_view text, std::size_t i) {
    // The caller ensures i < text.size(). The cast matters because a plain char may be signed, and
    // bytes from 0x80 up would then compare as negative.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) return {1, b};
    std::size_t len = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        c = b & 0x07;
    } else {
        // A continuation byte (10xxxxxx) or a byte from 0xF8 up cannot lead a sequence.
        return {};
    }
    if (i + len > text.size()) return {};
    for (std::size_t k = 1; k < len; ++k) {
        const auto n = static_cast<unsigned char>(text[i + k]);
        if ((n & 0xC0) != 0x80) return {};
        // Each following byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        c = (c << 6) | (n & 0x3F);
    }
    // Smallest code that needs each length, indexed by length. C0 80 decodes to 0, below 0x80, and
    // is refused.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
    return {len, c};
}

}  // namespace

// Outside 0x80..0x9F the byte value already equals the Unicode code. Within it, 0x80 gives U+20AC,
// while a byte without a character, such as 0x81, keeps its own value.
char32_t CodeFromByte(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t c = kHigh[byte - 0x80];
        return c ? c : byte;
    }
    return byte;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Sequence s = Utf8SequenceAt(text, i);
        if (s.length == 0) return false;
        i += s.length;
    }
    return true;
}

// The choice is made for the text as a whole: one invalid byte makes every byte read as code page
// 1252. C3 A9 alone stays é, but C3 A9 FF becomes Ã, ©, ÿ.
std::string TextFromStored(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char b : bytes) AppendUtf8(out, CodeFromByte(static_cast<unsigned char>(b)));
    return out;
}

// Inside the text the result is at least 1, which is what makes the loops below end.
std::size_t CharLengthAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const Sequence s = Utf8SequenceAt(text, at);
    return s.length ? s.length : 1;
}

// A result of 0 can mean the end or a NUL character; CharLengthAt tells them apart.
char32_t CharCodeAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const Sequence s = Utf8SequenceAt(text, at);
    return s.length ? s.code : CodeFromByte(static_cast<unsigned char>(text[at]));
}

std::size_t CharCount(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) ++n;
    return n;
}

// For the bytes 61 C3 A9 62, index 2 gives offset 3.
std::size_t CharOffset(std::string_view text, std::size_t index) {
    std::size_t i = 0;
    for (; index > 0 && i < text.size(); --index) i += CharLengthAt(text, i);
    return i;
}

// CharOffset stops at the text's size, so a is a valid start for substr even when first is too
// large. The second offset counts from a, hence the addition.
std::string CharSubstr(std::string_view text, std::size_t first, std::size_t count) {
    const std::size_t a = CharOffset(text, first);
    const std::size_t b = count == std::string::npos ? text.size() : a + CharOffset(text.substr(a), count);
    return std::string(text.substr(a, b - a));
}

std::u32string DecodeText(std::string_view text) {
    std::u32string out;
    // A character takes at least one byte, so this is enough room for all codes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) out.push_back(CharCodeAt(text, i));
    return out;
}

// Codes that UTF-8 cannot carry become U+FFFD, so what is appended is valid. U+20AC takes three
// bytes: E2, 82, AC.
void AppendUtf8(std::string& out, char32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string EncodeText(std::u32string_view codes) {
    std::string out;
    out.reserve(codes.size());
    for (char32_t c : codes) AppendUtf8(out, c);
    return out;
}

char32_t UpperCode(char32_t code) {
    if (code >= U'a' && code <= U'z') return code - 32;
    // Subtracting 32 from 0xF7 would give the multiplication sign. 0xFF is outside the range
    // because its capital is not in Latin-1; the switch handles it.
    if (code >= 0xE0 && code <= 0xFE && code != 0xF7) return code - 32;  // à..þ, not ÷
    switch (code) {
        case 0xFF: return 0x178;   // ÿ
        case 0x153: return 0x152;  // œ
        case 0x161: return 0x160;  // š
        case 0x17E: return 0x17D;  // ž
        default: return code;
    }
}

}  // namespace plat
