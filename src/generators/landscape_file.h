#pragma once
// The landscape file: one landscape of the landscape editor as a text file of the line layer
// (project/line_layer.h) - its parameters, its colour map, an 80 x 80 thumbnail and, once the
// brush has changed it, the height field as raw floats. Library files (".QVF") and the editor's
// undo steps share the form; undo steps leave out the four brush limits.
#include <cstdint>
#include <string>

inline constexpr const char* LandscapeFileMagic = "BRVK3D-QV-LANDSCAPE";
inline constexpr int LandscapeThumbnailSize = 80;

// Bit 1: the file routines handle an undo step (LandscapeUndoMode); bit 0: writing one failed
// (LandscapeUndoWriteFailed).
inline std::uint8_t LandscapeUndoFlags = 0;
inline constexpr std::uint8_t LandscapeUndoModeBit = 2, LandscapeUndoWriteFailedBit = 1;
inline bool LandscapeUndoMode() { return (LandscapeUndoFlags & LandscapeUndoModeBit) != 0; }

// Writes the current landscape to CurrentFilePath on file channel 1. `written` is set once the
// path has passed its check (an existing write-protected file is refused with message 244) and
// is left as it was otherwise. The file replaces an existing one only when it was written
// whole; a write that runs out of the disk budget leaves the old file as it was, queues message
// 143 and, for an undo step, sets the write-failed bit. A thumbnail that cannot be scaled is
// left out with message 203.
void SaveLandscapeFile(bool& written);

// Reads the landscape file at `path` into the current landscape; in undo-step mode the formation
// stays as it is, otherwise the parameters are reset first. The file is read into the landscape
// only when it is whole: its own ">EOF" line read, every number finite. Values outside the
// editor's ranges are clamped to them. A file of another kind or a damaged one changes nothing
// and returns false; outside undo-step mode it queues message 142 naming the file. An unpainted
// landscape is generated anew from the parameters read. File channel 1, closed in every case.
bool ReadLandscapeFile(const std::string& path);

// Loads a landscape into the editor: in undo-step mode the step at CurrentFilePath, otherwise
// the file selected in the landscape library (nothing when none is selected), which becomes
// CurrentLandscapeName. While the editor window exists its page, counts, colour-map bar,
// edited marker and preview follow; a painted library landscape opens the edit page. Outside
// undo-step mode the undo history then starts anew with the landscape as it is, whether or not
// the file could be read.
void LoadLandscapeFile();
