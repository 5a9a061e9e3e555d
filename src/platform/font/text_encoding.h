#pragma once
// The program's texts are byte strings in the Windows Western code page (1252), the character
// codes the language texts and the file formats use. Texts that are valid UTF-8 with at least
// one multi-byte sequence are read as UTF-8 instead, so that UTF-8 texts show correctly too.
#include <string>
#include <string_view>

namespace plat {

// The Unicode character of one code-page-1252 byte.
char32_t CodeFromByte(unsigned char byte);
// The code-page-1252 byte of a Unicode character ('?' when it has none).
unsigned char ByteFromCode(char32_t code);
std::u32string DecodeText(std::string_view text);
bool IsMultiByteUtf8(std::string_view text);

}  // namespace plat
