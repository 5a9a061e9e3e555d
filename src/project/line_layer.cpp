/*
 * Reads and writes project files as text lines with raw byte blocks between them, on numbered
 * channels. The line calls work on the channel opened last, so opening a file redirects the calls
 * that follow. Output passes through WriteFileLine and WriteRawBytes; the first failure sets
 * WriteFailed, which stops further output and makes CloseFileChannel abandon the file instead of
 * committing it. Input passes through ReadFileLine, which answers ">EOF" at the end, and through
 * number readers that set FileDamageFound on bad text. UndoFormActive changes line ends and
 * integers, so it must be the same for writing and reading a file.
 */
#include "project/line_layer.h"

#include "platform/font/text_encoding.h"
#include "platform/sys/file_write.h"
#include "platform/sys/paths.h"
#include "project/file_channels.h"
#include "project/file_skip.h"
#include "ui/draw_pointer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The channel the line calls work on: the one opened last.
int gChannel = 1;
// One slot per channel, indexed from 0 to FileChannelLast. What is written counts only once
// CloseFileChannel commits it.
std::array<plat::ReplacingFile, FileChannelLast + 1> gWriteFile;
// Taken once at opening; skips, seeks and the thumbnail check are measured against it.
std::array<std::int64_t, FileChannelLast + 1> gReadSize{};  // bytes of the file being read
// Shared by reading and writing, so line calls must not run on two threads at once.
std::string gLine;  // the line being assembled or read

bool ValidChannel(int channel) { return channel >= 0 && channel <= FileChannelLast; }

// FileOpen follows channel 1 alone; the other channels leave it untouched.
void SetOpenFlag(int channel, bool open) {
    if (channel == 1) FileOpen = open ? 1 : 0;
}

// Null when the current channel has no file open for reading; the callers treat that as the end of
// the file.
std::FILE* ReadFile() { return ValidChannel(gChannel) ? FileChannelHandle[gChannel] : nullptr; }

std::int64_t ReadPosition() {
    std::FILE* f = ReadFile();
    return f ? static_cast<std::int64_t>(ftello(f)) : 0;
}

// Splits at ";" into at most `parts` pieces; the last piece keeps the rest of the line.
std::vector<std::string_view> SplitParts(std::string_view text, std::size_t parts) {
    // "1;2;3" in two parts gives "1" and "2;3"; "5" in three parts gives "5" and two empty pieces,
    // so callers may index up to parts - 1. The pieces point into the caller's text, which must
    // outlive them.
    std::vector<std::string_view> out;
    while (out.size() + 1 < parts) {
        std::size_t semi = text.find(';');
        if (semi == std::string_view::npos) break;
        out.push_back(text.substr(0, semi));
        text.remove_prefix(semi + 1);
    }
    out.push_back(text);
    while (out.size() < parts) out.push_back({});
    return out;
}

// Rounds halves to the even neighbour in the default rounding mode (2.5 gives 2, 3.5 gives 4) and
// saturates at the 32-bit limits, infinities included.
std::int32_t RoundToInt32(double v) {
    // Only a NaN differs from itself; it reads as 0.
    if (!(v == v)) return 0;
    v = std::nearbyint(v);
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int32_t ParseHexText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::uint32_t v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d = (c >= '0' && c <= '9') ? c - '0'
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        // Stops at the first character that is no hex digit and keeps what came before; an empty
        // text gives 0.
        if (d < 0) break;
        v = (v << 4) | static_cast<std::uint32_t>(d);  // the low 32 bits: "FFFFFFFF" is -1
    }
    return static_cast<std::int32_t>(v);
}

}  // namespace

// ---- numbers ----

std::string FormatRealText(double x) {
    // Infinities and NaN have no form that ParseNumberText could read back.
    if (!std::isfinite(x)) return "0";
    char buf[400];
    if (std::fabs(x) < 1e15) {
        // Rounds to ten decimals, then prints the shortest text for the result:
        // 0.30000000000000004 becomes "0.3000000000", is read back as 0.3 and is written as "0.3".
        auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 10);
        double rounded = 0;
        std::from_chars(buf, r.ptr, rounded);
        if (rounded == 0) return "0";  // also minus zero
        r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
        return std::string(buf, r.ptr);
    }
    // From 1e15 on the shortest scientific form is used, such as "1e+15"; the parser accepts the
    // exponent's plus sign.
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    return std::string(buf, r.ptr);
}

