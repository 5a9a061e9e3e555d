#pragma once
// Text inside the program is UTF-8, everywhere: captions, language texts, typed text, object
// names and file names (which pass to the system unchanged). A character is one UTF-8 sequence;
// the edit box moves, deletes, selects and counts its maximum length by characters, and text is
// drawn and measured by character.
//
// Conversion happens only at the edges, where stored text is read: TextFromStored keeps text
// that is valid UTF-8 and reads anything else (older files, language texts written in the
// Windows Western code page 1252) as code page 1252. Nothing else converts. A byte that starts
// no valid sequence (a file name on disk that is not UTF-8) is one character of its own: it is
// kept as it is and drawn as its code-page-1252 letter.
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// The Unicode character of one code-page-1252 byte.
char32_t CodeFromByte(unsigned char byte);

bool IsValidUtf8(std::string_view text);
// Stored text into the program's UTF-8 (see above).
std::string TextFromStored(std::string_view bytes);

// Length in bytes of the character starting at text[at] (1 for a byte that starts no valid
// sequence, 0 at the end) and its Unicode code.
std::size_t CharLengthAt(std::string_view text, std::size_t at);
char32_t CharCodeAt(std::string_view text, std::size_t at);
std::size_t CharCount(std::string_view text);
// Byte offset of the character with this index; the text's size past its last character.
std::size_t CharOffset(std::string_view text, std::size_t index);
// The characters [first, first + count) of a text, clamped to it.
std::string CharSubstr(std::string_view text, std::size_t first, std::size_t count = std::string::npos);

std::u32string DecodeText(std::string_view text);
void AppendUtf8(std::string& out, char32_t code);
std::string EncodeText(std::u32string_view codes);

// The capital of a letter of the Western European alphabets (ASCII, Latin-1, the letters of
// code page 1252); other characters as they are. For accelerator letters and type-to-find.
char32_t UpperCode(char32_t code);

}  // namespace plat
