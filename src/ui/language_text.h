#pragma once
// The language text: every user text is addressed by section (0..300) and line.
// The text is opened by name like a file: ":gb" and ":de" are carried inside the
// program; any other name is a file on disk. A text written in code page 1252 is read as
// such and its lines come out in UTF-8, as every text inside the program.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int LanguageSectionLast = 300;   // sections 0..300
inline constexpr int LanguageLineLast = 200;      // LanguageLine slots 0..200
inline constexpr int LanguageLineBufferSize = 766;  // longest line kept, in characters
inline constexpr int CommonTextSection = 232;
inline constexpr int CommonTextCount = 80;

// Name of the language text in use (":gb" or ":de"); set by start-up from the language code.
inline std::string LanguageFilePath;
// File position of the first line after each section's "#n" line; 0 = section missing.
inline std::vector<std::int32_t> LanguageSectionOffset;
// The lines just read; a reader fills the slots it was asked for, in order.
inline std::vector<std::string> LanguageLine = std::vector<std::string>(LanguageLineLast + 1);
// Lines 1..80 of section 232 (slot k = line k + 1), loaded once at start-up.
inline std::vector<std::string> CommonText;

// Indexes the sections of LanguageFilePath and loads CommonText; when the text cannot
// be found, shows the missing-text alert and ends the program with exit code 1.
void BuildLanguageIndex();

// The language channel: one open language text with a read position. Readers that need
// several ranges open it, move to a section, read as often as they need and close it.
bool OpenLanguageText();            // opens LanguageFilePath; false when it cannot be found
void SeekLanguageSection(int section);  // moves to the section's first line
void CloseLanguageText();
bool LanguageTextOpen();
// Byte position of the next read (the start of the line after the last one read).
std::size_t LanguageTextPosition();

// The next line that is neither empty nor a comment, trimmed; "EOF" at the end of the text.
std::string ReadLanguageLine();
// Reads lines into LanguageLine[first..last]; stops early at "EOF" (later slots keep their texts).
void ReadLanguageLines(int first, int last);
// Opens the text, moves to the section, reads LanguageLine[first..last] and closes the text.
void ReadLanguageSection(int section, int first, int last);

// The text between the first and the last apostrophe of a line; "---" without two of them.
std::string LanguageLineText(const std::string& line);