std::string FormatIntText(std::int32_t n) {
    char buf[16];
    // In the undo form integers are the hex digits of their 32 bits, without a sign: 255 is "FF"
    // and -1 is "FFFFFFFF". ParseHexText reverses this.
    if (UndoFormActive) {
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(n), 16);
        std::string s(buf, r.ptr);
        for (char& c : s)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        return s;
    }
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

// Reads the longest number at the start of the text and ignores the rest: "12abc" gives 12 and
// "abc" gives 0. The accepted characters are copied first, because std::from_chars takes neither
// leading blanks nor a plus sign. IsNumberText is the strict counterpart.
double ParseNumberText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::string number;
    auto digits = [&] {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') number += text[i++];
    };
    digits();
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        digits();
    }
    if (number.empty() || number == ".") return 0.0;
    if (number.front() == '.') number.insert(number.begin(), '0');
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is looked at with a separate index and added only if it has a digit, so
        // "3e+" still reads as 3.
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') exponent += text[j++];
            number += exponent;
        }
    }
    double v = 0.0;
    auto r = std::from_chars(number.data(), number.data() + number.size(), v);
    // On a range error from_chars leaves v unchanged, so the sign of the exponent decides:
    // "1e-400" becomes 0 and "1e400" infinity.
    if (r.ec == std::errc::result_out_of_range) v = number.find("e-") != std::string::npos ? 0.0 : HUGE_VAL;
    return negative ? -v : v;
}

// In the normal form an integer may carry decimals and is rounded: "2.6" gives 3.
std::int32_t ParseIntText(std::string_view text) {
    return UndoFormActive ? ParseHexText(text) : RoundToInt32(ParseNumberText(text));
}

// Demands that the whole text, apart from blanks around it, is a number: "12abc" fails here
// although ParseNumberText returns 12.
bool IsNumberText(std::string_view text, bool hexadecimal) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::size_t i = 0, digits = 0;
    if (hexadecimal) {
        for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
        return digits > 0 && i == text.size();
    }
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    for (; i < text.size() && digit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && digit(text[i]); ++i) ++digits;
    // Digits on either side of the point suffice: "5." and ".5" pass, "." does not.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        std::size_t exponent = 0;
        for (; i < text.size() && digit(text[i]); ++i) ++exponent;
        if (exponent == 0) return false;
    }
    return i == text.size();
}

// ---- opening and closing ----

bool OpenFileForWriting(const std::string& path, int channel) {
    // The channel becomes the current one even if the file cannot be opened. WriteFailed is not
    // cleared here, so a caller must start with it at 0 or nothing will be written.
    if (!ValidChannel(channel)) return false;
    gChannel = channel;
    WriteErrorCode = 0;
    if (!gWriteFile[channel].Open(path)) {
        WriteFailed = 1;
        WriteErrorCode = gWriteFile[channel].ErrorCode();
        return false;
    }
    SetOpenFlag(channel, true);
    return true;
}

bool OpenFileForReading(const std::string& path, int channel) {
    if (!ValidChannel(channel)) return false;
    gChannel = channel;
    // Both flags are shared by all channels, so opening any file for reading resets them.
    FileEndReached = false;
    FileDamageFound = false;
    // A file still open on this channel is closed first. If the new one cannot be opened, the
    // handle stays null and the next ReadFileLine returns ">EOF".
    if (FileChannelHandle[channel] != nullptr) std::fclose(FileChannelHandle[channel]);
    FileChannelHandle[channel] = nullptr;
    std::string native = plat::ResolvePath(path);
    SetOpenFlag(channel, false);
    // On some platforms fopen succeeds on a directory and only the reads fail, so this is tested
    // beforehand.
    if (!plat::IsRegularFile(native)) return false;
    FileChannelHandle[channel] = std::fopen(native.c_str(), "rb");
    if (FileChannelHandle[channel] == nullptr) return false;
    ++FileChannelOpenings[channel];
    gReadSize[channel] = plat::FileSize(native);
    SetOpenFlag(channel, true);
    return true;
}

