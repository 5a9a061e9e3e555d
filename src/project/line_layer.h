#pragma once
// The line layer of the program's own data files (projects, undo snapshots, libraries, the
// settings file): text lines, lines of one to three numbers, typed binary blocks and the
// thumbnail, written against a byte budget and read line by line.
//
// Two forms: the normal form ends every line with LF then CR and writes integers in decimal;
// the undo form (while UndoFormActive is set) ends lines with CR alone and writes integers as
// hexadecimal digits. Reals are decimal in both, with "." whatever the locale.
//
// One data file is open at a time. A file opened for writing goes to a temporary file beside
// its target and replaces the target at CloseFileChannel only when every line, the flush and
// the close succeeded; otherwise WriteFailed is set and the old file stays as it was.
// Reading never goes past the end of the file: the end reads as the line ">EOF" and sets
// FileEndReached, so every reader's loop ends there. Text lines are written in UTF-8; a line
// read that is not valid UTF-8 (older files) is read as code page 1252.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline std::string CurrentFilePath;      // the path the file dialogs and file commands leave
inline std::uint8_t FileOpen = 0;        // the data file on channel 1 is open
inline std::int32_t WriteBudget = 0;     // bytes the writer may still write
inline std::uint8_t WriteFailed = 0;     // the budget ran out or a write failed
// The system's error code of the write that failed; 0 when the system gave none (the budget
// ran out, that is the disk was about to be full).
inline int WriteErrorCode = 0;
inline bool UndoFormActive = false;      // lines in the undo form
inline bool FileEndReached = false;      // a read met the end of the file
// The file being read held a value that could not be read: a number line that is no number (or
// misses one of its numbers), or a text line with control characters in it. The readers keep
// going with what they can read; the owner of the file tells the user. Cleared on opening.
inline bool FileDamageFound = false;

// Opens the file for writing on the channel: a temporary file beside `path`, put in place by
// CloseFileChannel. Sets FileOpen (channel 1) and clears WriteErrorCode. False when the file
// cannot be made; WriteFailed and WriteErrorCode are then set.
bool OpenFileForWriting(const std::string& path, int channel = 1);
// Opens the file for reading on the channel; sets FileOpen (channel 1) and clears
// FileEndReached and FileDamageFound. False when it cannot be opened.
bool OpenFileForReading(const std::string& path, int channel = 1);
// Closes the file on the channel. A file being written replaces its target only when no
// write failed (WriteFailed clear, flush and close succeeded); otherwise it is deleted and
// WriteFailed is set. Clears FileOpen for channel 1 and restores the normal pointer.
void CloseFileChannel(int channel);

// Writers: one line each, charged against WriteBudget.
void WriteFileLine(std::string_view text);
void WriteIntLine(std::int32_t n);
void WriteIntPairLine(std::int32_t a, std::int32_t b);
void WriteIntTripleLine(std::int32_t a, std::int32_t b, std::int32_t c);
void WriteRealLine(double x);
void WriteRealPairLine(double x, double y);
void WriteRealTripleLine(double x, double y, double z);
// Raw bytes straight into the file (typed blocks, the thumbnail). Not charged: the owners of
// large blocks charge the budget themselves. Nothing is written once WriteFailed is set.
void WriteRawBytes(const void* data, std::size_t n);
// The type line, the element count and the elements of a typed block whose key line was
// just written.
void WriteBlockElements(std::string_view type, std::int32_t count, const void* elements);
// A typed block: the key line, the type line (">BYTE", ">WORD", ">INTEGER", ">SINGLE",
// ">DOUBLE"), the element count and the elements.
void WriteTypedBlock(std::string_view key, std::string_view type, std::int32_t count, const void* elements);
// ">THUMBNAIL_RGB", "w;h", then w x h x 3 bytes.
void WriteThumbnail(int width, int height, const std::vector<std::uint8_t>& rgb);

// Readers: one line each.
std::string ReadFileLine();
std::int32_t ReadIntLine();
void ReadShortPairLine(std::int16_t& a, std::int16_t& b);
void ReadIntPairLine(std::int32_t& a, std::int32_t& b);
void ReadShortTripleLine(std::int16_t& a, std::int16_t& b, std::int16_t& c);
void ReadIntTripleLine(std::int32_t& a, std::int32_t& b, std::int32_t& c);
void ReadFacetLine(std::int32_t& a, std::int32_t& b, std::int32_t& c, std::uint8_t& d, std::uint8_t& e);
double ReadRealLine();
void ReadRealPairLine(double& x, double& y);
void ReadRealTripleLine(double& x, double& y, double& z);
// Raw bytes of a block; false (FileEndReached set) when the file ends before n bytes.
bool ReadRawBytes(void* data, std::size_t n);
// Bytes per element of a type line; 0 when the line is not a type line.
int TypedBlockElementSize(std::string_view typeLine);
// Passes over a typed block whose type line was just read: its count line and its elements.
// False (FileEndReached set) when the block reaches past the end of the file.
bool SkipTypedBlock(std::string_view typeLine);
// Reads the size line and the pixels after ">THUMBNAIL_RGB"; false when damaged or cut short.
bool ReadThumbnail(int& width, int& height, std::vector<std::uint8_t>& rgb);
bool SkipThumbnail();
// Bytes of the file being read that lie after the read position.
std::int64_t FileBytesLeft();
// Moves forward n bytes, never past the end (false, FileEndReached set, when it would be).
bool SkipFileBytesChecked(std::int64_t n);
// The read position in the file being read, and a return to a position taken before.
std::int64_t FileReadPosition();
void SeekFileRead(std::int64_t position);
// The first `length` characters of the file, read raw with the line end after them.
std::string ReadFileMagic(std::size_t length);

// Number texts of the layer, independent of the locale.
std::string FormatRealText(double x);         // rounded to 10 places, shortest text
std::string FormatIntText(std::int32_t n);    // decimal, or hexadecimal in the undo form
double ParseNumberText(std::string_view text);  // sign, digits, ".", exponent; "" is 0
std::int32_t ParseIntText(std::string_view text);  // rounded; hexadecimal in the undo form
// Whether the whole text is one number as ParseNumberText reads it (blanks around it allowed;
// "" is none), or, with `hexadecimal`, hexadecimal digits as the undo form writes integers.
bool IsNumberText(std::string_view text, bool hexadecimal = false);