void CloseFileChannel(int channel) {
    if (ValidChannel(channel)) {
        // The fate of a written file is decided here: a failure anywhere since the opening leads
        // to Abandon, and a failed Commit counts as a failure too.
        if (gWriteFile[channel].IsOpen()) {
            if (WriteFailed)
                gWriteFile[channel].Abandon();
            else if (!gWriteFile[channel].Commit())
                WriteFailed = 1;
            // An error code kept from an earlier write is not overwritten.
            if (WriteFailed && WriteErrorCode == 0) WriteErrorCode = gWriteFile[channel].ErrorCode();
        }
        if (FileChannelHandle[channel] != nullptr) std::fclose(FileChannelHandle[channel]);
        FileChannelHandle[channel] = nullptr;
        SetOpenFlag(channel, false);
    }
    SetMousePointer(0);
}

// ---- writing ----

void WriteRawBytes(const void* data, std::size_t n) {
    // Raw bytes are not counted against WriteBudget; only lines are.
    if (WriteFailed || !ValidChannel(gChannel)) return;
    if (!gWriteFile[gChannel].Write(data, n)) {
        WriteFailed = 1;
        WriteErrorCode = gWriteFile[gChannel].ErrorCode();
    }
}

void WriteFileLine(std::string_view text) {
    if (WriteFailed) return;
    gLine.assign(text);
    // A normal line ends with LF and then CR, an undo line with CR alone: "ABC" takes 5 or 4
    // bytes. ReadFileLine depends on this order.
    if (!UndoFormActive) gLine += '\n';
    gLine += '\r';
    // Computed in 64 bits and clamped, so that a budget near the lower limit cannot wrap round.
    std::int64_t budget = static_cast<std::int64_t>(WriteBudget) - static_cast<std::int64_t>(gLine.size());
    WriteBudget = static_cast<std::int32_t>(std::max<std::int64_t>(budget, std::numeric_limits<std::int32_t>::min()));
    // Something must remain after the line: with 5 bytes left, a line of 5 brings the budget to 0
    // and fails unwritten.
    if (WriteBudget > 0)
        WriteRawBytes(gLine.data(), gLine.size());
    else
        WriteFailed = 1;
}

void WriteIntLine(std::int32_t n) { WriteFileLine(FormatIntText(n)); }

void WriteIntPairLine(std::int32_t a, std::int32_t b) {
    WriteFileLine(FormatIntText(a) + ";" + FormatIntText(b));
}

void WriteIntTripleLine(std::int32_t a, std::int32_t b, std::int32_t c) {
    WriteFileLine(FormatIntText(a) + ";" + FormatIntText(b) + ";" + FormatIntText(c));
}

void WriteRealLine(double x) { WriteFileLine(FormatRealText(x)); }

void WriteRealPairLine(double x, double y) { WriteFileLine(FormatRealText(x) + ";" + FormatRealText(y)); }

void WriteRealTripleLine(double x, double y, double z) {
    WriteFileLine(FormatRealText(x) + ";" + FormatRealText(y) + ";" + FormatRealText(z));
}

void WriteTypedBlock(std::string_view key, std::string_view type, std::int32_t count, const void* elements) {
    WriteFileLine(key);
    WriteBlockElements(type, count, elements);
}

// Writes the type line, the count line and then the elements as they lie in memory, with no line
// end behind them. Three elements of ">SINGLE" make 12 bytes, and the next line starts right after
// the last.
void WriteBlockElements(std::string_view type, std::int32_t count, const void* elements) {
    WriteFileLine(type);
    WriteIntLine(count);
    int size = TypedBlockElementSize(type);
    // A count of 0 or less writes no bytes; without the test a negative count would turn into an
    // enormous size.
    if (count > 0 && size > 0) WriteRawBytes(elements, static_cast<std::size_t>(count) * size);
}

void WriteThumbnail(int width, int height, const std::vector<std::uint8_t>& rgb) {
    WriteFileLine(">THUMBNAIL_RGB");
    WriteFileLine(std::to_string(width) + ";" + std::to_string(height));
    // A negative side counts as 0; 40 by 30 pixels need 3600 bytes. Surplus bytes in rgb are not
    // written.
    std::size_t bytes = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 3;
    if (rgb.size() < bytes) {
        WriteFailed = 1;  // a thumbnail without its pixels would make the file unreadable
        return;
    }
    WriteRawBytes(rgb.data(), bytes);
}

// ---- reading ----

std::string ReadFileLine() {
    std::FILE* f = ReadFile();
    gLine.clear();
    if (f == nullptr) {
        FileEndReached = true;
        return ">EOF";
    }
    int c;
    while ((c = getc_unlocked(f)) != EOF && c != '\r') gLine += static_cast<char>(c);
    if (c == EOF) {
        // Set even when a cut line is still returned; the call after it then finds nothing and
        // returns ">EOF".
        FileEndReached = true;
        if (gLine.empty()) return ">EOF";
        return plat::TextFromStored(gLine);  // a last line cut short keeps what it has
    }
    if (!UndoFormActive && !gLine.empty()) gLine.pop_back();  // the LF before the CR
    // No writer puts control characters into a line: they are bytes of a damaged file.
    if (std::any_of(gLine.begin(), gLine.end(), [](char ch) {
            const auto u = static_cast<unsigned char>(ch);
            return (u < 0x20 && u != '\t') || u == 0x7F;
        }))
        FileDamageFound = true;
    // Names in files of older versions are code page 1252; the program's texts are UTF-8.
    return plat::TextFromStored(gLine);
}

namespace {

// A number of a value line; a text that is no number marks the file damaged (the value reads
// as 0, as before).
std::int32_t IntValue(std::string_view text) {
    // The check follows the current form, so in the undo form a minus sign marks the file as
    // damaged.
    if (!IsNumberText(text, UndoFormActive)) FileDamageFound = true;
    return ParseIntText(text);
}

double RealValue(std::string_view text) {
    if (!IsNumberText(text)) FileDamageFound = true;
    return ParseNumberText(text);
}

}  // namespace

std::int32_t ReadIntLine() { return IntValue(ReadFileLine()); }

void ReadIntPairLine(std::int32_t& a, std::int32_t& b) {
    // The line is kept in a local string because the pieces only point into it. A missing second
    // number is an empty piece: it reads as 0 and marks damage.
    std::string line = ReadFileLine();
    auto p = SplitParts(line, 2);
    a = IntValue(p[0]);
    b = IntValue(p[1]);
}

void ReadShortPairLine(std::int16_t& a, std::int16_t& b) {
    std::int32_t x, y;
    ReadIntPairLine(x, y);
    // The cast keeps the low 16 bits; values outside the 16-bit range are not reported.
    a = static_cast<std::int16_t>(x);
    b = static_cast<std::int16_t>(y);
}

void ReadIntTripleLine(std::int32_t& a, std::int32_t& b, std::int32_t& c) {
    std::string line = ReadFileLine();
    auto p = SplitParts(line, 3);
    a = IntValue(p[0]);
    b = IntValue(p[1]);
    c = IntValue(p[2]);
}

void ReadShortTripleLine(std::int16_t& a, std::int16_t& b, std::int16_t& c) {
    std::int32_t x, y, z;
    ReadIntTripleLine(x, y, z);
    a = static_cast<std::int16_t>(x);
    b = static_cast<std::int16_t>(y);
    c = static_cast<std::int16_t>(z);
}

void ReadFacetLine(std::int32_t& a, std::int32_t& b, std::int32_t& c, std::uint8_t& d, std::uint8_t& e) {
    // Facet lines exist only in the normal form; their numbers are always decimal.
    std::string line = ReadFileLine();
    auto p = SplitParts(line, 5);
    a = RoundToInt32(RealValue(p[0]));
    b = RoundToInt32(RealValue(p[1]));
    c = RoundToInt32(RealValue(p[2]));
    // The last two numbers are parsed without the damage check, so a line with only three numbers
    // is accepted and gives 0 for both.
    d = static_cast<std::uint8_t>(RoundToInt32(ParseNumberText(p[3])));
    e = static_cast<std::uint8_t>(RoundToInt32(ParseNumberText(p[4])));
}

double ReadRealLine() { return RealValue(ReadFileLine()); }

void ReadRealPairLine(double& x, double& y) {
    std::string line = ReadFileLine();
    auto p = SplitParts(line, 2);
    x = RealValue(p[0]);
    y = RealValue(p[1]);
}

void ReadRealTripleLine(double& x, double& y, double& z) {
    std::string line = ReadFileLine();
    auto p = SplitParts(line, 3);
    x = RealValue(p[0]);
    y = RealValue(p[1]);
    z = RealValue(p[2]);
}

bool ReadRawBytes(void* data, std::size_t n) {
    std::FILE* f = ReadFile();
    // Nothing to read is a success, even without an open file.
    if (n == 0) return true;
    // A short read fails as a whole, though data may already be partly filled.
    if (f == nullptr || std::fread(data, 1, n, f) != n) {
        FileEndReached = true;
        return false;
    }
    return true;
}

// Bytes per element, or 0 for a line that is no type name; the block readers use the 0 to tell
// ordinary lines from raw data.
int TypedBlockElementSize(std::string_view typeLine) {
    if (typeLine == ">BYTE") return 1;
    if (typeLine == ">WORD") return 2;
    if (typeLine == ">INTEGER" || typeLine == ">SINGLE") return 4;
    if (typeLine == ">DOUBLE") return 8;
    return 0;
}

namespace {

// Moves forward n bytes, never past the end of the file being read.
bool SkipBytes(std::int64_t n) {
    // A skip beyond the end moves to the end instead, so the next ReadFileLine returns ">EOF" and
    // reading loops stop.
    if (n < 0 || ReadPosition() + n > gReadSize[gChannel] || !SkipFileBytes(gChannel, n)) {
        FileEndReached = true;
        if (std::FILE* f = ReadFile()) std::fseek(f, 0, SEEK_END);
        return false;
    }
    return true;
}

bool ReadThumbnailSize(int& width, int& height) {
    std::int32_t w, h;
    ReadIntPairLine(w, h);
    // Limits a damaged size line: at most 6000 * 6000 * 3 = 108000000 bytes can be asked for. On
    // failure width and height keep their old values.
    if (FileEndReached || w < 0 || h < 0 || w > 6000 || h > 6000) {
        FileEndReached = true;
        return false;
    }
    width = w;
    height = h;
    return true;
}

}  // namespace

bool SkipTypedBlock(std::string_view typeLine) {
    int size = TypedBlockElementSize(typeLine);
    // The caller has already read the type line, so the count comes next. The product is formed in
    // 64 bits, since a large count of doubles exceeds 32.
    std::int32_t count = ReadIntLine();
    if (size == 0 || FileEndReached) return false;
    return SkipBytes(static_cast<std::int64_t>(count) * size);
}

bool ReadThumbnail(int& width, int& height, std::vector<std::uint8_t>& rgb) {
    if (!ReadThumbnailSize(width, height)) return false;
    std::int64_t bytes = static_cast<std::int64_t>(width) * height * 3;
    // Tested before rgb is resized, so a size the file cannot hold allocates nothing. SkipBytes
    // fails here by the same test and marks the end.
    if (ReadPosition() + bytes > gReadSize[gChannel]) return SkipBytes(bytes);
    rgb.assign(static_cast<std::size_t>(bytes), 0);
    return ReadRawBytes(rgb.data(), rgb.size());
}

bool SkipThumbnail() {
    int w = 0, h = 0;
    if (!ReadThumbnailSize(w, h)) return false;
    return SkipBytes(static_cast<std::int64_t>(w) * h * 3);
}

std::int64_t FileReadPosition() { return ReadPosition(); }

std::int64_t FileBytesLeft() { return ReadFile() ? gReadSize[gChannel] - ReadPosition() : 0; }

bool SkipFileBytesChecked(std::int64_t n) { return SkipBytes(n); }

// A position outside the file is ignored and the reading place stays. A valid one clears the end
// flag but not FileDamageFound.
void SeekFileRead(std::int64_t position) {
    std::FILE* f = ReadFile();
    if (f == nullptr || position < 0 || position > gReadSize[gChannel]) return;
    fseeko(f, static_cast<off_t>(position), SEEK_SET);
    FileEndReached = false;
}

std::string ReadFileMagic(std::size_t length) {
    // Reads the line end along with the text, 2 bytes or 1 by form, and drops it unchecked: a
    // length of 4 consumes 6 bytes in the normal form. A file that is too short gives an empty
    // string.
    std::string raw(length + (UndoFormActive ? 1 : 2), '\0');
    if (!ReadRawBytes(raw.data(), raw.size())) return {};
    return raw.substr(0, length);
}
